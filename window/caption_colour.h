// Whether a caption can be read on the face it is drawn on, measured as the
// accessibility guidelines measure it, and the colour it is drawn in so that
// it can: the same rule for every toolkit that draws the window.
#ifndef WINDOW_CAPTION_COLOUR_H_
#define WINDOW_CAPTION_COLOUR_H_

#include <cstdint>

/// An sRGB colour, eight bits a channel.
struct Rgb {
  std::uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

/// How light the colour is to the eye: from 0 (black) to 1 (white).
double RelativeLuminance(Rgb colour);

/// How far apart two colours stand: from 1 (alike) to 21 (black and white).
double ContrastRatio(Rgb first, Rgb second);

/// The least contrast at which a caption of ordinary size reads.
inline constexpr double kReadableContrast = 4.5;

/// The colour for a caption meant to be |wanted| on |face|: |wanted| itself
/// where it reads there; else the shade or tint of it nearest to it that
/// reads, no further than three fifths of the way to black or to white, so
/// that it is still that colour; else |theme_text|, the theme's own colour
/// for such captions.
Rgb ReadableCaptionColour(Rgb wanted, Rgb face, Rgb theme_text);

#endif  // WINDOW_CAPTION_COLOUR_H_
