// The input policy over the table both windows run, and what only the
// policy itself shows: the refusal flag, a long note's count, names.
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
    std::u16string result(whole ? std::u16string_view() : c.held);
    result.erase(result.size() - c.selected);
    const char16_t before = result.empty() ? 0 : result.back();
    const Entry entry = Admit({c.input, c.arrival, BoxOf(c.box), before, c.selected > 0});
    if (entry.takes_before) result.pop_back();
    result += entry.text;
    if (entry.refused) result = whole ? std::u16string_view() : c.held;
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(entry.note, c.note);
    // Where nothing goes in, the box beeps too.
    EXPECT_EQ(entry.refused, !whole && c.result == c.held && !c.note.empty());
  }
}

TEST(InputPolicyTest, AnAnnotationKeepsEveryNumberAndItsNoteTellsEveryChange) {
  std::u16string annotation, taken;
  for (int i = 0; i < input_cases::kAnnotationParagraphs; ++i) {
    annotation += input_cases::kAnnotationParagraph;
    annotation += u"\r\n";
    taken += input_cases::kAnnotationTaken;
    taken += u"\r\n";
  }
  EXPECT_GT(annotation.size(), 5500u);
  const Entry entry = Admit({annotation, Arrival::kPasted, Box::kMemo});
  EXPECT_EQ(entry.text, taken);
  EXPECT_EQ(entry.note, input_cases::kAnnotationNote);
}

TEST(InputPolicyTest, WhatTheFileHoldsComesInAsItIs) {
  const std::u16string line(1 << 20, u'ж');
  const Entry entry = Admit({line, Arrival::kPasted, Box::kSingleLine});
  EXPECT_EQ(entry.text, line);
  EXPECT_TRUE(entry.note.empty());
  EXPECT_FALSE(entry.refused);
  EXPECT_FALSE(entry.takes_before);
  // Tab and the other control characters are the code page's too; a typed
  // tab is no row of a spreadsheet.
  EXPECT_EQ(Admit({u"a\tb\x1F", Arrival::kTyped, Box::kSingleLine}).text, u"a\tb\x1F");
  EXPECT_EQ(Admit({u"a\tb", Arrival::kPasted, Box::kMemo}).text, u"a\tb");
}

TEST(InputPolicyTest, APasteOfNothingTheBoxTakesIsRefused) {
  const Entry entry = Admit({u"\U0001F600\u200B", Arrival::kDropped, Box::kMemo});
  EXPECT_TRUE(entry.refused);
  EXPECT_EQ(entry.text, u"");
  EXPECT_EQ(entry.note,
            u"Не вставлены символы, которые нельзя сохранить в файле паспорта: эмодзи "
            u"«\U0001F600», невидимый пробел (U+200B).");
}

TEST(InputPolicyTest, ATypedTextGoesInWholeOrNotAtAll) {
  // An input method's commit of several characters, one of them refused.
  const Entry entry = Admit({u"да漢字", Arrival::kInputMethod, Box::kSingleLine});
  EXPECT_TRUE(entry.refused);
  EXPECT_EQ(entry.text, u"");
  EXPECT_EQ(entry.note,
            u"Не введены символы, которые нельзя сохранить в файле паспорта: «漢», «字».");
  // A mark completes the letter before it only where the code page has the
  // letter composed, and only where there is no selection.
  const Entry breve = Admit({u"\u0306", Arrival::kTyped, Box::kSingleLine, u'и'});
  EXPECT_TRUE(breve.takes_before);
  EXPECT_EQ(breve.text, u"й");
  const Entry other = Admit({u"\u0306", Arrival::kTyped, Box::kSingleLine, u'a'});
  EXPECT_TRUE(other.refused);
  EXPECT_FALSE(other.takes_before);
  const Entry over = Admit({u"\u0306", Arrival::kPasted, Box::kMemo, u'и', true});
  EXPECT_FALSE(over.takes_before);
  EXPECT_TRUE(over.refused);
}

