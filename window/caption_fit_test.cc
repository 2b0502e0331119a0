#include "window/caption_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CaptionFitTest, HeightsGrowWithTheScreenInTheDescriptionsProportions) {
  EXPECT_EQ(caption_fit::ScaledWindowHeight(96), 11);
  EXPECT_EQ(caption_fit::ScaledWindowHeight(120), 14);  // 13.75
  EXPECT_EQ(caption_fit::ScaledWindowHeight(144), 17);  // 16.5, rounded up
  EXPECT_EQ(caption_fit::ScaledWindowHeight(192), 22);
  EXPECT_EQ(caption_fit::HeightOf(form::Font::kWindow, 17), 17);
  EXPECT_EQ(caption_fit::HeightOf(form::Font::kBold8Red, 17), 17);
  EXPECT_EQ(caption_fit::HeightOf(form::Font::kBold10, 11), 13);
  EXPECT_EQ(caption_fit::HeightOf(form::Font::kRegular10, 17), 20);  // 20.09
  EXPECT_EQ(caption_fit::HeightOf(form::Font::kBold10, 22), 26);
}

TEST(CaptionFitTest, TheLargestHeightThatFitsNoLessThanThreeQuarters) {
  const struct {
    const char* face;
    int widest_fitting;  // the largest height at which the captions fit
    int height;
    std::vector<int> asked;
  } cases[] = {
      {"as wide as the description's", 99, 17, {17}},
      {"a little wider", 15, 15, {17, 16, 15}},
      {"far wider", 3, 12, {17, 16, 15, 14, 13, 12}},
      {"fitting just at three quarters", 12, 12, {17, 16, 15, 14, 13, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    std::vector<int> asked;
    const int height = caption_fit::FittingWindowHeight(144, [&](int h) {
      asked.push_back(h);
      return h <= c.widest_fitting;
    });
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(asked, c.asked);  // the last asked is the one kept
  }
}

TEST(CaptionFitTest, EveryLabelsCaptionWithinItsDescribedWidthAndAPixel) {
  const form::Component& label2 = *form::Find("Label2");  // 182 pixels wide at 96 dpi
  ASSERT_EQ(label2.width, 182);
  const auto widths = [&](int of_label2) {
    return [&label2, of_label2](const form::Component& c) { return &c == &label2 ? of_label2 : 0; };
  };
  EXPECT_TRUE(caption_fit::LabelsFit(96, widths(183)));
  EXPECT_FALSE(caption_fit::LabelsFit(96, widths(184)));
  EXPECT_TRUE(caption_fit::LabelsFit(144, widths(274)));  // 273 and a pixel
  EXPECT_FALSE(caption_fit::LabelsFit(144, widths(275)));
  // Only labels are measured.
  EXPECT_TRUE(caption_fit::LabelsFit(
      96, [](const form::Component& c) { return c.kind == form::Kind::kLabel ? 0 : 10000; }));
}

}  // namespace
