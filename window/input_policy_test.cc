// The input policy over the table both windows run, and what only the
// policy itself shows: the refusal flag, the cap on a note's list, names.
#include "window/input_policy.h"

#include <gtest/gtest.h>

#include <string>

#include "window/form_description.h"
#include "window/input_cases.h"

namespace {

using input::Admit;
using input::Arrival;
using input::Box;
using input::Entry;

Box BoxOf(std::string_view name) {
  return form::Find(name)->kind == form::Kind::kMemo ? Box::kMemo : Box::kSingleLine;
}

TEST(InputPolicyTest, TheWindowsTable) {
  for (const input_cases::InputCase& c : input_cases::InputCases()) {
    SCOPED_TRACE(c.what);
    const bool whole = c.arrival == Arrival::kAssistive;
    const char16_t before = whole || c.held.empty() ? 0 : c.held.back();
    const Entry entry = Admit(c.input, c.arrival, BoxOf(c.box), before);
    std::u16string result(whole ? std::u16string_view() : c.held);
    if (entry.takes_before) result.pop_back();
    result += entry.text;
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(entry.note, c.note);
    // Where nothing goes in, the box beeps too.
    EXPECT_EQ(entry.refused, !whole && c.result == c.held && !c.note.empty());
  }
}

TEST(InputPolicyTest, WhatTheFileHoldsComesInAsItIs) {
  const std::u16string line(1 << 20, u'ж');
  const Entry entry = Admit(line, Arrival::kPasted, Box::kSingleLine);
  EXPECT_EQ(entry.text, line);
  EXPECT_TRUE(entry.note.empty());
  EXPECT_FALSE(entry.refused);
  EXPECT_FALSE(entry.takes_before);
  // Tab and the other control characters are the code page's too.
  EXPECT_EQ(Admit(u"a\tb\x1F", Arrival::kTyped, Box::kSingleLine).text, u"a\tb\x1F");
}

TEST(InputPolicyTest, APasteOfNothingTheBoxTakesIsRefused) {
  const Entry entry = Admit(u"\U0001F600\u200B", Arrival::kDropped, Box::kMemo);
  EXPECT_TRUE(entry.refused);
  EXPECT_EQ(entry.text, u"");
  EXPECT_EQ(entry.note,
            u"Не вставлены символы, которых нет в файле паспорта (Windows-1251): «\U0001F600», "
            u"U+1F600; пробел нулевой ширины, U+200B.");
}

TEST(InputPolicyTest, ATypedTextGoesInWholeOrNotAtAll) {
  // An input method's commit of several characters, one of them refused.
  const Entry entry = Admit(u"да漢字", Arrival::kInputMethod, Box::kSingleLine);
  EXPECT_TRUE(entry.refused);
  EXPECT_EQ(entry.text, u"");
  EXPECT_EQ(entry.note,
            u"Не вводятся символы, которых нет в файле паспорта (Windows-1251): «漢», U+6F22; "
            u"«字», U+5B57.");
  // A mark completes the letter before it only where the code page has the
  // letter composed.
  const Entry breve = Admit(u"\u0306", Arrival::kTyped, Box::kSingleLine, u'и');
  EXPECT_TRUE(breve.takes_before);
  EXPECT_EQ(breve.text, u"й");
  const Entry other = Admit(u"\u0306", Arrival::kTyped, Box::kSingleLine, u'a');
  EXPECT_TRUE(other.refused);
  EXPECT_FALSE(other.takes_before);
}

// NUL cannot come through either platform's clipboard on Windows, nor a
// key on Linux: the policy's own case.
TEST(InputPolicyTest, NulIsNeverTaken) {
  using namespace std::string_view_literals;
  const Entry typed = Admit(u"\0"sv, Arrival::kTyped, Box::kSingleLine, u'a');
  EXPECT_TRUE(typed.refused);
  EXPECT_EQ(typed.note,
            u"Не вводится символ, которого нет в файле паспорта (Windows-1251): нулевой символ, "
            u"U+0000.");
  const Entry pasted = Admit(u"a\0b"sv, Arrival::kPasted, Box::kMemo);
  EXPECT_EQ(pasted.text, u"ab");
  EXPECT_EQ(pasted.note,
            u"Не вставлен символ, которого нет в файле паспорта (Windows-1251): нулевой символ, "
            u"U+0000.");
}

TEST(InputPolicyTest, ALongListNamesTheFirstTenAndCountsTheRest) {
  std::u16string chinese;
  for (char16_t c = 0x4E00; c < 0x4E00 + 25; ++c) chinese += c;
  chinese += chinese;  // each counted once
  const Entry entry = Admit(chinese, Arrival::kPasted, Box::kSingleLine);
  EXPECT_TRUE(entry.refused);
  EXPECT_NE(entry.note.find(u"«三», U+4E09 и ещё 15."), std::u16string::npos);
  EXPECT_EQ(entry.note.find(u"U+4E0A"), std::u16string::npos);
}

TEST(InputPolicyTest, HalvesAndPairsOfSurrogates) {
  const Entry lone = Admit(
      u"a\xD83D"
      u"b",
      Arrival::kPasted, Box::kSingleLine);
  EXPECT_EQ(lone.text, u"ab");
  EXPECT_NE(lone.note.find(u"половина суррогатной пары, U+D83D"), std::u16string::npos);
  const Entry pair = Admit(u"a\U0001F600b", Arrival::kPasted, Box::kSingleLine);
  EXPECT_EQ(pair.text, u"ab");
}

TEST(InputPolicyTest, TheNoteStaysUntilTheUsersNextStep) {
  using input::UserAction;
  EXPECT_FALSE(input::NoteGoesWith(UserAction::kKeyRelease));
  EXPECT_FALSE(input::NoteGoesWith(UserAction::kModifierKey));
  for (UserAction action : {UserAction::kKey, UserAction::kClick, UserAction::kFocusLeaves,
                            UserAction::kWindowLeaves}) {
    EXPECT_TRUE(input::NoteGoesWith(action));
  }
}

TEST(InputPolicyTest, NamesShowTheCharacterOrSayWhatItIs) {
  EXPECT_EQ(input::NameOf(0x65E5), u"«日», U+65E5");
  EXPECT_EQ(input::NameOf(0x1F600), u"«\U0001F600», U+1F600");
  EXPECT_EQ(input::NameOf(0x200B), u"пробел нулевой ширины, U+200B");
  EXPECT_EQ(input::NameOf(0x2067), u"изоляция справа налево, U+2067");
  EXPECT_EQ(input::NameOf(0xE0041), u"тег, U+E0041");
  EXPECT_EQ(input::NameOf(0x0000), u"нулевой символ, U+0000");
}

}  // namespace
