// How the window's captions fit their labels in a face other than the one
// the window was drawn with, and on a screen of another resolution: the
// description's widths are MS Sans Serif's own captions (its labels sized
// themselves), so they are the measure. Written once, toolkit-free; a window
// measures its captions in its own face and applies the answer.
//
// Two ways to fit. A window that draws its face wider or narrower (the Qt
// window, by a stretch) matches the face to the description's widths once
// and condenses a caption still too wide on its own. One that keeps the
// face's own width and chooses only its height (the Windows window off
// 96 dpi; at 96 dpi it draws in MS Sans Serif itself) takes all fonts down
// together until every caption fits.
#ifndef WINDOW_CAPTION_FIT_H_
#define WINDOW_CAPTION_FIT_H_

#include <functional>

#include "window/form_description.h"

namespace caption_fit {

/// The narrowest and widest a face is drawn, in hundredths of its own
/// width: narrower, a caption no longer reads as the window's font; wider,
/// a bold face reads as spaced out.
inline constexpr int kNarrowestStretch = 80;
inline constexpr int kWidestStretch = 125;

/// Whether |c| is a label whose caption is fitted: a label with a caption.
bool Judged(const form::Component& c);

/// Whether a caption |caption_width| pixels wide fits |label| on a screen of
/// |dpi|: no wider than the label's described width there, to the pixel.
bool Fits(const form::Component& label, int dpi, int caption_width);

/// The window font's height in pixels as the description gives it (11 at
/// 96 dpi), grown to a screen of |dpi| dots per inch.
int ScaledWindowHeight(int dpi);

/// The height of |font| where the window font is |window_height| pixels
/// high, in the description's proportions (11 and 13 pixels).
int HeightOf(form::Font font, int window_height);

/// Whether every judged label's caption fits on a screen of |dpi|, by
/// |caption_width(label)|, the caption's width in the face at hand.
bool LabelsFit(int dpi, const std::function<int(const form::Component&)>& caption_width);

/// The window font's height on a screen of |dpi|: the scaled height, or the
/// largest below it at which |fits(height)|, asked from the largest down;
/// no less than three quarters of it, for a face far wider than the
/// description's is not made a quarter smaller. The last height asked is
/// the one returned.
int FittingWindowHeight(int dpi, const std::function<bool(int height)>& fits);

/// The stretch at which the face at hand draws text |pixel_height| pixels
/// high, bold or not, as wide as the description's face: the widest, within
/// the limits above, at which more than half of the different captions of
/// the labels in that height and weight fit at 96 dpi, by
/// |caption_width(label, stretch)|, so that no one caption far off its
/// label moves the match. 100 where no label has that height and weight.
int MatchingStretch(int pixel_height, bool bold,
                    const std::function<int(const form::Component&, int stretch)>& caption_width);

/// The stretch at which |label|'s caption fits on a screen of |dpi|: |own|,
/// or the widest below it at which it fits by |caption_width(stretch)|, no
/// narrower than kNarrowestStretch.
int CondensedStretch(const form::Component& label, int dpi, int own,
                     const std::function<int(int stretch)>& caption_width);

}  // namespace caption_fit

#endif  // WINDOW_CAPTION_FIT_H_
