// What a screen reader must hear for a sample of the boxes, written out on
// its own rather than taken from the description: the description's test and
// both windows' tests are held to it, so that a table that put the names in
// the wrong place could not pass.
#ifndef WINDOW_ACCESSIBLE_CASES_H_
#define WINDOW_ACCESSIBLE_CASES_H_

#include <string_view>
#include <vector>

namespace accessible_cases {

/// The name and the description of box |box|.
struct Spoken {
  std::string_view box;
  std::u16string_view name;
  std::u16string_view description;
};

inline const std::vector<Spoken>& SpokenBoxes() {
  static constexpr std::u16string_view kPublic =
      u"Обязательно заполнить хотя бы одно из трёх полей публичной контактной информации: "
      u"почтовый адрес, e-mail или телефон.";
  static constexpr std::u16string_view kRequired = u"Обязательное поле.";
  static const std::vector<Spoken> spoken = {
      {"pubaddress", u"Почтовый адрес (публичная контактная информация)", kPublic},
      {"pubemail", u"E-mail (публичная контактная информация)", kPublic},
      {"pubphone", u"Телефон (с кодом населенного пункта), публичная контактная информация",
       kPublic},
      {"indf", u"Фамилия автора", u"Обязательное поле, если работа индивидуальная."},
      {"c4i", u"Имя участника 4", u"Участник 4 коллектива авторов."},
      {"tchf", u"Фамилия руководителя", kRequired},
      {"tchi", u"Имя руководителя", kRequired},
      {"tcho", u"Отчество руководителя", kRequired},
      {"tchjob", u"Должность руководителя", kRequired},
      {"tchindex", u"Почтовый индекс руководителя", kRequired},
      {"tchaddress", u"Почтовый адрес руководителя", kRequired},
      {"tchphone", u"Контактный телефон (с кодом) руководителя", u""},
      {"tchemail", u"E-mail руководителя", u""},
      {"schindex", u"Почтовый индекс учреждения", kRequired},
      {"schaddress", u"Почтовый адрес учреждения", kRequired},
      {"schphone", u"Телефон (с кодом) учреждения", u""},
      {"schemail", u"E-mail учреждения", u""},
  };
  return spoken;
}

}  // namespace accessible_cases

#endif  // WINDOW_ACCESSIBLE_CASES_H_
