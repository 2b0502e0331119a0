#include "window/view_geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using geometry::Extent;
using geometry::Offset;
using geometry::Rect;

std::string Show(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) +
         "x" + std::to_string(r.height);
}

TEST(FitIntoAreaTest, MovedAndReducedOnlyAsFarAsTheAreaNeeds) {
  // The window's own outer rectangle: 721 x 734 at 249, 15.
  const Rect wanted{249, 15, 721, 734};
  const struct {
    const char* screen;
    Rect available, outer;
  } cases[] = {
      {"1920 x 1080 at scale 1", {0, 0, 1920, 1040}, {249, 15, 721, 734}},
      {"exactly its own size", {249, 15, 721, 734}, {249, 15, 721, 734}},
      {"1366 x 700", {0, 0, 1366, 700}, {249, 0, 721, 700}},
      {"1920 x 1080 at 1.5, no panel", {0, 0, 1280, 720}, {249, 0, 721, 720}},
      {"1366 x 768 with a task bar", {0, 0, 1366, 728}, {249, 0, 721, 728}},
      {"1920 x 1080 at 2, task bar", {0, 0, 960, 520}, {239, 0, 721, 520}},
      {"1366 x 768 at 1.5", {0, 0, 910, 512}, {189, 0, 721, 512}},
      {"narrower and lower than the window", {0, 0, 683, 384}, {0, 0, 683, 384}},
      {"panel on the left and top", {300, 30, 1066, 738}, {300, 30, 721, 734}},
      {"second screen to the right", {1920, 0, 800, 600}, {1920, 0, 721, 600}},
      {"screen above and left of the first", {-1024, -768, 1024, 768}, {-721, -734, 721, 734}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    EXPECT_EQ(Show(geometry::FitIntoArea(wanted, c.available)), Show(c.outer));
  }
}

TEST(FitIntoAreaTest, OneScrollBarWhereOneSuffices) {
  const Rect wanted{249, 15, 721, 734};
  // Scroll bars of 17 pixels, as Windows draws them at 96 dpi.
  const Extent bars{17, 17};
  const struct {
    const char* screen;
    Rect available, outer;
  } cases[] = {
      {"a large screen: nothing changes", {0, 0, 1920, 1040}, {249, 15, 721, 734}},
      {"exactly its own size", {249, 15, 721, 734}, {249, 15, 721, 734}},
      {"1024 x 600: lower only, wider by the bar", {0, 0, 1024, 600}, {249, 0, 738, 600}},
      {"1366 x 700", {0, 0, 1366, 700}, {249, 0, 738, 700}},
      {"lower, and just as wide as the window and its bar", {0, 0, 738, 600}, {0, 0, 738, 600}},
      {"lower, and wide enough for part of the bar", {0, 0, 730, 600}, {0, 0, 730, 600}},
      {"lower, and exactly as wide as the window", {0, 0, 721, 600}, {0, 0, 721, 600}},
      {"narrower only, higher by the bar", {0, 0, 600, 1000}, {0, 15, 600, 751}},
      {"narrower, and just room for the window's height", {0, 0, 600, 734}, {0, 0, 600, 734}},
      {"narrower and lower: both bars", {0, 0, 683, 384}, {0, 0, 683, 384}},
      {"a second screen to the right, lower", {1920, 0, 800, 600}, {1920, 0, 738, 600}},
      {"a screen left of the first, lower", {-1024, 0, 1024, 600}, {-738, 0, 738, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    EXPECT_EQ(Show(geometry::FitIntoArea(wanted, c.available, bars)), Show(c.outer));
  }
}

TEST(ScrollToShowTest, LeastMoveThatShowsTheTargetWithItsMargin) {
  // A client area of 500 x 400 onto the window's 713 x 697 of content.
  const Extent view{500, 400}, content{713, 697};
  const struct {
    const char* what;
    Offset scroll;
    Rect target;
    Offset shown;
  } cases[] = {
      {"shown already: nothing moves", {0, 0}, {8, 40, 300, 21}, {0, 0}},
      {"just shown with its margin", {0, 0}, {4, 4, 492, 392}, {0, 0}},
      {"beyond the bottom right", {0, 0}, {208, 672, 329, 25}, {41, 297}},
      {"a pixel below the view", {0, 0}, {8, 376, 100, 21}, {0, 1}},
      {"above and left of the view", {200, 300}, {96, 140, 100, 21}, {92, 136}},
      {"its margin would leave the content", {100, 100}, {0, 0, 40, 20}, {0, 0}},
      {"taller than the view: centred", {0, 0}, {8, 100, 300, 500}, {0, 150}},
      {"wider than the view: centred", {0, 0}, {0, 300, 600, 20}, {50, 0}},
      {"centred, but within the content", {0, 0}, {200, 300, 600, 20}, {213, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Offset shown = geometry::ScrollToShow(c.scroll, view, content, c.target, 4);
    EXPECT_EQ(shown.x, c.shown.x);
    EXPECT_EQ(shown.y, c.shown.y);
  }
}

TEST(ScrollToShowTest, ContentThatFitsNeverScrolls) {
  const Offset shown =
      geometry::ScrollToShow({0, 0}, {1000, 900}, {713, 697}, {208, 672, 329, 25}, 4);
  EXPECT_EQ(shown, (Offset{0, 0}));
}

TEST(BannerPercentTest, LeastPictureAsFineAsTheScreen) {
  const struct {
    int percent, picture;
  } cases[] = {
      {100, 100}, {99, 100},  {75, 100},  {101, 100},  // a per cent over the picture is rounding
      {102, 150}, {125, 150}, {150, 150}, {151, 150},
      {152, 200}, {175, 200}, {200, 200}, {250, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    EXPECT_EQ(geometry::BannerPercentFor(c.percent), c.picture);
  }
}

}  // namespace
