#include "window/caption_fit.h"

namespace caption_fit {

namespace {

// a × b / c, rounded to the nearest, as the platforms scale lengths.
int Scale(int a, int b, int c) { return (a * b + c / 2) / c; }

}  // namespace

int ScaledWindowHeight(int dpi) { return Scale(form::PixelHeight(form::Font::kWindow), dpi, 96); }

int HeightOf(form::Font font, int window_height) {
  return Scale(form::PixelHeight(font), window_height, form::PixelHeight(form::Font::kWindow));
}

bool LabelsFit(int dpi, const std::function<int(const form::Component&)>& caption_width) {
  for (const form::Component& c : form::Components()) {
    if (c.kind == form::Kind::kLabel && caption_width(c) > Scale(c.width, dpi, 96) + 1) {
      return false;
    }
  }
  return true;
}

int FittingWindowHeight(int dpi, const std::function<bool(int height)>& fits) {
  const int full = ScaledWindowHeight(dpi);
  for (int height = full;; --height) {
    if (fits(height) || height <= full * 3 / 4) return height;
  }
}

}  // namespace caption_fit
