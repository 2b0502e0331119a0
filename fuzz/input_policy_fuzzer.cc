// Holds the input policy to what a box may hold whatever arrives: arbitrary
// UTF-16 (lone surrogate halves, marks, breaks, NUL among it), by each way
// in and into each kind of box, with any character before it. What goes in
// is always text the passport file can hold; a single-line box never gets a
// line break; a typed text goes in whole or not at all; a note is given
// exactly when the text did not go in as it came, character for character;
// and nothing the file can hold is lost but a single-line box's line breaks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "passport/cp1251.h"
#include "window/input_policy.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

bool Holdable(char16_t c) {
  return c != 0 && passport::cp1251::FromUtf16(std::u16string_view(&c, 1)).has_value();
}

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029; }

// The letters of the code page that are a letter and a combining mark, as
// Unicode decomposes them.
struct Pair {
  char16_t base, mark, letter;
};
constexpr Pair kPairs[] = {
    {u'Е', 0x0308, u'Ё'}, {u'е', 0x0308, u'ё'}, {u'И', 0x0306, u'Й'}, {u'и', 0x0306, u'й'},
    {u'Г', 0x0301, u'Ѓ'}, {u'г', 0x0301, u'ѓ'}, {u'К', 0x0301, u'Ќ'}, {u'к', 0x0301, u'ќ'},
    {u'У', 0x0306, u'Ў'}, {u'у', 0x0306, u'ў'}, {u'І', 0x0308, u'Ї'}, {u'і', 0x0308, u'ї'},
};

bool Composes(char16_t base, char16_t mark, char16_t letter) {
  for (const Pair& p : kPairs) {
    if (p.base == base && p.mark == mark && p.letter == letter) return true;
  }
  return false;
}

// Whether |taken| is |came| character for character, but for letters
// composed of a letter and its mark.
bool SameButComposed(std::u16string_view came, std::u16string_view taken) {
  std::size_t i = 0;
  for (const char16_t c : taken) {
    if (i < came.size() && came[i] == c) {
      ++i;
    } else if (i + 1 < came.size() && Composes(came[i], came[i + 1], c)) {
      i += 2;
    } else {
      return false;
    }
  }
  return i == came.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto arrival = static_cast<input::Arrival>(data[0] % 5);
  const auto box = (data[0] / 5) % 2 == 0 ? input::Box::kSingleLine : input::Box::kMemo;
  const char16_t before = data[1] % 3 == 0 ? 0 : static_cast<char16_t>(0x0400 + data[1]);
  std::u16string text;
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  const bool selection = data[1] % 2 == 1;
  const input::Entry entry = input::Admit({text, arrival, box, before, selection});

  for (char16_t c : entry.text) {
    if (!Holdable(c)) Fail("a box took a character the file cannot hold");
    if (box == input::Box::kSingleLine && (c == u'\r' || c == u'\n')) {
      Fail("a single-line box took a line break");
    }
  }
  if (entry.refused && (!entry.text.empty() || entry.takes_before)) {
    Fail("a refused text still went in");
  }
  // A text that went in as it came has no note; one that changed without a
  // note only had decomposed letters composed, character for character.
  const bool as_it_came = !entry.refused && !entry.takes_before && entry.text == text;
  if (as_it_came && !entry.note.empty()) Fail("a note without a change");
  if (!as_it_came && entry.note.empty()) {
    const std::u16string came =
        entry.takes_before ? std::u16string(1, before) + text : std::u16string(text);
    if (entry.refused || !SameButComposed(came, entry.text)) Fail("a change without a note");
  }
  if (entry.takes_before && (before == 0 || selection)) {
    Fail("a text joined a letter that was not before the caret");
  }
  const bool typed = arrival == input::Arrival::kTyped || arrival == input::Arrival::kInputMethod;
  if (typed && !entry.refused && !entry.takes_before) {
    bool all_holdable = true;
    for (char16_t c : text) all_holdable = all_holdable && (Holdable(c) || IsBreak(c));
    if (!all_holdable && entry.text == text) Fail("a typed text kept what the file cannot hold");
  }
  // Nothing the file holds is lost, and nothing grows out of nothing: a
  // composition makes one letter of a letter and a mark, a run of line
  // breaks in a single-line box becomes at most one blank, and a memo's own
  // line separators become CR LF.
  if (!entry.refused && before == 0) {
    std::size_t holdable = 0, marks = 0, separators = 0;
    for (char16_t c : text) {
      if (Holdable(c) && !(box == input::Box::kSingleLine && IsBreak(c))) ++holdable;
      if (c >= 0x0300 && c <= 0x036F) ++marks;
      if (c == 0x2028 || c == 0x2029) ++separators;
    }
    if (entry.text.size() + marks < holdable) Fail("a character the file holds was lost");
    // Only a spelling grows a text, and a spelling has its note.
    if (entry.note.empty() && entry.text.size() > text.size() + separators) {
      Fail("the text grew out of nothing");
    }
  }
  return 0;
}
