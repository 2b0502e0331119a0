// Where the window opens and what its scrolled view shows, in the window's
// own pixels: rules of the window that any toolkit can follow.
#ifndef WINDOW_VIEW_GEOMETRY_H_
#define WINDOW_VIEW_GEOMETRY_H_

namespace geometry {

/// A rectangle by its top-left corner and its size.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

/// How far a view is scrolled: the content's point at its top-left corner.
struct Offset {
  int x = 0, y = 0;
  friend bool operator==(const Offset&, const Offset&) = default;
};

/// A width and a height.
struct Extent {
  int width = 0, height = 0;
};

/// The outer rectangle a window opens in: |wanted| where it lies whole in
/// |available| (the screen without its task bars), otherwise moved and
/// reduced into that area. Where the area is smaller in one direction only,
/// the window grows in the other by the scroll bar that the reduced
/// direction needs (|scroll_bars|: the width of a vertical bar, the height
/// of a horizontal one), as far as the area allows, so that this bar takes
/// no room from the content and one bar suffices.
Rect FitIntoArea(const Rect& wanted, const Rect& available, Extent scroll_bars = {});

/// The window pixels kept between a control scrolled into view and the
/// view's edge, so that its frame and focus mark show whole (grown with the
/// screen where the window's pixels are).
inline constexpr int kScrollMargin = 4;

/// The scroll offset of a |view| onto |content|, now at |scroll|, that shows
/// |target| (in the content's coordinates) with |margin| round it: along
/// each axis nothing moves while it shows whole; else the view moves just
/// far enough to bring in its far edge, or its near edge; a target larger
/// than the view is centred. The offset stays within the content.
Offset ScrollToShow(Offset scroll, Extent view, Extent content, const Rect& target, int margin);

/// The scale, in per cent, of the banner picture to draw at |percent| per
/// cent of the window's pixels: the least of 100, 150 and 200 that is at
/// least as fine as the screen, which is then drawn at most a little
/// reduced; beyond the finest, the finest.
int BannerPercentFor(int percent);

}  // namespace geometry

#endif  // WINDOW_VIEW_GEOMETRY_H_
