// Checks the shape of ValidatePassport's error text on records built from
// arbitrary bytes: the first two bytes give the ten flags, one bit each, in
// the order of the record's table; the rest, split at NUL bytes, gives the
// texts in the same order (texts past the end of the data stay empty).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "passport/cp1251.h"
#include "passport/validation.h"
#include "passport/work_passport.h"

namespace {

using passport::WorkPassport;

// The messages as the checks run, steps 1 to 18 with 8a to 8d, in UTF-8: the
// fuzzer's own copy, turned into Windows-1251 by the codec at start-up.
constexpr std::array<const char*, 21> kMessagesUtf8 = {
    "Не указан индентификатор работы",
    "Неверный идентификатор работы",
    "Не задано название работы",
    "Не выбран ни один из разделов",
    "Не заполнено поле <Краткое описание работы>",
    "Не заполнено поле <Порядок знакомства с работой>",
    "Не заполнено ни одно из полей раздела <Публичная контактная информация>",
    "Не указана фамилия индивидуального автора",
    "Не указано имя индивидуального автора",
    "Не указано название авторского коллектива",
    "Не указан тип работы: индивидуальная или коллективная",
    "Не указана фамилия педагога-руководителя",
    "Не указано имя педагога-руководителя",
    "Не указано отчество педагога-руководителя",
    "Не указана должность педагога-руководителя",
    "Не указан почтовый индекс педагога-руководителя",
    "Не указан почтовый адрес педагога-руководителя",
    "Не указано название образовательного учреждения",
    "Не указаны фамилия, имя и отчество руководителя образовательного учреждения",
    "Не указан почтовый индекс образовательного учреждения",
    "Не указан почтовый адрес образовательного учреждения",
};
enum Check : std::size_t {
  kIdMissing,
  kIdWrong,
  kTitle,
  kSection,
  kDescr1,
  kDescr2,
  kPublicContact,
  kIndividualSurname,
  kIndividualName,
  kCollectiveName,
  kAuthorKind,
  kTeacherSurname,  // Steps 9 to 18 follow in a run.
  kCheckCount = kMessagesUtf8.size(),
};

const std::vector<std::string>& Messages() {
  static const std::vector<std::string> messages = [] {
    std::vector<std::string> converted;
    for (const char* utf8 : kMessagesUtf8) {
      const std::optional<std::string> bytes = passport::cp1251::FromUtf8(utf8);
      if (!bytes) {
        std::fprintf(stderr, "message not in Windows-1251: %s\n", utf8);
        std::abort();
      }
      converted.push_back(*bytes);
    }
    return converted;
  }();
  return messages;
}

[[noreturn]] void Fail(const char* what, const std::string& errors) {
  std::fprintf(stderr, "%s; error text (%zu bytes):\n", what, errors.size());
  for (const char c : errors) std::fputc(c == '\r' ? '\n' : c, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

WorkPassport Build(std::string_view data) {
  WorkPassport p;
  unsigned flag_bits = 0;
  for (std::size_t i = 0; i < 2 && !data.empty(); ++i) {
    flag_bits |= static_cast<unsigned>(static_cast<unsigned char>(data.front())) << (8 * i);
    data.remove_prefix(1);
  }
  unsigned flag = 0;
  bool texts_left = !data.empty();
  for (const passport::FieldInfo& field : passport::kFields) {
    if (field.kind == passport::FieldKind::kFlag) {
      p.*field.flag = (flag_bits >> flag++) & 1u;
      continue;
    }
    if (!texts_left) continue;
    const std::size_t end = data.find('\0');
    p.*field.text = std::string(data.substr(0, end));
    if (end == std::string_view::npos) {
      texts_left = false;
    } else {
      data.remove_prefix(end + 1);
    }
  }
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WorkPassport p = Build(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string errors = passport::ValidatePassport(p);

  if (errors != passport::ValidatePassport(p)) Fail("a second call differs", errors);
  if (!errors.empty() && errors.front() != '\r') Fail("does not begin with CR", errors);

  // Which checks failed, by their position in the table of messages.
  std::array<bool, kCheckCount> failed = {};
  std::size_t count = 0;
  std::size_t previous = kCheckCount;
  std::size_t start = 1;
  while (start <= errors.size() && !errors.empty()) {
    std::size_t end = errors.find('\r', start);
    if (end == std::string::npos) end = errors.size();
    const std::string_view message = std::string_view(errors).substr(start, end - start);
    std::size_t index = 0;
    while (index < kCheckCount && Messages()[index] != message) ++index;
    if (index == kCheckCount) Fail("holds an unknown message", errors);
    if (previous != kCheckCount && index <= previous) Fail("messages out of order", errors);
    failed[index] = true;
    previous = index;
    ++count;
    start = end + 1;
  }
  if (count > 18) Fail("more than 18 messages", errors);
  if (failed[kIdMissing] && failed[kIdWrong]) Fail("both identifier messages", errors);

  // Exactly one author branch, chosen by the flags alone, rind first.
  const bool individual_messages = failed[kIndividualSurname] || failed[kIndividualName];
  if (p.rind && (failed[kCollectiveName] || failed[kAuthorKind])) {
    Fail("individual work judged by another branch", errors);
  }
  if (!p.rind && p.rcol && (individual_messages || failed[kAuthorKind])) {
    Fail("collective work judged by another branch", errors);
  }
  if (!p.rind && !p.rcol &&
      (individual_messages || failed[kCollectiveName] || !failed[kAuthorKind])) {
    Fail("work of no kind judged by another branch", errors);
  }

  // Each check against its own condition, read from the table of checks.
  const std::array<const std::string*, 10> teacher_and_school = {
      &p.tchf,       &p.tchi,    &p.tcho,   &p.tchjob,   &p.tchindex,
      &p.tchaddress, &p.schname, &p.schdir, &p.schindex, &p.schaddress,
  };
  std::array<bool, kCheckCount> expected = {};
  expected[kIdMissing] = p.ID.empty();
  expected[kIdWrong] = !p.ID.empty() && !passport::IsValidWorkId(p.ID);
  expected[kTitle] = p.Title.empty();
  expected[kSection] =
      !p.rsub1 && !p.rsub2 && !p.rsub3 && !p.rsub4 && !p.rsub5 && !p.rsub6 && !p.rsub7;
  expected[kDescr1] = p.descr1.empty();
  expected[kDescr2] = p.descr2.empty();
  expected[kPublicContact] = p.pubaddress.empty() && p.pubemail.empty() && p.pubphone.empty();
  expected[kIndividualSurname] = p.rind && p.indf.empty();
  expected[kIndividualName] = p.rind && p.indi.empty();
  expected[kCollectiveName] = !p.rind && p.rcol && p.colname.empty();
  expected[kAuthorKind] = !p.rind && !p.rcol;
  for (std::size_t i = 0; i < teacher_and_school.size(); ++i) {
    expected[kTeacherSurname + i] = teacher_and_school[i]->empty();
  }
  if (failed != expected) Fail("a check gave the wrong verdict", errors);
  return 0;
}
