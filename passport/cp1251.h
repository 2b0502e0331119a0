// Windows-1251, the code page of every text the program keeps, shows or writes.
#ifndef PASSPORT_CP1251_H_
#define PASSPORT_CP1251_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace passport::cp1251 {

/// Code points of the bytes 0x80 to 0xFF; below 0x80 a byte is its own code point.
/// 0x98 has no character in the code page; it is taken as U+0098 (as Windows'
/// own conversion does), so that every byte survives a round trip.
inline constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xF8
};

/// The character that |byte| stands for.
constexpr char32_t ToCodePoint(unsigned char byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{kHighHalf[byte - 0x80]};
}

/// The byte that stands for |code_point|, or nullopt when the code page has none.
constexpr std::optional<unsigned char> FromCodePoint(char32_t code_point) {
  if (code_point < 0x80) return static_cast<unsigned char>(code_point);
  // The Russian alphabet without Ё is one run; everything else is rare.
  if (code_point >= 0x0410 && code_point <= 0x044F) {
    return static_cast<unsigned char>(0xC0 + (code_point - 0x0410));
  }
  for (std::size_t i = 0; i < 0x40; ++i) {
    if (kHighHalf[i] == code_point) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

/// The text as UTF-8.
std::string ToUtf8(std::string_view text);
/// The text as UTF-16, one unit for each byte.
std::u16string ToUtf16(std::string_view text);
/// The UTF-8 text in Windows-1251, or nullopt when it is ill-formed or holds
/// a character that the code page cannot hold.
std::optional<std::string> FromUtf8(std::string_view utf8);
/// The UTF-16 text in Windows-1251, or nullopt when it holds a character
/// (or a lone surrogate) that the code page cannot hold.
std::optional<std::string> FromUtf16(std::u16string_view utf16);
/// Index of the first UTF-16 unit that cannot be held, or npos when all can.
std::size_t FindUnencodable(std::u16string_view utf16);

/// A UTF-8 string literal turned into Windows-1251 by the compiler; a
/// character the code page cannot hold stops the build.
template <std::size_t N>
struct Literal {
  char bytes[N] = {};
  std::size_t size = 0;

  constexpr Literal(const char (&utf8)[N]) {  // NOLINT: implicit by design
    std::size_t i = 0;
    while (i + 1 < N) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      char32_t code_point = lead;
      std::size_t length = 1;
      if (lead >= 0xE0) {
        code_point = lead & 0x0F;
        length = 3;
      } else if (lead >= 0xC0) {
        code_point = lead & 0x1F;
        length = 2;
      } else if (lead >= 0x80) {
        throw "the literal is not UTF-8";
      }
      for (std::size_t k = 1; k < length; ++k) {
        code_point = (code_point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      }
      i += length;
      const std::optional<unsigned char> byte = FromCodePoint(code_point);
      if (!byte) throw "the literal holds a character outside Windows-1251";
      bytes[size++] = static_cast<char>(*byte);
    }
  }

  constexpr std::string_view view() const { return {bytes, size}; }
};

namespace literals {
/// "Текст"_cp1251: the literal's Windows-1251 bytes, in static storage.
template <Literal S>
constexpr std::string_view operator""_cp1251() {
  return S.view();
}
}  // namespace literals

}  // namespace passport::cp1251

#endif  // PASSPORT_CP1251_H_
