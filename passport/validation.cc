/*
 * Decides whether a record may be saved by collecting a message for each failed check; an empty
 * result is the permission. The identifier text goes through ParseInt32 and then a range test,
 * while the other checks look at emptiness and at flags. The functions keep no state between calls
 * and report bad input through their return values.
 */
#include "passport/validation.h"

#include "passport/cp1251.h"

namespace passport {
namespace {

using cp1251::literals::operator""_cp1251;

std::optional<std::uint32_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  // A lone "0" must stay decimal, hence the look at the next character before a two-character
  // prefix is taken.
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Nothing is left after blanks, sign or prefix, as in "", "+" or "0x"; the loops below would
  // return 0 for these.
  if (i == text.size()) return std::nullopt;

  if (hex) {
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
      const std::optional<std::uint32_t> digit = HexDigit(text[i]);
      // Above 0x0FFFFFFF the top four bits are in use and another digit would push them out.
      // Leading zeros leave value at 0, so the number of digits is not limited.
      if (!digit || value > 0x0FFFFFFFu) return std::nullopt;
      value = value * 16 + *digit;
    }
    // The 32 bits are the number, read as two's complement; a minus sign
    // negates them without an overflow test.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
  }

  std::uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // 214748364 is 2147483647 / 10 rounded down, so the next step gives at most 2147483649, which
    // still fits 32 unsigned bits. "2147483648" therefore gets through the loop and is judged
    // below, where the sign decides.
    if (c < '0' || c > '9' || value > 214748364u) return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (negative) {
    if (value > 2147483648u) return std::nullopt;
    // Unsigned subtraction also handles 2147483648, which has no positive int32_t but whose
    // negative is INT32_MIN.
    return static_cast<std::int32_t>(0u - value);
  }
  if (value > 2147483647u) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

bool IsValidWorkId(std::string_view text) {
  const std::optional<std::int32_t> value = ParseInt32(text);
  // The number counts, not the spelling: "$86470" and "+550000" both pass as 550000.
  return value && *value >= 550000 && *value <= 559999;
}

std::string ValidatePassport(const WorkPassport& p) {
  std::string errors;
  // The CR goes in front, so the text starts with one and counting CRs counts the failed checks.
  const auto fail = [&errors](std::string_view message) {
    errors.push_back('\r');
    errors.append(message);
  };

  if (p.ID.empty()) {
    // "индентификатор" stays misspelt: it is the message as this program has
    // always shown it, and a corrected one would be another text to anyone
    // who compares or quotes it.
    fail("Не указан индентификатор работы"_cp1251);
  } else if (!IsValidWorkId(p.ID)) {
    fail("Неверный идентификатор работы"_cp1251);
  }
  if (p.Title.empty()) fail("Не задано название работы"_cp1251);
  // addsub is not among these flags and does not count as a section.
  if (!(p.rsub1 || p.rsub2 || p.rsub3 || p.rsub4 || p.rsub5 || p.rsub6 || p.rsub7)) {
    fail("Не выбран ни один из разделов"_cp1251);
  }
  if (p.descr1.empty()) fail("Не заполнено поле <Краткое описание работы>"_cp1251);
  if (p.descr2.empty()) fail("Не заполнено поле <Порядок знакомства с работой>"_cp1251);
  if (p.pubaddress.empty() && p.pubemail.empty() && p.pubphone.empty()) {
    fail("Не заполнено ни одно из полей раздела <Публичная контактная информация>"_cp1251);
  }
  // The flags alone choose the branch, individual first: a record with both
  // set is judged as individual.
  if (p.rind) {
    if (p.indf.empty()) fail("Не указана фамилия индивидуального автора"_cp1251);
    if (p.indi.empty()) fail("Не указано имя индивидуального автора"_cp1251);
  } else if (p.rcol) {
    if (p.colname.empty()) fail("Не указано название авторского коллектива"_cp1251);
  } else {
    fail("Не указан тип работы: индивидуальная или коллективная"_cp1251);
  }
  // From here on the checks apply to individual and collective works alike.
  if (p.tchf.empty()) fail("Не указана фамилия педагога-руководителя"_cp1251);
  if (p.tchi.empty()) fail("Не указано имя педагога-руководителя"_cp1251);
  if (p.tcho.empty()) fail("Не указано отчество педагога-руководителя"_cp1251);
  if (p.tchjob.empty()) fail("Не указана должность педагога-руководителя"_cp1251);
  if (p.tchindex.empty()) fail("Не указан почтовый индекс педагога-руководителя"_cp1251);
  if (p.tchaddress.empty()) fail("Не указан почтовый адрес педагога-руководителя"_cp1251);
  if (p.schname.empty()) fail("Не указано название образовательного учреждения"_cp1251);
  if (p.schdir.empty()) {
    fail("Не указаны фамилия, имя и отчество руководителя образовательного учреждения"_cp1251);
  }
  if (p.schindex.empty()) fail("Не указан почтовый индекс образовательного учреждения"_cp1251);
  if (p.schaddress.empty()) fail("Не указан почтовый адрес образовательного учреждения"_cp1251);
  return errors;
}

}  // namespace passport