// NUL cannot come through either platform's clipboard on Windows, nor a
// key on Linux: the policy's own case.
TEST(InputPolicyTest, NulIsNeverTaken) {
  using namespace std::string_view_literals;
  const Entry typed = Admit({u"\0"sv, Arrival::kTyped, Box::kSingleLine, u'a'});
  EXPECT_TRUE(typed.refused);
  EXPECT_EQ(typed.note,
            u"Не введён символ, который нельзя сохранить в файле паспорта: нулевой символ "
            u"(U+0000).");
  const Entry pasted = Admit({u"a\0b"sv, Arrival::kPasted, Box::kMemo});
  EXPECT_EQ(pasted.text, u"ab");
}

// A text in another script: every sign, digit and invisible character is
// named, whatever comes before it; of its letters the first twenty, and then
// how many more.
TEST(InputPolicyTest, ALongNoteNamesWhatChangesTheMeaningAndCountsTheRest) {
  std::u16string georgian;
  for (char16_t c = 0x10D0; c < 0x10D0 + 36; ++c) georgian += c;
  georgian += georgian;  // each counted once
  georgian += u"\u200B٣";
  const Entry entry = Admit({georgian, Arrival::kPasted, Box::kSingleLine});
  EXPECT_TRUE(entry.refused);
  EXPECT_NE(entry.note.find(u"«\u10E3», невидимый пробел (U+200B), «٣» и ещё 16\u00A0букв."),
            std::u16string::npos);
  EXPECT_EQ(entry.note.find(u"\u10E4"), std::u16string::npos);
  std::u16string chinese;
  for (char16_t c = 0x4E00; c < 0x4E00 + 22; ++c) chinese += c;
  chinese += u"ა";
  const Entry both = Admit({chinese, Arrival::kPasted, Box::kSingleLine});
  EXPECT_NE(both.note.find(u" и ещё 1\u00A0буква и 2\u00A0иероглифа."), std::u16string::npos);
}

TEST(InputPolicyTest, HalvesAndPairsOfSurrogates) {
  const Entry lone =
      Admit({u"a\xD83D"
             u"b",
             Arrival::kPasted, Box::kSingleLine});
  EXPECT_EQ(lone.text, u"ab");
  EXPECT_NE(lone.note.find(u"повреждённый символ (U+D83D)"), std::u16string::npos);
  const Entry pair = Admit({u"a\U0001F600b", Arrival::kPasted, Box::kSingleLine});
  EXPECT_EQ(pair.text, u"ab");
}

TEST(InputPolicyTest, TheNoteStaysWhileTheUserIsInTheBox) {
  using input::UserAction;
  for (UserAction action : {UserAction::kKey, UserAction::kKeyRelease, UserAction::kClickInBox}) {
    EXPECT_FALSE(input::NoteGoesWith(action));
  }
  for (UserAction action :
       {UserAction::kEscape, UserAction::kTextChanges, UserAction::kClickElsewhere,
        UserAction::kFocusLeaves, UserAction::kWindowLeaves}) {
    EXPECT_TRUE(input::NoteGoesWith(action));
  }
  for (input::Key key :
       {input::Key::kShift, input::Key::kControl, input::Key::kAlt, input::Key::kAltGr,
        input::Key::kMeta, input::Key::kCapsLock, input::Key::kOther}) {
    EXPECT_EQ(input::ActionOfKey(key), UserAction::kKey);
  }
  EXPECT_EQ(input::ActionOfKey(input::Key::kEscape), UserAction::kEscape);
}

TEST(InputPolicyTest, NamesShowTheCharacterOrSayWhatItIs) {
  EXPECT_EQ(input::NameOf(0x65E5), u"«日»");
  EXPECT_EQ(input::NameOf(0x00EB), u"латинская буква «ë»");
  EXPECT_EQ(input::NameOf(0x00FC), u"«ü»");
  EXPECT_EQ(input::NameOf(0x212A), u"«\u212A» (U+212A)");  // the Kelvin sign, which is «K»
  EXPECT_EQ(input::NameOf(0x200B), u"невидимый пробел (U+200B)");
  EXPECT_EQ(input::NameOf(0x2067), u"невидимый знак направления текста (U+2067)");
  EXPECT_EQ(input::NameOf(0x0301), u"знак ударения");
  EXPECT_EQ(input::NameOf(0xE0041), u"невидимый знак-метка (U+E0041)");
  EXPECT_EQ(input::NameOf(0x0000), u"нулевой символ (U+0000)");
}

}  // namespace
