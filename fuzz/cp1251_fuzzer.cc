// Checks the Windows-1251 codec on arbitrary bytes, read three ways: as text
// in the code page (every byte must survive both round trips), as UTF-8 and
// as UTF-16 (each either refused, exactly when a strict decoder finds
// something the code page cannot hold, or turned into bytes that give the
// input back).
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "passport/cp1251.h"

namespace {

namespace cp1251 = passport::cp1251;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Whether the code page holds |code_point|: one of the 256 characters of its
// table, taken byte by byte (all of them lie below U+10000).
bool Holdable(char32_t code_point) {
  static const std::bitset<0x10000> holdable = [] {
    std::bitset<0x10000> all;
    for (int byte = 0; byte < 256; ++byte) {
      all.set(cp1251::ToCodePoint(static_cast<unsigned char>(byte)));
    }
    return all;
  }();
  return code_point < holdable.size() && holdable.test(code_point);
}

// Whether |utf8| is well-formed UTF-8 (shortest forms, no surrogates, nothing
// above U+10FFFF) and holds only characters of the code page.
bool Utf8FitsCodePage(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = 0;
    char32_t code_point = 0;
    if (lead < 0x80) {
      length = 1;
      code_point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code_point = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code_point = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code_point = lead & 0x07u;
    } else {
      return false;
    }
    if (utf8.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto trail = static_cast<unsigned char>(utf8[i + k]);
      if ((trail & 0xC0) != 0x80) return false;
      code_point = (code_point << 6) | (trail & 0x3Fu);
    }
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < shortest[length]) return false;
    if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return false;
    if (!Holdable(code_point)) return false;
    i += length;
  }
  return true;
}

void CheckBytes(std::string_view bytes) {
  const std::string utf8 = cp1251::ToUtf8(bytes);
  if (cp1251::FromUtf8(utf8) != bytes) Fail("bytes -> UTF-8 -> bytes differs");
  if (!Utf8FitsCodePage(utf8)) Fail("ToUtf8 gave UTF-8 that a strict decoder refuses");
  const std::u16string utf16 = cp1251::ToUtf16(bytes);
  if (utf16.size() != bytes.size()) Fail("ToUtf16 is not one unit a byte");
  if (cp1251::FromUtf16(utf16) != bytes) Fail("bytes -> UTF-16 -> bytes differs");
  if (cp1251::FindUnencodable(utf16) != std::u16string_view::npos) {
    Fail("FindUnencodable refuses the codec's own UTF-16");
  }
}

void CheckUtf8(std::string_view utf8) {
  const std::optional<std::string> bytes = cp1251::FromUtf8(utf8);
  if (bytes.has_value() != Utf8FitsCodePage(utf8)) {
    Fail(bytes ? "FromUtf8 took what it cannot hold" : "FromUtf8 refused what it can hold");
  }
  if (bytes && cp1251::ToUtf8(*bytes) != utf8) Fail("UTF-8 -> bytes -> UTF-8 differs");
}

void CheckUtf16(std::u16string_view utf16) {
  std::size_t first_unholdable = std::u16string_view::npos;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    if (!Holdable(utf16[i])) {
      first_unholdable = i;
      break;
    }
  }
  if (cp1251::FindUnencodable(utf16) != first_unholdable) Fail("FindUnencodable is wrong");
  const std::optional<std::string> bytes = cp1251::FromUtf16(utf16);
  if (bytes.has_value() != (first_unholdable == std::u16string_view::npos)) {
    Fail("FromUtf16 and FindUnencodable disagree");
  }
  if (bytes && cp1251::ToUtf16(*bytes) != utf16) Fail("UTF-16 -> bytes -> UTF-16 differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckBytes(bytes);
  CheckUtf8(bytes);
  // Little-endian units; an odd last byte is left out.
  std::u16string utf16(size / 2, u'\0');
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    utf16[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  CheckUtf16(utf16);
  return 0;
}
