#include "window/russian_plural.h"

namespace russian {

std::u16string_view FormFor(std::uint64_t count, const NounForms& forms) {
  const std::uint64_t last_two = count % 100;
  if (last_two >= 11 && last_two <= 14) return forms.many;
  switch (count % 10) {
    case 1:
      return forms.one;
    case 2:
    case 3:
    case 4:
      return forms.few;
    default:
      return forms.many;
  }
}

std::u16string Counted(std::uint64_t count, const NounForms& forms) {
  std::u16string text;
  for (const char digit : std::to_string(count)) text += static_cast<char16_t>(digit);
  text += u'\u00A0';
  text += FormFor(count, forms);
  return text;
}

}  // namespace russian
