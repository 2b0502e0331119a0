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

// Runs of letters, digits and hyphens ("E-mail" is one word), ё read as е:
// a name may write the ё that a label, a fixed text, writes as е.
std::vector<std::u16string> Words(std::u16string_view text) {
  std::vector<std::u16string> words;
  std::u16string word;
  for (char16_t ch : text) {
    if (ch == u'ё') ch = u'е';
    if (ch == u'Ё') ch = u'Е';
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

// The words of |text| outside its brackets: a label's remark in brackets
// («(с кодом)») may follow the words that say whose field it is.
std::vector<std::u16string> WordsOutsideBrackets(std::u16string_view text) {
  std::u16string outside;
  int depth = 0;
  for (const char16_t ch : text) {
    if (ch == u'(') ++depth;
    if (depth == 0) outside.push_back(ch);
    if (ch == u')' && depth > 0) --depth;
    if (depth > 0) outside.push_back(u' ');
  }
  return Words(outside);
}

// Whether |all| holds |part| in its order, other words between them allowed.
bool HoldsInOrder(const std::vector<std::u16string>& all, const std::vector<std::u16string>& part) {
  auto at = all.begin();
  for (const std::u16string& word : part) {
    at = std::find(at, all.end(), word);
    if (at == all.end()) return false;
    ++at;
  }
  return true;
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

// What the label shows comes first, so that a name begins as the screen
// does («Контактный телефон …»); only a remark in the label's brackets may
// come after the words that say whose field it is.
TEST(AccessibleNamesTest, NameBeginsWithTheWordsOfTheLabel) {
  for (const form::Component& c : form::Components()) {
    if (!IsBox(c)) continue;
    const form::Component* label = form::Find(c.label);
    if (label == nullptr) continue;  // reported above
    const std::u16string_view caption = WithoutSectionNumber(label->caption);
    const std::vector<std::u16string> shown = WordsOutsideBrackets(caption);
    const std::vector<std::u16string> spoken = Words(c.accessible_name);
    ASSERT_FALSE(shown.empty()) << c.name;
    const bool begins =
        spoken.size() >= shown.size() && std::equal(shown.begin(), shown.end(), spoken.begin());
    EXPECT_TRUE(begins && HoldsInOrder(spoken, Words(caption)))
        << c.name << ": «" << Utf8(c.accessible_name) << "» does not begin with «"
        << Utf8(label->caption) << "» or leaves out some of its words";
  }
}

// The boxes whose labels stand on more than one page, and those of the
// teacher's page, which the page's heading alone says are the teacher's;
// the choices, named by their captions; and the tabs, which tell their
// pages' headings: the list written out on its own, which both windows are
// held to too.
TEST(AccessibleNamesTest, NamesSayWhoseFieldItIs) {
  std::vector<accessible_cases::Spoken> all = accessible_cases::SpokenBoxes();
  for (const auto* list : {&accessible_cases::SpokenChoices(), &accessible_cases::SpokenTabs()}) {
    all.insert(all.end(), list->begin(), list->end());
  }
  for (const accessible_cases::Spoken& c : all) {
    SCOPED_TRACE(std::string(c.box));
    const form::Component* box = form::Find(c.box);
    ASSERT_NE(box, nullptr);
    // Compared as UTF-8 text so that a failure reads as the words it is.
    EXPECT_TRUE(SpokenName(*box) == c.name)
        << "named «" << Utf8(SpokenName(*box)) << "», not «" << Utf8(c.name) << "»";
    EXPECT_TRUE(box->accessible_description == c.description)
        << "described «" << Utf8(box->accessible_description) << "», not «" << Utf8(c.description)
        << "»";
  }
}

// A tab shows «Часть N» alone; what the page holds is its heading's, word
// for word.
TEST(AccessibleNamesTest, EachTabTellsItsPagesHeading) {
  int pages = 0;
  for (const form::Component& c : form::Components()) {
    if (c.kind != Kind::kPage) continue;
    ++pages;
    SCOPED_TRACE(std::string(c.name));
    const form::Component* heading = nullptr;
    for (const form::Component& label : form::Components()) {
      if (label.kind == Kind::kLabel && label.container == c.name &&
          label.caption.starts_with(std::u16string(c.caption) + u".")) {
        heading = &label;
      }
    }
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(c.accessible_description == heading->caption)
        << "described «" << Utf8(c.accessible_description) << "»";
  }
  EXPECT_EQ(pages, 4);
}

}  // namespace
