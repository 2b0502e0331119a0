// What a screen reader must hear for a sample of the boxes, for the choices
// and for the tabs, written out on its own rather than taken from the
// description: the description's test and both windows' tests are held to
// it, so that a table that put the names in the wrong place could not pass.
#ifndef WINDOW_ACCESSIBLE_CASES_H_
#define WINDOW_ACCESSIBLE_CASES_H_

#include <string_view>
#include <vector>

namespace accessible_cases {

/// The name and the description of control |box|.
struct Spoken {
  std::string_view box;
  std::u16string_view name;
  std::u16string_view description;
};

inline const std::vector<Spoken>& SpokenBoxes() {
  static constexpr std::u16string_view kPublic =
      u"Заполните хотя бы одно из трёх полей: почтовый адрес, e-mail или телефон.";
  static constexpr std::u16string_view kRequired = u"Обязательное поле.";
  static const std::vector<Spoken> spoken = {
      {"pubaddress", u"Почтовый адрес (публичная контактная информация)", kPublic},
      {"pubemail", u"E-mail (публичная контактная информация)", kPublic},
      {"pubphone", u"Телефон с кодом населённого пункта (публичная контактная информация)",
       kPublic},
      {"indf", u"Фамилия автора", u"Обязательное поле, если работа индивидуальная."},
      {"c1f", u"Фамилия участника 1", u"Заполните, если в коллективе есть такой участник."},
      {"c4i", u"Имя участника 4", u"Заполните, если в коллективе есть такой участник."},
      {"tchf", u"Фамилия педагога-руководителя", kRequired},
      {"tchi", u"Имя педагога-руководителя", kRequired},
      {"tcho", u"Отчество педагога-руководителя", kRequired},
      {"tchjob", u"Должность педагога-руководителя", kRequired},
      {"tchindex", u"Почтовый индекс педагога-руководителя", kRequired},
      {"tchaddress", u"Почтовый адрес педагога-руководителя", kRequired},
      {"tchphone", u"Контактный телефон педагога-руководителя (с кодом населённого пункта)", u""},
      {"tchemail", u"E-mail педагога-руководителя", u""},
      {"schindex", u"Почтовый индекс учреждения", kRequired},
      {"schaddress", u"Почтовый адрес учреждения", kRequired},
      {"schphone", u"Телефон учреждения (с кодом населённого пункта)", u""},
      {"schemail", u"E-mail учреждения", u""},
  };
  return spoken;
}

/// The radio buttons and the check box, named by their captions: what each
/// tells of the choice it belongs to.
inline const std::vector<Spoken>& SpokenChoices() {
  static constexpr std::u16string_view kSection = u"Выберите один из разделов 1–7.";
  static constexpr std::u16string_view kKind =
      u"Выберите, индивидуальная это работа или коллективная.";
  static const std::vector<Spoken> spoken = {
      {"rsub1", u"1. Научно-исследовательские работы", kSection},
      {"rsub7", u"7. Краеведение", kSection},
      // Ticked alone it leaves the passport without a section.
      {"addsub", u"8. В помощь учителю",
       u"Дополнительный раздел: его можно отметить вместе с одним из разделов 1–7, "
       u"но не вместо него."},
      {"rind", u"Индивидуальная", kKind},
      {"rcol", u"Коллективная", kKind},
  };
  return spoken;
}

/// The tabs of the page control in their order: a tab shows only «Часть N»,
/// so it tells its page's heading.
inline const std::vector<Spoken>& SpokenTabs() {
  static const std::vector<Spoken> spoken = {
      {"TabSheet1", u"Часть 1", u"Часть 1. Информация о работе"},
      {"TabSheet2", u"Часть 2", u"Часть 2. Информация об авторстве работы"},
      {"TabSheet3", u"Часть 3", u"Часть 3. Информация о руководителе (педагоге)"},
      {"TabSheet4", u"Часть 4", u"Часть 4. Информация об учреждении, в котором выполнена работа"},
  };
  return spoken;
}

}  // namespace accessible_cases

#endif  // WINDOW_ACCESSIBLE_CASES_H_
