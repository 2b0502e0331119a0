// The complete passport that the tests of the library and of both windows
// use: every mandatory field of an individual work of section 3, written
// once, with the page each control is on, so that a window's test can type
// it in and every test expects the same record.
#ifndef PASSPORT_COMPLETE_EXAMPLE_H_
#define PASSPORT_COMPLETE_EXAMPLE_H_

#include <string>

#include "passport/cp1251.h"
#include "passport/work_passport.h"

namespace passport {

/// One value of the example: the text |utf8| of field |field|, a "\n" in it
/// being a line break (the Enter key), or, where |utf8| is null, the flag
/// set (a click on its control); the field's control is on page |page| from
/// 0, or above the pages where it is -1.
struct ExampleValue {
  int page;
  const char* field;
  const char* utf8;
};

inline constexpr ExampleValue kCompleteExample[] = {
    {-1, "ID", "550000"},
    {0, "Title", "Солнечные часы"},
    {0, "rsub3", nullptr},
    {0, "descr1", "ab\nc"},
    {0, "descr2", "Осмотреть модель"},
    {0, "pubemail", "sun@example.org"},
    {1, "rind", nullptr},
    {1, "indf", "Иванов"},
    {1, "indi", "Пётр"},
    {2, "tchf", "Смирнова"},
    {2, "tchi", "Анна"},
    {2, "tcho", "Сергеевна"},
    {2, "tchjob", "учитель"},
    {2, "tchindex", "123456"},
    {2, "tchaddress", "ул. Школьная, 1"},
    {3, "schname", "Школа № 1"},
    {3, "schdir", "Петров Иван Иванович"},
    {3, "schindex", "123456"},
    {3, "schaddress", "ул. Школьная, 1"},
};

/// The record of the example: its texts in Windows-1251, a line break as
/// CR LF, every other field empty or false.
inline WorkPassport CompleteExample() {
  WorkPassport p;
  for (const ExampleValue& value : kCompleteExample) {
    const FieldInfo& field = *FindField(value.field);
    if (value.utf8 == nullptr) {
      p.*field.flag = true;
      continue;
    }
    std::string utf8;
    for (const char* c = value.utf8; *c != '\0'; ++c) {
      utf8 += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
    }
    p.*field.text = cp1251::FromUtf8(utf8).value();
  }
  return p;
}

}  // namespace passport

#endif  // PASSPORT_COMPLETE_EXAMPLE_H_
