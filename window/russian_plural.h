// Russian nouns after a number take one of three forms: «1 символ»,
// «2 символа», «5 символов». Every text of the program that counts something
// chooses its form here, so that the rule is written once.
#ifndef WINDOW_RUSSIAN_PLURAL_H_
#define WINDOW_RUSSIAN_PLURAL_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace russian {

/// The three forms of a noun after a number: for 1 (and 21, 101 …), for 2–4
/// (and 22–24 …), and for 0, 5–20 (and 25–30, 111–114 …).
struct NounForms {
  std::u16string_view one;   // символ
  std::u16string_view few;   // символа
  std::u16string_view many;  // символов
};

/// The form that follows `count`: the last two digits decide, 11–14 take the
/// form of many.
std::u16string_view FormFor(std::uint64_t count, const NounForms& forms);

/// `count` in digits, a no-break space, and the noun in its form («21 символ»);
/// the no-break space keeps a number and its noun on one line.
std::u16string Counted(std::uint64_t count, const NounForms& forms);

}  // namespace russian

#endif  // WINDOW_RUSSIAN_PLURAL_H_
