/*
 * Converts whole texts between Windows-1251 and Unicode one character at a time, on top of the
 * header's ToCodePoint and FromCodePoint. The two directions out of the code page cannot refuse a
 * text, since every byte has a code point. The two into it are all or nothing: the first character
 * without a byte gives nullopt, and what was converted before it is dropped. FindUnencodable
 * applies the same test as FromUtf16, so it returns npos exactly when that conversion would
 * succeed.
 */
#include "passport/cp1251.h"

namespace passport::cp1251 {

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) {
    const char32_t code_point = ToCodePoint(static_cast<unsigned char>(c));
    if (code_point < 0x80) {
      out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
      // Byte 0xCF is U+041F: the upper bits give 0xC0 | 0x10 = 0xD0, the lower six 0x80 | 0x1F =
      // 0x9F.
      out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
  }
  return out;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    out[i] = static_cast<char16_t>(ToCodePoint(static_cast<unsigned char>(text[i])));
  }
  return out;
}

std::optional<std::string> FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // Every character of the code page lies below U+10000, so only two- and
    // three-byte sequences can be held; longer ones are refused unread.
    std::size_t length = 0;
    char32_t code_point = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code_point = lead & 0x1F;
      minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code_point = lead & 0x0F;
      minimum = 0x800;
    } else {
      return std::nullopt;
    }
    // i is below the size here, so the subtraction cannot wrap, and the loop below never reads
    // past the end.
    if (utf8.size() - i < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto trail = static_cast<unsigned char>(utf8[i + k]);
      if ((trail & 0xC0) != 0x80) return std::nullopt;
      code_point = (code_point << 6) | (trail & 0x3F);
    }
    // An overlong form is caught by its value: E0 80 AF decodes to 0x2F, below 0x800. Without the
    // minimum it would pass as a second spelling of "/".
    if (code_point < minimum || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
      return std::nullopt;
    }
    const std::optional<unsigned char> byte = FromCodePoint(code_point);
    if (!byte) return std::nullopt;
    out.push_back(static_cast<char>(*byte));
    i += length;
  }
  return out;
}

std::optional<std::string> FromUtf16(std::u16string_view utf16) {
  std::string out(utf16.size(), '\0');
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    // A surrogate never maps, so each unit can be judged alone.
    const std::optional<unsigned char> byte = FromCodePoint(utf16[i]);
    if (!byte) return std::nullopt;
    out[i] = static_cast<char>(*byte);
  }
  return out;
}

std::size_t FindUnencodable(std::u16string_view utf16) {
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    if (!FromCodePoint(utf16[i])) return i;
  }
  return std::u16string_view::npos;
}

}  // namespace passport::cp1251
