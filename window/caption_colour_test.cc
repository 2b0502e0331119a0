#include "window/caption_colour.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Hex(Rgb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
  return text;
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};

TEST(CaptionColourTest, LuminanceAndContrastAsTheGuidelinesGiveThem) {
  const struct {
    Rgb colour;
    double luminance;
  } luminances[] = {
      {kBlack, 0.0},          {kWhite, 1.0},         {kRed, 0.2126},
      {{0, 255, 0}, 0.7152},  {{0, 0, 255}, 0.0722}, {{128, 128, 128}, 0.21586},
      {{10, 10, 10}, 0.0030},  // below the knee of the curve, where it is straight
  };
  for (const auto& c : luminances) {
    SCOPED_TRACE(Hex(c.colour));
    EXPECT_NEAR(RelativeLuminance(c.colour), c.luminance, 0.00005);
  }
  const struct {
    Rgb first, second;
    double ratio;
  } ratios[] = {
      {kBlack, kWhite, 21.0},
      {kWhite, kBlack, 21.0},
      {kRed, kRed, 1.0},
      {kRed, kBlack, 5.252},
      {kRed, kWhite, 3.998},
      // Pure red on a light theme's button face, and on a dark one's.
      {kRed, {239, 239, 239}, 3.477},
      {kRed, {53, 53, 53}, 3.068},
  };
  for (const auto& c : ratios) {
    SCOPED_TRACE(Hex(c.first) + " on " + Hex(c.second));
    EXPECT_NEAR(ContrastRatio(c.first, c.second), c.ratio, 0.0005);
  }
}

TEST(CaptionColourTest, RedWhereItReadsANearRedOrTheThemesText) {
  constexpr Rgb kThemeText{1, 2, 3};
  const struct {
    const char* face_is;
    Rgb face;
    Rgb caption;
  } cases[] = {
      {"black: pure red reads", kBlack, kRed},
      {"a dark grey: a lighter red", {32, 32, 32}, {255, 53, 53}},
      {"a dark theme's grey", {53, 53, 53}, {255, 110, 110}},
      {"a dark theme's blue-grey", {49, 54, 59}, {255, 111, 111}},
      {"a light theme's grey: a darker red", {239, 239, 239}, {220, 0, 0}},
      {"Windows' button face", {240, 240, 240}, {221, 0, 0}},
      {"white", kWhite, {238, 0, 0}},
      {"a middle grey: no red reads", {128, 128, 128}, kThemeText},
      {"a lighter dark grey", {66, 66, 69}, {255, 141, 141}},
      {"the grey where pure red reads at 1.8 : 1", {89, 89, 89}, kThemeText},
      {"red itself", kRed, kThemeText},
      // Where the farthest tint and the farthest shade stop: one grey step
      // past each, no red reads.
      {"the lightest dark grey a light red reads on", {71, 71, 71}, {255, 152, 152}},
      {"a dark grey one step lighter", {72, 72, 72}, kThemeText},
      {"a dark grey where only a pale pink would read", {75, 75, 75}, kThemeText},
      {"the darkest light grey a deep red reads on", {150, 150, 150}, {103, 0, 0}},
      {"a light grey one step darker", {149, 149, 149}, kThemeText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face_is);
    const Rgb caption = ReadableCaptionColour(kRed, c.face, kThemeText);
    EXPECT_EQ(Hex(caption), Hex(c.caption));
    if (caption != kThemeText) {
      EXPECT_GE(ContrastRatio(caption, c.face), kReadableContrast);
    }
  }
}

}  // namespace
