// The large texts that the benchmarks of both windows paste into a box, made
// the same way for each, so that their figures stand for the same text.
#ifndef BENCH_SHAPED_TEXT_H_
#define BENCH_SHAPED_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace bench {

/// Text of |chars| characters (one byte each in Windows-1251) in one of four
/// shapes: one line or lines of 40 to 120 characters with CR LF between,
/// each with blanks between words of 2 to 11 letters or none at all. The same
/// arguments give the same text.
inline std::u16string ShapedText(std::size_t chars, bool blanks, bool lines) {
  // Letters and digits only: a hyphen or a stop would let a line break there.
  static constexpr char16_t kLetters[] = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюяABCDEFGHxyz0123456789";
  std::u16string text;
  text.reserve(chars + 2);
  std::uint32_t random = 4711;
  const auto next = [&random] { return (random = random * 1103515245u + 12345u) >> 16; };
  std::size_t line_left = 40 + next() % 81;
  std::size_t word_left = 2 + next() % 10;
  while (text.size() < chars) {
    if (lines && line_left == 0) {
      text += u"\r\n";
      line_left = 40 + next() % 81;
      continue;
    }
    if (blanks && word_left == 0) {
      text += u' ';
      word_left = 2 + next() % 10;
    } else {
      text += kLetters[next() % (std::size(kLetters) - 1)];
      --word_left;
    }
    --line_left;
  }
  text.resize(chars);
  if (!text.empty() && text.back() == u'\r') text.back() = u'.';
  return text;
}

}  // namespace bench

#endif  // BENCH_SHAPED_TEXT_H_
