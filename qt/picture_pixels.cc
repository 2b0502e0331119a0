// A build tool: turns a picture into a C++ source file that holds its pixels
// as QImage::Format_RGB32, or with argb32 as QImage::Format_ARGB32 (keeping
// its transparency), so that the window shows it without decoding it at
// every start.
//
//   picture_pixels PICTURE OUTPUT.cc NAME [argb32]
//
// The file defines NAME (the pixels, rows top down), NAMEWidth and
// NAMEHeight, as qt/pictures.h declares them.
#include <QImage>
#include <cstdio>
#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
  const bool alpha = argc == 5 && std::strcmp(argv[4], "argb32") == 0;
  if (argc != 4 && !alpha) {
    std::fputs("usage: picture_pixels PICTURE OUTPUT.cc NAME [argb32]\n", stderr);
    return 2;
  }
  const QImage picture = QImage(QString::fromLocal8Bit(argv[1]))
                             .convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (picture.isNull()) {
    std::fprintf(stderr, "picture_pixels: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  const int width = picture.width();
  const int height = picture.height();
  const long long size = static_cast<long long>(width) * height * 4;
  out << "// Made by picture_pixels from "
      << QString::fromLocal8Bit(argv[1]).section('/', -1).toStdString()
      << "; not to be edited.\n#include \"qt/pictures.h\"\n\n"
      << "const int " << argv[3] << "Width = " << width << ";\n"
      << "const int " << argv[3] << "Height = " << height
      << ";\n"
      // A list of numbers rather than a string: compilers need not take
      // string literals this long.
      << "alignas(16) const unsigned char " << argv[3] << "[" << size << "] = {\n";
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(picture.constScanLine(y));
    for (int x = 0; x < width * 4; x += 24) {
      out << "   ";
      for (int i = x; i < x + 24 && i < width * 4; ++i)
        out << ' ' << static_cast<int>(row[i]) << ',';
      out << '\n';
    }
  }
  out << "};\n";
  return out ? 0 : 1;
}
