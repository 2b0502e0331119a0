// The banner for the window's scale: the bitmap of the description on a
// screen of 96 dpi, elsewhere the picture rendered for the next scale up,
// drawn to the banner's size on that screen.
#ifndef WIN32_BANNER_H_
#define WIN32_BANNER_H_

#include "win32/handles.h"

/// The banner, 714 × 110 pixels of the description, in pixels of a screen
/// of |dpi| dots per inch. Throws std::runtime_error when no picture can be
/// read.
win::Bitmap BannerFor(HINSTANCE instance, int dpi);

#endif  // WIN32_BANNER_H_
