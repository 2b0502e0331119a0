#include "window/input_guard.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "passport/cp1251.h"

namespace {

struct Composition {
  char16_t base;
  char16_t mark;
  char16_t composed;
};

// Every canonical composition whose result is a letter of Windows-1251. In
// the code page's alphabets only these letters decompose, so a text that
// holds any other combining mark stays refused.
constexpr std::array<Composition, 12> kCompositions = {{
    {u'\u0415', u'\u0308', u'\u0401'},  // Ё
    {u'\u0413', u'\u0301', u'\u0403'},  // Ѓ
    {u'\u0406', u'\u0308', u'\u0407'},  // Ї
    {u'\u041A', u'\u0301', u'\u040C'},  // Ќ
    {u'\u0423', u'\u0306', u'\u040E'},  // Ў
    {u'\u0418', u'\u0306', u'\u0419'},  // Й
    {u'\u0438', u'\u0306', u'\u0439'},  // й
    {u'\u0435', u'\u0308', u'\u0451'},  // ё
    {u'\u0433', u'\u0301', u'\u0453'},  // ѓ
    {u'\u0456', u'\u0308', u'\u0457'},  // ї
    {u'\u043A', u'\u0301', u'\u045C'},  // ќ
    {u'\u0443', u'\u0306', u'\u045E'},  // ў
}};

// Characters that normalisation form C always replaces, where the
// replacement is a character of the code page.
struct Singleton {
  char16_t from;
  char16_t to;
};
constexpr std::array<Singleton, 4> kSingletons = {{
    {u'\u037E', u';'},       // Greek question mark
    {u'\u0387', u'\u00B7'},  // Greek ano teleia: middle dot
    {u'\u1FEF', u'`'},       // Greek varia
    {u'\u212A', u'K'},       // Kelvin sign
}};

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::size_t FindRefused(std::u16string_view text) {
  // NUL has a byte in the code page, but in a text file it ends the text for
  // most of its readers, so a box refuses it too. Every other control
  // character, the tab among them, is taken as it is.
  const std::size_t nul = text.find(u'\0');
  const std::size_t unencodable = passport::cp1251::FindUnencodable(text.substr(0, nul));
  return unencodable != std::u16string_view::npos ? unencodable : nul;
}

std::u16string ComposeForBox(std::u16string_view text) {
  std::u16string composed;
  composed.reserve(text.size());
  for (char16_t unit : text) {
    const auto singleton = std::find_if(kSingletons.begin(), kSingletons.end(),
                                        [unit](const Singleton& s) { return s.from == unit; });
    if (singleton != kSingletons.end()) unit = singleton->to;
    if (!composed.empty()) {
      const char16_t base = composed.back();
      const auto pair = std::find_if(
          kCompositions.begin(), kCompositions.end(),
          [base, unit](const Composition& c) { return c.base == base && c.mark == unit; });
      if (pair != kCompositions.end()) {
        composed.back() = pair->composed;
        continue;
      }
    }
    composed.push_back(unit);
  }
  return composed;
}

char32_t CharacterAt(std::u16string_view text, std::size_t position) {
  const char16_t unit = text.at(position);
  if (IsHighSurrogate(unit) && position + 1 < text.size() && IsLowSurrogate(text[position + 1])) {
    return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[position + 1]} - 0xDC00);
  }
  return unit;
}

std::string TextForFile(std::u16string_view text, std::string_view control) {
  std::optional<std::string> bytes = passport::cp1251::FromUtf16(text);
  if (bytes) return std::move(*bytes);
  // The message goes to the failure box, which shows Windows-1251 bytes.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X",
                static_cast<unsigned>(CharacterAt(text, FindRefused(text))));
  throw std::range_error(*passport::cp1251::FromUtf8("Поле " + std::string(control) +
                                                     " содержит символ " + code +
                                                     ", которого нет в Windows-1251"));
}
