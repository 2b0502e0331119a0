#include "window/title.h"

namespace {

// Lower case for the letters a program file's name is likely to hold: ASCII,
// Latin-1 and Cyrillic. The first character keeps its case on purpose: the
// original title rule leaves it alone, so "passport.exe" stays "passport".
char16_t ToLower(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
  if ((c >= 0x00C0 && c <= 0x00DE) && c != 0x00D7) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);
  return c;
}

}  // namespace

std::u16string ApplicationTitle(std::u16string_view program_path) {
  const std::size_t separator = program_path.find_last_of(u"\\/");
  std::u16string_view name =
      separator == std::u16string_view::npos ? program_path : program_path.substr(separator + 1);
  name = name.substr(0, name.find(u'.'));
  std::u16string title(name);
  for (std::size_t i = 1; i < title.size(); ++i) title[i] = ToLower(title[i]);
  return title;
}
