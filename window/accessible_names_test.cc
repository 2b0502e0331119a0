// What a screen reader says for each box of the description. A list of the
// window's fields is read out of context, so each name is the window's only
// one of its kind and says whose field the box is, after the words that the
// box's label shows on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "passport/cp1251.h"
#include "passport/work_passport.h"
#include "window/accessible_cases.h"
#include "window/form_description.h"

namespace {

using form::Kind;

bool IsBox(const form::Component& c) { return c.kind == Kind::kEdit || c.kind == Kind::kMemo; }

// A button, radio button or check box is named by its caption.
std::u16string_view SpokenName(const form::Component& c) {
  return c.accessible_name.empty() ? c.caption : c.accessible_name;
}

bool IsWordCharacter(char16_t ch) {
  return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') ||
         (ch >= u'\u0400' && ch <= u'\u04FF') || ch == u'-';
}

// Runs of letters, digits and hyphens ("E-mail" is one word).
std::vector<std::u16string> Words(std::u16string_view text) {
  std::vector<std::u16string> words;
  std::u16string word;
  for (const char16_t ch : text) {
    if (IsWordCharacter(ch)) {
      word.push_back(ch);
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// A caption without the number of its section ("1.3. "), which orders the
// page but names nothing.
std::u16string_view WithoutSectionNumber(std::u16string_view caption) {
  std::size_t end = 0;
  while (end < caption.size() &&
         ((caption[end] >= u'0' && caption[end] <= u'9') || caption[end] == u'.')) {
    ++end;
  }
  if (end == 0 || end == caption.size() || caption[end - 1] != u'.' || caption[end] != u' ') {
    return caption;
  }
  return caption.substr(end + 1);
}

// The window's words are all the code page's: through it, as UTF-8 for a
// failure's message.
std::string Utf8(std::u16string_view text) {
  return passport::cp1251::ToUtf8(passport::cp1251::FromUtf16(text).value_or("?"));
}

TEST(AccessibleNamesTest, EveryBoxHasALabelBesideItAndAName) {
  int boxes = 0;
  for (const form::Component& c : form::Components()) {
    if (!IsBox(c)) continue;
    ++boxes;
    SCOPED_TRACE(std::string(c.name));
    EXPECT_FALSE(c.accessible_name.empty());
    const form::Component* label = form::Find(c.label);
    ASSERT_NE(label, nullptr) << "no label";
    EXPECT_EQ(label->kind, Kind::kLabel);
    EXPECT_EQ(label->container, c.container);
  }
  // One for each text of the record.
  EXPECT_EQ(boxes, std::count_if(passport::kFields.begin(), passport::kFields.end(),
                                 [](const passport::FieldInfo& field) {
                                   return field.kind != passport::FieldKind::kFlag;
                                 }));
  // Nothing but a box has a label.
  EXPECT_TRUE(form::Find("Button1")->label.empty());
  EXPECT_TRUE(form::Find("rsub1")->label.empty());
}

TEST(AccessibleNamesTest, EachNameIsTheWindowsOnly) {
  std::map<std::u16string_view, std::vector<std::string_view>> named;
  for (const form::Component& c : form::Components()) {
    // Labels show the names; a list of fields holds what they name.
    if (c.kind == Kind::kLabel || c.kind == Kind::kImage) continue;
    if (!SpokenName(c).empty()) named[SpokenName(c)].push_back(c.name);
  }
  for (const auto& [name, components] : named) {
    std::string all;
    for (const std::string_view component : components) all += " " + std::string(component);
    EXPECT_EQ(components.size(), 1u) << "«" << Utf8(name) << "» names" << all;
  }
}

TEST(AccessibleNamesTest, NameBeginsWithTheWordsOfTheLabel) {
  for (const form::Component& c : form::Components()) {
    if (!IsBox(c)) continue;
    const form::Component* label = form::Find(c.label);
    if (label == nullptr) continue;  // reported above
    const std::vector<std::u16string> shown = Words(WithoutSectionNumber(label->caption));
    const std::vector<std::u16string> spoken = Words(c.accessible_name);
    ASSERT_FALSE(shown.empty()) << c.name;
    const bool begins =
        spoken.size() >= shown.size() && std::equal(shown.begin(), shown.end(), spoken.begin());
    EXPECT_TRUE(begins) << c.name << ": «" << Utf8(c.accessible_name) << "» does not begin with «"
                        << Utf8(label->caption) << "»";
  }
}

// The boxes whose labels stand on more than one page, and those of the
// teacher's page, which the page's heading alone says are the teacher's:
// the list written out on its own, which both windows are held to too.
TEST(AccessibleNamesTest, NamesSayWhoseFieldItIs) {
  for (const accessible_cases::Spoken& c : accessible_cases::SpokenBoxes()) {
    SCOPED_TRACE(std::string(c.box));
    const form::Component* box = form::Find(c.box);
    ASSERT_NE(box, nullptr);
    // Compared as UTF-8 text so that a failure reads as the words it is.
    EXPECT_TRUE(box->accessible_name == c.name)
        << "named «" << Utf8(box->accessible_name) << "», not «" << Utf8(c.name) << "»";
    EXPECT_TRUE(box->accessible_description == c.description)
        << "described «" << Utf8(box->accessible_description) << "», not «" << Utf8(c.description)
        << "»";
  }
}

}  // namespace
