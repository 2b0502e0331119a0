#include "win32/banner.h"

// The imaging component's identifiers, defined here rather than taken from
// a library that not every compiler has.
#include <initguid.h>
#include <wincodec.h>

#include <stdexcept>
#include <string>

#include "win32/com.h"
#include "window/view_geometry.h"

namespace {

using win::ComPtr;

constexpr int kBannerWidth = 714;
constexpr int kBannerHeight = 110;

// The pictures of passport.rc by the scale they were rendered for.
const wchar_t* ResourceFor(int percent) {
  switch (percent) {
    case 150:
      return L"BANNER150";
    case 200:
      return L"BANNER200";
    default:
      return L"BANNER";
  }
}

void Check(HRESULT result, const char* what) {
  if (FAILED(result)) {
    throw std::runtime_error(std::string("Cannot ") + what + " the banner (" +
                             std::to_string(static_cast<unsigned long>(result)) + ")");
  }
}

// A bitmap of |width| × |height| whose pixels are |source|, scaled to that
// size where it has another.
win::Bitmap Drawn(IWICImagingFactory* factory, IWICBitmapSource* source, int width, int height) {
  ComPtr<IWICFormatConverter> converted;
  Check(factory->CreateFormatConverter(converted.out()), "convert");
  Check(converted->Initialize(source, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr,
                              0.0, WICBitmapPaletteTypeCustom),
        "convert");
  UINT own_width = 0, own_height = 0;
  Check(converted->GetSize(&own_width, &own_height), "measure");
  ComPtr<IWICBitmapScaler> scaler;
  IWICBitmapSource* pixels = converted.get();
  if (own_width != static_cast<UINT>(width) || own_height != static_cast<UINT>(height)) {
    Check(factory->CreateBitmapScaler(scaler.out()), "scale");
    // Fant's averaging keeps the lettering smooth where the picture is reduced.
    Check(scaler->Initialize(converted.get(), static_cast<UINT>(width), static_cast<UINT>(height),
                             WICBitmapInterpolationModeFant),
          "scale");
    pixels = scaler.get();
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top down, as the imaging component gives them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  win::Bitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) throw std::runtime_error("Cannot make the banner's bitmap");
  const UINT stride = static_cast<UINT>(width) * 4;
  Check(pixels->CopyPixels(nullptr, stride, stride * static_cast<UINT>(height),
                           static_cast<BYTE*>(bits)),
        "draw");
  ::GdiFlush();
  return bitmap;
}

}  // namespace

win::Bitmap BannerFor(HINSTANCE instance, int dpi) {
  const int percent = geometry::BannerPercentFor(::MulDiv(100, dpi, 96));
  const int width = ::MulDiv(kBannerWidth, dpi, 96);
  const int height = ::MulDiv(kBannerHeight, dpi, 96);
  if (percent == 100 && dpi == 96) {
    // The description's own bitmap, as it is: no imaging on the usual screen.
    win::Bitmap bitmap(static_cast<HBITMAP>(
        ::LoadImageW(instance, L"BANNER", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap) throw std::runtime_error("Cannot load the banner");
    return bitmap;
  }
  win::ComScope com;
  ComPtr<IWICImagingFactory> factory;
  Check(::CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, factory.out_void()),
        "find the imaging component for");
  if (percent == 100) {
    // A screen just off 96 dpi: the bitmap, scaled.
    win::Bitmap own(static_cast<HBITMAP>(
        ::LoadImageW(instance, L"BANNER", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!own) throw std::runtime_error("Cannot load the banner");
    ComPtr<IWICBitmap> source;
    Check(factory->CreateBitmapFromHBITMAP(own.get(), nullptr, WICBitmapIgnoreAlpha, source.out()),
          "read");
    return Drawn(factory.get(), source.get(), width, height);
  }
  const HRSRC found = ::FindResourceW(instance, ResourceFor(percent), RT_RCDATA);
  const HGLOBAL loaded = found != nullptr ? ::LoadResource(instance, found) : nullptr;
  auto* data = loaded != nullptr ? static_cast<BYTE*>(::LockResource(loaded)) : nullptr;
  if (data == nullptr) throw std::runtime_error("Cannot load the banner");
  ComPtr<IWICStream> stream;
  Check(factory->CreateStream(stream.out()), "read");
  Check(stream->InitializeFromMemory(data, ::SizeofResource(instance, found)), "read");
  ComPtr<IWICBitmapDecoder> decoder;
  Check(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                         decoder.out()),
        "decode");
  ComPtr<IWICBitmapFrameDecode> frame;
  Check(decoder->GetFrame(0, frame.out()), "decode");
  return Drawn(factory.get(), frame.get(), width, height);
}
