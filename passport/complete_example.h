// The complete passport that the tests of the library and of both windows
// use: every mandatory field of an individual work of section 3, written
// once, so that a window's test can type it in and every test expects the
// same record. A field it leaves out (every optional one but a few) is
// typed nothing and written empty.
#ifndef PASSPORT_COMPLETE_EXAMPLE_H_
#define PASSPORT_COMPLETE_EXAMPLE_H_

#include <string>

#include "passport/cp1251.h"
#include "passport/work_passport.h"

namespace passport {

/// One value of the example: the text |utf8| of field |field|, a "\n" in it
/// being a line break (the Enter key), or, where |utf8| is null, the flag
/// set (a click on its control). Where each control is, the window's
/// description says.
struct ExampleValue {
  const char* field;
  const char* utf8;
};

inline constexpr ExampleValue kCompleteExample[] = {
    {"ID", "550000"},
    {"Title", "Солнечные часы"},
    {"rsub3", nullptr},
    {"descr1", "ab\nc"},
    {"descr2", "Осмотреть модель"},
    {"pubemail", "sun@example.org"},
    {"rind", nullptr},
    {"indf", "Иванов"},
    {"indi", "Пётр"},
    {"tchf", "Смирнова"},
    {"tchi", "Анна"},
    {"tcho", "Сергеевна"},
    {"tchjob", "учитель"},
    {"tchindex", "123456"},
    {"tchaddress", "ул. Школьная, 1"},
    {"schname", "Школа № 1"},
    {"schdir", "Петров Иван Иванович"},
    {"schindex", "123456"},
    {"schaddress", "ул. Школьная, 1"},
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
