#include "passport/save_command.h"

#include "passport/cp1251.h"
#include "passport/passport_file.h"
#include "passport/validation.h"

namespace passport {

using cp1251::literals::operator""_cp1251;

WorkPassport TakeSnapshot(WindowOperations& window) {
  WorkPassport passport;
  for (const FieldInfo& field : kFields) {
    if (field.kind == FieldKind::kFlag) {
      passport.*field.flag = window.ReadChecked(field.name);
    } else {
      passport.*field.text = window.ReadText(field.name);
    }
  }
  return passport;
}

void Button1Click(WindowOperations& window) { Button1Click(window, SystemFileLayer()); }

void Button1Click(WindowOperations& window, FileLayer& layer) {
  // One snapshot serves the checks, the file name, the file and the result
  // box, so all four see the same identifier.
  const WorkPassport passport = TakeSnapshot(window);
  const std::string errors = ValidatePassport(passport);
  if (!errors.empty()) {
    window.ShowMessageBox(errors, "Ошибка: не заполнено одно из обязательных полей"_cp1251,
                          kMbIconError);
    return;
  }
  WritePassportFile(passport, layer);
  // Named first: clang 14 crashes on a std::string variable initialised
  // straight from a _cp1251 literal.
  constexpr std::string_view kSavedIn = "Электронный паспорт работы сохранен в файле "_cp1251;
  std::string result(kSavedIn);
  result += passport.ID;
  result += ".txt";
  window.ShowMessageBox(result, "Результат сохранения электронного паспорта работы"_cp1251,
                        kMbIconInformation);
}

}  // namespace passport
