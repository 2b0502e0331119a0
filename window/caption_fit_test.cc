#include "window/caption_fit.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace {

const form::Component& C(std::string_view name) { return *form::Find(name); }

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

// To the pixel of the described width on that screen, rounded as the
// platforms round lengths.
TEST(CaptionFitTest, ACaptionFitsNoWiderThanItsDescribedWidth) {
  const struct {
    const char* label;
    int dpi, widest_fitting;
  } cases[] = {
      {"Label2", 96, 182},   // «Идентификатор работы:», 182 pixels wide
      {"Label2", 144, 273},  // 273
      {"Label10", 96, 31},   // «E-mail:», a pixel before its box
      {"Label10", 120, 39},  // 38.75
      {"Label17", 120, 31},  // «Имя:», 31.25
      {"Label10", 192, 62},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(c.dpi));
    EXPECT_TRUE(caption_fit::Fits(C(c.label), c.dpi, c.widest_fitting));
    EXPECT_FALSE(caption_fit::Fits(C(c.label), c.dpi, c.widest_fitting + 1));
  }
}

TEST(CaptionFitTest, EveryLabelsCaptionWithinItsDescribedWidth) {
  const form::Component& label2 = C("Label2");
  const auto widths = [&](int of_label2) {
    return [&label2, of_label2](const form::Component& c) { return &c == &label2 ? of_label2 : 0; };
  };
  EXPECT_TRUE(caption_fit::LabelsFit(96, widths(182)));
  EXPECT_FALSE(caption_fit::LabelsFit(96, widths(183)));
  EXPECT_TRUE(caption_fit::LabelsFit(144, widths(273)));
  EXPECT_FALSE(caption_fit::LabelsFit(144, widths(274)));
  // Only labels are measured, the banner's picture and the boxes not.
  EXPECT_TRUE(caption_fit::LabelsFit(
      96, [](const form::Component& c) { return c.kind == form::Kind::kLabel ? 0 : 10000; }));
  EXPECT_TRUE(caption_fit::Judged(C("Label10")));
  EXPECT_FALSE(caption_fit::Judged(C("Image1")));
  EXPECT_FALSE(caption_fit::Judged(C("pubemail")));
}

// A face of small tables: a caption is its described width wide up to the
// widest stretch at which it fits, and a pixel wider beyond, or, where
// |proportional|, grows with its stretch from a width at 100.
struct Face {
  std::map<std::string_view, int> widest;  // by a label's caption; the rest |others|
  int others;
  bool proportional = false;
  mutable std::set<int> asked = {};

  int operator()(const form::Component& c, int stretch) const {
    asked.insert(stretch);
    int fits_to = others;
    for (const auto& [label, widest_fitting] : widest) {
      if (C(label).caption == c.caption) fits_to = widest_fitting;
    }
    if (proportional) return (c.width * 100 * stretch / fits_to + 99) / 100;
    return stretch <= fits_to ? c.width : c.width + 1;
  }
};

// The nine bold 11-pixel captions, each with the widest stretch it fits
// to: five of them to 111 or wider.
const std::map<std::string_view, int> kNineBoldEleven = {
    {"Label4", 108}, {"Label6", 109},  {"Label7", 110},  {"Label1", 110},  {"Label8", 111},
    {"Label5", 111}, {"Label13", 112}, {"Label14", 112}, {"Label15", 113},
};

// The five bold 13-pixel captions (Label2, 3, 12, 41, 48), the nine bold
// 11-pixel ones, and the regular 11-pixel ones of which «Фамилия:» (Label16
// and eight more), «Имя:» (Label17 and seven more) and «Класс:» (Label18 and
// six more) are 24 of 41.
TEST(CaptionFitTest, AFaceIsMatchedWhereMoreThanHalfOfItsCaptionsFit) {
  const struct {
    const char* face;
    int pixel_height;
    bool bold;
    Face widths;
    int stretch;
  } cases[] = {
      {"every caption fits to 112", 13, true, {{}, 112}, 112},
      {"three of five fit to 114", 13, true, {{{"Label2", 110}, {"Label3", 111}}, 114}, 114},
      {"two of five fit to 114",
       13,
       true,
       {{{"Label2", 110}, {"Label3", 111}, {"Label12", 113}}, 114},
       113},
      {"one far too narrow moves it not", 13, true, {{{"Label41", 81}}, 112}, 112},
      {"one far too wide moves it not", 13, true, {{{"Label41", 200}}, 112}, 112},
      {"five of nine", 11, true, {kNineBoldEleven, 0}, 111},
      {"no wider than a quarter more", 13, true, {{}, 140}, 125},
      {"no narrower than four fifths", 13, true, {{}, 60}, 80},
      {"a caption the window repeats counts once",
       11,
       false,
       {{{"Label16", 120}, {"Label17", 120}, {"Label18", 120}}, 100},
       100},
      {"as found, not as estimated", 11, true, {{}, 111, true}, 111},
      {"no label of that height and weight", 13, false, {{}, 90}, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    EXPECT_EQ(caption_fit::MatchingStretch(c.pixel_height, c.bold, std::cref(c.widths)), c.stretch);
  }
}

// Where the captions grow with their stretch, the search starts at the
// match and builds the face at few stretches.
TEST(CaptionFitTest, AProportionalFaceIsMatchedAtFewStretches) {
  const struct {
    const char* face;
    Face widths;
    int stretch;
  } cases[] = {
      {"all alike, condensed", {{}, 90, true}, 90},
      {"all alike, as it is", {{}, 100, true}, 100},
      {"all alike, wider", {{}, 124, true}, 124},
      {"all alike, wider than the widest", {{}, 140, true}, 125},
      {"five of nine", {kNineBoldEleven, 0, true}, 111},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    EXPECT_EQ(caption_fit::MatchingStretch(11, true, std::cref(c.widths)), c.stretch);
    EXPECT_LE(c.widths.asked.size(), 3u);  // 100, the match and the one past it
  }
}

// «E-mail:», 31 pixels wide, in faces where it fits to a stretch: a pixel
// wider beyond it, or growing in proportion to its stretch.
TEST(CaptionFitTest, ACaptionIsCondensedAsLittleAsMakesItFit) {
  const struct {
    const char* face;
    int own, widest_fitting, stretch;
  } cases[] = {
      {"fits as it is", 111, 115, 111},        {"fits at its own width exactly", 100, 100, 100},
      {"a little wide", 100, 97, 97},          {"far too wide", 100, 88, 88},
      {"too wide at four fifths", 84, 20, 80},
  };
  const form::Component& email = C("Label10");
  for (const auto& c : cases) {
    for (const bool proportional : {false, true}) {
      SCOPED_TRACE(std::string(c.face) + (proportional ? ", proportional" : ""));
      std::set<int> asked;
      const int stretch = caption_fit::CondensedStretch(email, 96, c.own, [&](int s) {
        asked.insert(s);
        if (proportional) return (31 * s + c.widest_fitting - 1) / c.widest_fitting;
        return s <= c.widest_fitting ? 31 : 32;
      });
      EXPECT_EQ(stretch, c.stretch);
      // Its own width, where it would fit in proportion, and those beside.
      if (proportional) {
        EXPECT_LE(asked.size(), 4u);
      }
    }
  }
  // Judged on the screen it is drawn on: 39 pixels at 120 dpi.
  EXPECT_EQ(caption_fit::CondensedStretch(email, 120, 100, [](int s) { return s <= 95 ? 39 : 40; }),
            95);
}

}  // namespace
