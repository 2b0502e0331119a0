#include "window/view_geometry.h"

#include <algorithm>
#include <iterator>

namespace geometry {
namespace {

// One axis of ScrollToShow: |position| of a view |view| long onto content
// |content| long, to show |start| to |start| + |length|.
int ScrollAxisToShow(int position, int view, int content, int start, int length) {
  if (length > view) {
    position = start + length / 2 - view / 2;
  } else if (start + length > position + view) {
    position = start + length - view;
  } else if (start < position) {
    position = start;
  }
  return std::clamp(position, 0, std::max(0, content - view));
}

// The pictures the banner was rendered for (scripts/render-artwork).
constexpr int kBannerPercents[] = {100, 150, 200};

}  // namespace

Rect FitIntoArea(const Rect& wanted, const Rect& available, Extent scroll_bars) {
  int width = std::min(wanted.width, available.width);
  int height = std::min(wanted.height, available.height);
  const bool narrower = width < wanted.width;
  const bool lower = height < wanted.height;
  if (lower && !narrower) width = std::min(wanted.width + scroll_bars.width, available.width);
  if (narrower && !lower) height = std::min(wanted.height + scroll_bars.height, available.height);
  return {std::clamp(wanted.left, available.left, available.left + available.width - width),
          std::clamp(wanted.top, available.top, available.top + available.height - height), width,
          height};
}

Offset ScrollToShow(Offset scroll, Extent view, Extent content, const Rect& target, int margin) {
  return {ScrollAxisToShow(scroll.x, view.width, content.width, target.left - margin,
                           target.width + 2 * margin),
          ScrollAxisToShow(scroll.y, view.height, content.height, target.top - margin,
                           target.height + 2 * margin)};
}

int BannerPercentFor(int percent) {
  const auto fits = std::find_if(std::begin(kBannerPercents), std::end(kBannerPercents),
                                 [percent](int picture) { return picture >= percent - 1; });
  return fits != std::end(kBannerPercents) ? *fits : std::end(kBannerPercents)[-1];
}

}  // namespace geometry
