#include "window/caption_fit.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace caption_fit {

namespace {

// a × b / c, rounded to the nearest, as the platforms scale lengths.
int Scale(int a, int b, int c) { return (a * b + c / 2) / c; }

}  // namespace

bool Judged(const form::Component& c) { return c.kind == form::Kind::kLabel && !c.caption.empty(); }

// To the pixel: the description leaves a pixel between «E-mail:» and its box
// (pages 1 and 3), which a caption a pixel wider would close; and the
// widths are the original face's captions, measured to the pixel.
bool Fits(const form::Component& label, int dpi, int caption_width) {
  return caption_width <= Scale(label.width, dpi, 96);
}

int ScaledWindowHeight(int dpi) { return Scale(form::PixelHeight(form::Font::kWindow), dpi, 96); }

int HeightOf(form::Font font, int window_height) {
  return Scale(form::PixelHeight(font), window_height, form::PixelHeight(form::Font::kWindow));
}

bool LabelsFit(int dpi, const std::function<int(const form::Component&)>& caption_width) {
  for (const form::Component& c : form::Components()) {
    if (Judged(c) && !Fits(c, dpi, caption_width(c))) return false;
  }
  return true;
}

int FittingWindowHeight(int dpi, const std::function<bool(int height)>& fits) {
  const int full = ScaledWindowHeight(dpi);
  for (int height = full;; --height) {
    if (fits(height) || height <= full * 3 / 4) return height;
  }
}

int MatchingStretch(int pixel_height, bool bold,
                    const std::function<int(const form::Component&, int stretch)>& caption_width) {
  // A caption the window repeats («Фамилия:» on nine rows) measures the
  // face once.
  std::vector<const form::Component*> captions;
  for (const form::Component& c : form::Components()) {
    if (!Judged(c) || form::PixelHeight(c.font) != pixel_height || form::IsBold(c.font) != bold) {
      continue;
    }
    if (std::none_of(captions.begin(), captions.end(),
                     [&c](const form::Component* seen) { return seen->caption == c.caption; })) {
      captions.push_back(&c);
    }
  }
  if (captions.empty()) return 100;
  const std::size_t more_than_half = captions.size() / 2 + 1;
  const auto most_fit = [&](int stretch) {
    std::size_t fitting = 0;
    for (const form::Component* c : captions) {
      if (Fits(*c, 96, caption_width(*c, stretch))) ++fitting;
    }
    return fitting >= more_than_half;
  };
  // The search starts where the face's own widths put it, as if a caption
  // grew in proportion to its stretch, so that a face is built at few
  // stretches; the stretches tried on either side of it decide.
  std::vector<int> proportional;
  for (const form::Component* c : captions) {
    const int own = caption_width(*c, 100);
    proportional.push_back(own > 0 ? Scale(c->width, 100, own) : kWidestStretch);
  }
  std::sort(proportional.begin(), proportional.end(), std::greater<>());
  int stretch = std::clamp(proportional[more_than_half - 1], kNarrowestStretch, kWidestStretch);
  if (most_fit(stretch)) {
    while (stretch < kWidestStretch && most_fit(stretch + 1)) ++stretch;
  } else {
    while (stretch > kNarrowestStretch && !most_fit(--stretch)) {
    }
  }
  return stretch;
}

int CondensedStretch(const form::Component& label, int dpi, int own,
                     const std::function<int(int stretch)>& caption_width) {
  for (int stretch = own;; --stretch) {
    if (Fits(label, dpi, caption_width(stretch)) || stretch <= kNarrowestStretch) return stretch;
  }
}

}  // namespace caption_fit
