#include "window/caption_colour.h"

#include <algorithm>
#include <cmath>

namespace {

// The channel's share of light, undoing sRGB's gamma.
double Linear(std::uint8_t channel) {
  const double value = channel / 255.0;
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

std::uint8_t Toward(std::uint8_t channel, int end, int step) {
  return static_cast<std::uint8_t>(std::lround(channel + (end - channel) * step / 255.0));
}

// |step| 255ths of the way to black or to white.
Rgb Shade(Rgb colour, int step) {
  return {Toward(colour.red, 0, step), Toward(colour.green, 0, step), Toward(colour.blue, 0, step)};
}
Rgb Tint(Rgb colour, int step) {
  return {Toward(colour.red, 255, step), Toward(colour.green, 255, step),
          Toward(colour.blue, 255, step)};
}

bool Reads(Rgb caption, Rgb face) { return ContrastRatio(caption, face) >= kReadableContrast; }

}  // namespace

double RelativeLuminance(Rgb colour) {
  return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

double ContrastRatio(Rgb first, Rgb second) {
  const double a = RelativeLuminance(first);
  const double b = RelativeLuminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb ReadableCaptionColour(Rgb wanted, Rgb face, Rgb theme_text) {
  if (Reads(wanted, face)) return wanted;
  // Three fifths of the way to black, pure red is a deep maroon (#660000);
  // to white, the light red (#FF9999) that dark themes show errors in.
  constexpr int kFarthest = 153;
  // Once |wanted| does not read, a shade can only come to read by being
  // darker than the face, and then every darker one reads too; a tint
  // likewise by being lighter. So the first step that reads is found by
  // halving: the window's start-up pays for a few luminances, not for
  // a hundred.
  const auto first_step = [](const auto& reads) {
    int low = 1;
    int high = kFarthest + 1;  // none
    while (low < high) {
      const int middle = (low + high) / 2;
      if (reads(middle)) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  };
  const int shade = first_step([&](int step) { return Reads(Shade(wanted, step), face); });
  const int tint = first_step([&](int step) { return Reads(Tint(wanted, step), face); });
  if (shade <= kFarthest && shade <= tint) return Shade(wanted, shade);
  if (tint <= kFarthest) return Tint(wanted, tint);
  return theme_text;
}
