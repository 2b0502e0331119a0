// How large the window's fonts are on a screen of another resolution: the
// description's sizes grown with the screen, and, where the face at hand
// is wider than the one the window was drawn with, taken down together
// until every label's caption fits the label as described there. Written
// once, toolkit-free; a window measures its captions in its own face.
#ifndef WINDOW_CAPTION_FIT_H_
#define WINDOW_CAPTION_FIT_H_

#include <functional>

#include "window/form_description.h"

namespace caption_fit {

/// The window font's height in pixels as the description gives it (11 at
/// 96 dpi), grown to a screen of |dpi| dots per inch.
int ScaledWindowHeight(int dpi);

/// The height of |font| where the window font is |window_height| pixels
/// high, in the description's proportions (11 and 13 pixels).
int HeightOf(form::Font font, int window_height);

/// Whether every label's caption fits its label as described on a screen
/// of |dpi|: no wider than its width there and a pixel, by
/// |caption_width(label)|, the caption's width in the face at hand.
bool LabelsFit(int dpi, const std::function<int(const form::Component&)>& caption_width);

/// The window font's height on a screen of |dpi|: the scaled height, or the
/// largest below it at which |fits(height)|, asked from the largest down;
/// no less than three quarters of it, for a face far wider than the
/// description's is not made a quarter smaller. The last height asked is
/// the one returned.
int FittingWindowHeight(int dpi, const std::function<bool(int height)>& fits);

}  // namespace caption_fit

#endif  // WINDOW_CAPTION_FIT_H_
