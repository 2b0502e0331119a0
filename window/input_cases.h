// What the boxes must make of what comes into them, as one table that the
// input policy's own test and both windows' tests run: the same text for the
// same paste, key or write, and the same note, in either window.
#ifndef WINDOW_INPUT_CASES_H_
#define WINDOW_INPUT_CASES_H_

#include <string_view>
#include <vector>

#include "window/input_policy.h"

namespace input_cases {

/// |input| arriving by |arrival| into the box |box| that holds |held| with
/// the caret at its end (assistive technology writes the whole text in
/// place of it): the box then holds |result|, a memo's lines apart by CR LF,
/// and shows |note| (nothing where it is empty).
struct InputCase {
  const char* what;
  std::string_view box;
  input::Arrival arrival;
  std::u16string_view held;
  std::u16string_view input;
  std::u16string_view result;
  std::u16string_view note;
};

inline constexpr char16_t kRefusedOne[] =
    u"Не вводится символ, которого нет в файле паспорта (Windows-1251): ";
inline constexpr char16_t kLeftOutOne[] =
    u"Не вставлен символ, которого нет в файле паспорта (Windows-1251): ";
inline constexpr char16_t kLeftOutMany[] =
    u"Не вставлены символы, которых нет в файле паспорта (Windows-1251): ";
inline constexpr char16_t kJoined[] = u"Строки соединены в одну через пробел: поле однострочное.";

inline const std::vector<InputCase>& InputCases() {
  using input::Arrival;
  static const std::vector<InputCase> cases = {
      {"an address pasted in two lines is joined, not cut", "pubaddress", Arrival::kPasted, u"",
       u"г. Пермь,\nул. Ленина, д. 5", u"г. Пермь, ул. Ленина, д. 5", kJoined},
      {"CR LF and empty lines make one blank, none at the ends", "schaddress", Arrival::kPasted,
       u"", u"\r\nа\r\n\r\nб\r\n", u"а б", kJoined},
      {"a memo takes its lines as they are", "descr1", Arrival::kPasted, u"", u"а\r\nб\r\n",
       u"а\r\nб\r\n", u""},
      {"a line break alone is no text", "Title", Arrival::kPasted, u"x", u"\r\n", u"x",
       u"Перевод строки не вставлен: поле однострочное."},
      {"look-alike dashes become the hyphen", "pubphone", Arrival::kPasted, u"",
       u"8\u2011342\u2212212\u201285", u"8-342-212-85",
       u"Заменены «\u2011», U+2011 на «-»; «\u2212», U+2212 на «-»; «\u2012», U+2012 на «-»."},
      {"special spaces become the code page's", "techno", Arrival::kPasted, u"",
       u"10\u202F000\u2007МБ\u2009ОЗУ", u"10\u00A0000\u00A0МБ ОЗУ",
       u"Заменены узкий неразрывный пробел, U+202F на неразрывный пробел; цифровой пробел, "
       u"U+2007 на неразрывный пробел; тонкий пробел, U+2009 на пробел."},
      {"invisible format characters are left out and named", "Title", Arrival::kPasted, u"",
       u"\u200BСол\uFEFFнце\u200E\u200B", u"Солнце",
       u"Не вставлены символы, которых нет в файле паспорта (Windows-1251): пробел нулевой "
       u"ширины, U+200B; метка порядка байтов, U+FEFF; знак письма слева направо, U+200E."},
      {"every other character is left out, the rest goes in", "schname", Arrival::kPasted, u"Школа",
       u" 漢 \U0001F600 漢", u"Школа   ",
       u"Не вставлены символы, которых нет в файле паспорта (Windows-1251): «漢», U+6F22; "
       u"«\U0001F600», U+1F600."},
      {"a mark on a letter the code page lacks is left out", "c1f", Arrival::kPasted, u"",
       u"Mu\u0308ller", u"Muller",
       u"Не вставлен символ, которого нет в файле паспорта (Windows-1251): комбинируемый "
       u"знак, U+0308."},
      {"a decomposed letter is composed", "schname", Arrival::kPasted, u"", u"е\u0308лка", u"ёлка",
       u""},
      {"a memo's own line separator becomes its line break", "descr2", Arrival::kPasted, u"",
       u"а\u2028б", u"а\r\nб", u"Заменён разделитель строк, U+2028 на перевод строки."},
      {"a typed character the file cannot hold is refused", "Title", Arrival::kTyped, u"ёж", u"漢",
       u"ёж", u"Не вводится символ, которого нет в файле паспорта (Windows-1251): «漢», U+6F22."},
      {"a typed invisible one is named", "indf", Arrival::kTyped, u"", u"\u200B", u"",
       u"Не вводится символ, которого нет в файле паспорта (Windows-1251): пробел нулевой "
       u"ширины, U+200B."},
      {"a typed look-alike is refused too", "ID", Arrival::kTyped, u"55", u"\u2212", u"55",
       u"Не вводится символ, которого нет в файле паспорта (Windows-1251): «\u2212», U+2212."},
      {"a typed mark completes the letter before it", "indi", Arrival::kTyped, u"Сергеи", u"\u0306",
       u"Сергей", u""},
      {"a typed mark in a memo completes its letter", "coldescr", Arrival::kTyped, u"Ле", u"\u0308",
       u"Лё", u""},
      {"what assistive technology writes is held to the paste's policy", "tchjob",
       Arrival::kAssistive, u"старое", u"учитель\u00A0ИЗО\u200B", u"учитель\u00A0ИЗО",
       u"Не вставлен символ, которого нет в файле паспорта (Windows-1251): пробел нулевой "
       u"ширины, U+200B."},
      {"a text the file holds goes in untouched", "coldescr", Arrival::kPasted, u"",
       u"«Ёлка» — 5 €\tи №\r\n", u"«Ёлка» — 5 €\tи №\r\n", u""},
  };
  return cases;
}

}  // namespace input_cases

#endif  // WINDOW_INPUT_CASES_H_
