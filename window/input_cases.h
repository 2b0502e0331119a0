// What the boxes must make of what comes into them, as one table that the
// input policy's own test and both windows' tests run: the same text for the
// same paste, key or write, and the same note, in either window.
#ifndef WINDOW_INPUT_CASES_H_
#define WINDOW_INPUT_CASES_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "window/input_policy.h"

namespace input_cases {

/// |input| arriving by |arrival| into the box |box| that holds |held| with
/// the caret at its end and its last |selected| characters selected
/// (assistive technology writes the whole text in place of it): the box
/// then holds |result|, a memo's lines apart by CR LF, and shows |note|
/// (nothing where it is empty).
struct InputCase {
  const char* what;
  std::string_view box;
  input::Arrival arrival;
  std::u16string_view held;
  std::u16string_view input;
  std::u16string_view result;
  std::u16string_view note;
  std::size_t selected = 0;
};

inline constexpr char16_t kRefusedOne[] =
    u"Не введён символ, который нельзя сохранить в файле паспорта: ";
inline constexpr char16_t kLeftOutOne[] =
    u"Не вставлен символ, который нельзя сохранить в файле паспорта: ";
inline constexpr char16_t kLeftOutMany[] =
    u"Не вставлены символы, которые нельзя сохранить в файле паспорта: ";
inline constexpr char16_t kJoined[] = u"Строки соединены в одну через пробел: поле однострочное.";

// clang-format counts the bytes of these lines, not their letters, and
// would break them anew at every run.
// clang-format off
/// A paragraph of an annotation as a word processor gives it: signs,
/// fractions, powers, currency, accented names and invisible characters.
inline constexpr char16_t kAnnotationParagraph[] =
    u"Модель солнечных часов размером 2×3 м (½ листа фанеры) для площади 10² см² и точностью "
    u"10⁻³ с. Стоимость материалов — 1 500 ₽, по 3¼ ₽ за деталь. Формула H₂O, угол ≥ 45° "
    u"и ≤ 90°, шаг −5 мм → 5 мм. Авторы: Jörg Müller, François Côté и Łukasz Wałęsa.\u200B "
    u"Отношение 8÷2 = 4.\u200D\uFEFF\u200E Все размеры\u00A0— в миллиметрах, допуск ±0,5 "
    u"мм.\u200A";
/// What a memo holds of it, every number as it was meant.
inline constexpr char16_t kAnnotationTaken[] =
    u"Модель солнечных часов размером 2x3 м (1/2 листа фанеры) для площади 10^2 см^2 и "
    u"точностью 10^-3 с. Стоимость материалов — 1 500 руб., по 3 1/4 руб. за деталь. Формула "
    u"H2O, угол >= 45° и <= 90°, шаг -5 мм -> 5 мм. Авторы: Jorg Muller, Francois Cote и Lukasz "
    u"Walesa. Отношение 8:2 = 4. Все размеры\u00A0— в миллиметрах, допуск ±0,5 мм. ";
/// And what the note says of it, however many times the paragraph comes.
inline constexpr char16_t kAnnotationNote[] =
    u"Заменены символы, которые нельзя сохранить в файле паспорта: «×» на «x», «½» на «1/2», "
    u"«²» на «^2», «⁻» на «^-», «³» на «^3», «₽» на «руб.», «¼» на «1/4», «₂» на «2», "
    u"«≥» на «>=», «≤» на «<=», «−» на «-», «→» на «->», латинская буква «ö» на «o», «ü» на «u», "
    u"латинская буква «ç» на «c», латинская буква «ô» на «o», латинская буква «é» на «e», «Ł» "
    u"на «L», «ł» на «l», латинская буква «ę» на «e», «÷» на «:», пробел особой ширины (U+200A) "
    u"на пробел.\nНе вставлены символы, которые нельзя сохранить в файле паспорта: невидимый "
    u"пробел (U+200B), невидимый соединитель букв (U+200D), невидимый пробел (U+FEFF), невидимый "
    u"знак направления текста (U+200E).";
// clang-format on
/// How many times the paragraph makes an annotation of some 5 500 characters.
inline constexpr int kAnnotationParagraphs = 18;

inline const std::vector<InputCase>& InputCases() {
  using input::Arrival;
  static const std::vector<InputCase> cases = {
      {"an address pasted in two lines is joined, not cut", "pubaddress", Arrival::kPasted, u"",
       u"г. Пермь,\nул. Ленина, д. 5", u"г. Пермь, ул. Ленина, д. 5", kJoined},
      {"CR LF and empty lines make one blank, none at the ends", "schaddress", Arrival::kPasted,
       u"", u"\r\nа\r\n\r\nб\r\n", u"а б", kJoined},
      {"CR alone is a line break too", "Title", Arrival::kPasted, u"", u"а\rб", u"а б", kJoined},
      {"the line and paragraph separators are line breaks too", "Title", Arrival::kPasted, u"",
       u"а\u2028б\u2029в", u"а б в", kJoined},
      {"a memo takes its lines as they are", "descr1", Arrival::kPasted, u"", u"а\r\nб\r\n",
       u"а\r\nб\r\n", u""},
      {"a line break alone is no text", "Title", Arrival::kPasted, u"x", u"\r\n", u"x",
       u"Перевод строки не вставлен: поле однострочное."},
      {"a tab pasted into a single-line box is a blank", "indf", Arrival::kPasted, u"",
       u"Иванов\tИван", u"Иванов Иван", u"Табуляция заменена пробелом: поле однострочное."},
      {"look-alike dashes become the hyphen", "pubphone", Arrival::kPasted, u"",
       u"8\u2011342\u2212212\u201285\u20100", u"8-342-212-85-0",
       u"Заменены символы, которые нельзя сохранить в файле паспорта: «\u2011» на «-», «\u2212» "
       u"на «-», «\u2012» на «-», «\u2010» на «-»."},
      {"signs keep what they mean", "descr1", Arrival::kPasted, u"",
       u"размер 2×3 м, 8÷2, a≤b≥c, A→B", u"размер 2x3 м, 8:2, a<=b>=c, A->B",
       u"Заменены символы, которые нельзя сохранить в файле паспорта: «×» на «x», «÷» на «:», «≤» "
       u"на «<=», «≥» на «>=», «→» на «->»."},
      {"fractions are n/m, apart from a number before them", "Title", Arrival::kPasted, u"",
       u"1½ и ¾ листа", u"1 1/2 и 3/4 листа",
       u"Заменены символы, которые нельзя сохранить в файле паспорта: «½» на «1/2», «¾» на "
       u"«3/4»."},
      {"a power follows a caret, one for a run; a subscript is a plain digit", "techno",
       Arrival::kPasted, u"", u"10² см², 10⁻³ м, H₂O", u"10^2 см^2, 10^-3 м, H2O",
       u"Заменены символы, которые нельзя сохранить в файле паспорта: «²» на «^2», «⁻» на «^-», "
       u"«³» на «^3», «₂» на «2»."},
      {"Latin letters with marks keep their base letter", "c1f", Arrival::kPasted, u"",
       u"Café Müller, Straße, Łódź, Æsop", u"Cafe Muller, Strasse, Lodz, AEsop",
       u"Заменены символы, которые нельзя сохранить в файле паспорта: латинская буква «é» на "
       u"«e», «ü» на «u», «ß» на «ss», «Ł» на «L», латинская буква «ó» на «o», «ź» на «z», «Æ» "
       u"на «AE»."},
      {"the rouble sign is written out", "Title", Arrival::kPasted, u"", u"цена 1 500 ₽",
       u"цена 1 500 руб.",
       u"Заменён символ, который нельзя сохранить в файле паспорта: "
       u"«₽» "
       u"на "
       u"«руб.»."},
      {"special spaces become the code page's", "techno", Arrival::kPasted, u"",
       u"10\u202F000\u2007МБ\u2009ОЗУ\u200Aи", u"10\u00A0000\u00A0МБ ОЗУ и",
       u"Заменены символы, которые нельзя сохранить в файле паспорта: неразрывный пробел особой "
       u"ширины (U+202F) на неразрывный пробел, неразрывный пробел особой ширины (U+2007) на "
       u"неразрывный пробел, пробел особой ширины (U+2009) на пробел, пробел особой ширины "
       u"(U+200A) на пробел."},
      {"invisible format characters are left out and named", "Title", Arrival::kPasted, u"",
       u"\u200BСол\uFEFFнце\u200E\u200B", u"Солнце",
       u"Не вставлены символы, которые нельзя сохранить в файле паспорта: невидимый пробел "
       u"(U+200B), невидимый пробел (U+FEFF), невидимый знак направления текста (U+200E)."},
      {"an emoji is named once, with its joiners and selectors", "schname", Arrival::kPasted,
       u"Школа", u" 漢 \U0001F468\u200D\U0001F469\u200D\U0001F467 漢 \u2764\uFE0F", u"Школа    ",
       u"Не вставлены символы, которые нельзя сохранить в файле паспорта: «漢», эмодзи "
       u"«\U0001F468\u200D\U0001F469\u200D\U0001F467», эмодзи «\u2764\uFE0F»."},
      {"each sentence of the note is a line of its own", "Title", Arrival::kPasted, u"",
       u"a\u200B\nb½", u"a b1/2",
       u"Заменён символ, который нельзя сохранить в файле паспорта: «½» на «1/2».\nНе вставлен "
       u"символ, который нельзя сохранить в файле паспорта: невидимый пробел (U+200B).\nСтроки "
       u"соединены в одну через пробел: поле однострочное."},
      {"a stress mark on a letter the code page lacks is left out", "c1f", Arrival::kPasted, u"",
       u"за\u0301мок", u"замок",
       u"Не вставлен символ, который нельзя сохранить в файле паспорта: знак ударения."},
      {"a decomposed letter is composed", "schname", Arrival::kPasted, u"", u"е\u0308лка", u"ёлка",
       u""},
      {"a memo's own line separator becomes its line break", "descr2", Arrival::kPasted, u"",
       u"а\u2028б", u"а\r\nб",
       u"Заменён символ, который нельзя сохранить в файле паспорта: знак новой строки (U+2028) "
       u"на перевод строки."},
      {"a mark pasted into a memo completes the letter before it", "descr1", Arrival::kPasted,
       u"Ле", u"\u0308", u"Лё", u""},
      {"a typed character the file cannot hold is refused", "Title", Arrival::kTyped, u"ёж", u"漢",
       u"ёж", u"Не введён символ, который нельзя сохранить в файле паспорта: «漢»."},
      {"a typed invisible one is named", "indf", Arrival::kTyped, u"", u"\u200B", u"",
       u"Не введён символ, который нельзя сохранить в файле паспорта: невидимый пробел (U+200B)."},
      {"a typed look-alike is refused too", "ID", Arrival::kTyped, u"55", u"\u2212", u"55",
       u"Не введён символ, который нельзя сохранить в файле паспорта: «\u2212»."},
      {"a typed Kelvin sign is refused", "Title", Arrival::kTyped, u"300 ", u"\u212A", u"300 ",
       u"Не введён символ, который нельзя сохранить в файле паспорта: «\u212A» (U+212A)."},
      {"a pasted Kelvin sign is the letter", "Title", Arrival::kPasted, u"300 ", u"\u212A",
       u"300 K",
       u"Заменён символ, который нельзя сохранить в файле паспорта: «\u212A» (U+212A) на «K»."},
      {"a typed mark completes the letter before it", "indi", Arrival::kTyped, u"Сергеи", u"\u0306",
       u"Сергей", u""},
      {"a typed mark in a memo completes its letter", "coldescr", Arrival::kTyped, u"Ле", u"\u0308",
       u"Лё", u""},
      {"an input method's mark completes the letter before it", "descr2", Arrival::kInputMethod,
       u"Ле", u"\u0308", u"Лё", u""},
      {"an input method's mark in a single-line box too", "Title", Arrival::kInputMethod, u"Сергеи",
       u"\u0306", u"Сергей", u""},
      {"a mark typed over a selection joins nothing", "indi", Arrival::kTyped, u"Сергеи", u"\u0306",
       u"Сергеи",
       u"Не введён символ, который нельзя сохранить в файле паспорта: знак при букве (U+0306).", 1},
      {"a mark typed over a selection in a memo joins nothing", "coldescr", Arrival::kTyped, u"Лед",
       u"\u0308", u"Лед",
       u"Не введён символ, который нельзя сохранить в файле паспорта: знак при букве (U+0308).", 1},
      {"what assistive technology writes is held to the paste's policy", "tchjob",
       Arrival::kAssistive, u"старое", u"учитель\u00A0ИЗО\u200B 2×2", u"учитель\u00A0ИЗО 2x2",
       u"Заменён символ, который нельзя сохранить в файле паспорта: «×» на «x».\nНе вставлен "
       u"символ, который нельзя сохранить в файле паспорта: невидимый пробел (U+200B)."},
      {"a text the file holds goes in untouched", "coldescr", Arrival::kPasted, u"",
       u"«Ёлка» — 5 €\tи №\r\n", u"«Ёлка» — 5 €\tи №\r\n", u""},
  };
  return cases;
}

}  // namespace input_cases

#endif  // WINDOW_INPUT_CASES_H_
