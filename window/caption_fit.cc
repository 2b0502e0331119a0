#include "window/caption_fit.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace caption_fit {

namespace {

// a × b / c, rounded to the nearest, as the platforms scale lengths.
int Scale(int a, int b, int c) { return (a * b + c / 2) / c; }

// The stretch at which a caption |width| pixels wide at |stretch| would be
// |room| pixels wide if it grew in proportion: where a search for the
// stretch that fits starts. A width is measured rounded up, so it is taken
// as half a pixel less.
int Proportional(int stretch, int room, int width) {
  return width > 0 ? Scale(2 * stretch, room, 2 * width - 1) : kWidestStretch;
}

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
  // The search starts where the face's own widths put it, as if a caption
  // grew in proportion to its stretch, so that a face is built at few
  // stretches; the stretches tried on either side of it decide.
  std::vector<int> own_widths, proportional;
  for (const form::Component* c : captions) {
    const int own = caption_width(*c, 100);
    own_widths.push_back(own);
    proportional.push_back(Proportional(100, c->width, own));
  }
  const auto most_fit = [&](int stretch) {
    std::size_t fitting = 0;
    for (std::size_t i = 0; i < captions.size(); ++i) {
      const int width = stretch == 100 ? own_widths[i] : caption_width(*captions[i], stretch);
      if (Fits(*captions[i], 96, width)) ++fitting;
    }
    return fitting >= more_than_half;
  };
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
  const int at_own = caption_width(own);
  if (Fits(label, dpi, at_own) || own <= kNarrowestStretch) return own;
  const auto fits = [&](int stretch) { return Fits(label, dpi, caption_width(stretch)); };
  const int room = Scale(label.width, dpi, 96);
  // As with a face's match, the search starts where the caption would fit
  // if it shrank in proportion to its stretch.
  int stretch = std::clamp(Proportional(own, room, at_own), kNarrowestStretch, own - 1);
  if (fits(stretch)) {
    while (stretch + 1 < own && fits(stretch + 1)) ++stretch;
  } else {
    while (stretch > kNarrowestStretch && !fits(--stretch)) {
    }
  }
  return stretch;
}

}  // namespace caption_fit
