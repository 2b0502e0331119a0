// Compares ParseInt32 with a slow reference that reads the same rules another
// way: it first cuts the text into blanks, sign, prefix and digits, then takes
// the exact value of the digits and only afterwards asks whether it fits.
//
// The per-digit guard of the rules ("the value so far must not exceed
// 214748364 before a digit is taken", 268435455 for hexadecimal) is the same
// as asking whether the whole number fits: the value so far only grows, so the
// guard trips exactly when the number without its last digit is too big, which
// is exactly when the whole number exceeds 2147483649 (0xFFFFFFFF for
// hexadecimal), and the final limits refuse the rest of what is too big for
// the sign. A fault in either reading shows up as a difference.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "passport/validation.h"

namespace {

struct Pieces {
  bool negative = false;
  bool hex = false;
  std::string_view digits;  // Everything after the prefix, checked by the caller.
};

Pieces Cut(std::string_view text) {
  Pieces pieces;
  const std::size_t start = text.find_first_not_of(' ');
  text.remove_prefix(start == std::string_view::npos ? text.size() : start);
  if (text.starts_with('-') || text.starts_with('+')) {
    pieces.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The two-byte prefix is tried before "0" can be taken for a digit.
  for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (text.starts_with(prefix)) {
      pieces.hex = true;
      text.remove_prefix(prefix.size());
      break;
    }
  }
  pieces.digits = text;
  return pieces;
}

int DigitValue(char c, int base) {
  const std::string_view alphabet = "0123456789abcdef";
  char lower = c;
  if (c >= 'A' && c <= 'F') lower = static_cast<char>(c - 'A' + 'a');
  const std::size_t position = alphabet.substr(0, static_cast<std::size_t>(base)).find(lower);
  return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

std::optional<std::int32_t> ReferenceParse(std::string_view text) {
  const Pieces pieces = Cut(text);
  const int base = pieces.hex ? 16 : 10;
  if (pieces.digits.empty()) return std::nullopt;
  // Far above every limit, so that a saturated value is simply "too big".
  constexpr unsigned __int128 kHuge = static_cast<unsigned __int128>(1) << 64;
  unsigned __int128 value = 0;
  for (const char c : pieces.digits) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (value > kHuge) value = kHuge;
  }
  if (pieces.hex) {
    if (value > 0xFFFFFFFFu) return std::nullopt;
    // Two's complement, done in 64 bits so that nothing can overflow.
    std::int64_t bits = static_cast<std::int64_t>(value);
    if (pieces.negative) bits = (std::int64_t{1} << 32) - bits;
    bits %= std::int64_t{1} << 32;
    if (bits >= std::int64_t{1} << 31) bits -= std::int64_t{1} << 32;
    return static_cast<std::int32_t>(bits);
  }
  if (pieces.negative) {
    if (value > 2147483648u) return std::nullopt;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
  }
  if (value > 2147483647u) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string Show(const std::optional<std::int32_t>& value) {
  return value ? std::to_string(*value) : "refused";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> actual = passport::ParseInt32(text);
  const std::optional<std::int32_t> expected = ReferenceParse(text);
  if (actual != expected) {
    std::fprintf(stderr, "ParseInt32 gave %s, the rules give %s\n", Show(actual).c_str(),
                 Show(expected).c_str());
    std::abort();
  }
  const bool in_range = expected && *expected >= 550000 && *expected <= 559999;
  if (passport::IsValidWorkId(text) != in_range) {
    std::fprintf(stderr, "IsValidWorkId disagrees with the value %s\n", Show(expected).c_str());
    std::abort();
  }
  return 0;
}
