#include "passport/test_support.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <algorithm>

#include <fstream>
#include <iterator>
#include <optional>
#include <random>

#include "passport/complete_example.h"
#include "passport/cp1251.h"
#include "passport/in_out_error.h"
#include "passport/passport_file.h"

namespace passport::testing {

std::string W(std::string_view utf8) {
  const std::optional<std::string> bytes = cp1251::FromUtf8(utf8);
  // A non-fatal failure: the caller goes on with an empty string.
  EXPECT_TRUE(bytes.has_value()) << utf8;
  return bytes.value_or("");
}

WorkPassport CompletePassport() { return CompleteExample(); }

namespace {

using P = WorkPassport;

// Every entry of the file as stored files have it, written out here from the
// format alone, apart from the list the writer is made from: these lines
// must come out byte for byte and in this order.
constexpr EntryRow kPinnedRows[] = {
    {"#v 1.0"},
    {"#Электронный паспорт работы ", &P::ID},
    {"Название работы:", &P::Title},
    {"Раздел1:", nullptr, &P::rsub1},
    {"Раздел2:", nullptr, &P::rsub2},
    {"Раздел3:", nullptr, &P::rsub3},
    {"Раздел4:", nullptr, &P::rsub4},
    {"Раздел5:", nullptr, &P::rsub5},
    {"Раздел6:", nullptr, &P::rsub6},
    {"Дополнительный раздел:", nullptr, &P::addsub},
    {"Описание работы:", &P::descr1},
    {"Порядок знакомства:", &P::descr2},
    {"Требования:", &P::techno},
    {"Контактный адрес:", &P::pubaddress},
    {"Контактный e-mail:", &P::pubemail},
    {"Контактный телефон:", &P::pubphone},
    {"Индивидуальная:", nullptr, &P::rind},
    {"Коллективная:", nullptr, &P::rcol},
    {"Фамилия автора:", &P::indf},
    {"Имя автора:", &P::indi},
    {"Класс автора:", &P::indc},
    {"Название коллектива:", &P::colname},
    {"Описание коллектива:", &P::coldescr},
    {"Фамилия автора 1:", &P::c1f},
    {"Имя автора 1:", &P::c1i},
    {"Класс автора 1:", &P::c1c},
    {"Фамилия автора 2:", &P::c2f},
    {"Имя автора 2:", &P::c2i},
    {"Класс автора 2:", &P::c2c},
    {"Фамилия автора 3:", &P::c3f},
    {"Имя автора 3:", &P::c3i},
    {"Класс автора 3:", &P::c3c},
    {"Фамилия автора 4:", &P::c4f},
    {"Имя автора 4:", &P::c4i},
    {"Класс автора 4:", &P::c4c},
    {"Фамилия автора 5:", &P::c5f},
    {"Имя автора 5:", &P::c5i},
    {"Класс автора 5:", &P::c5c},
    {"Фамилия автора 6:", &P::c6f},
    {"Имя автора 6:", &P::c6i},
    {"Класс автора 6:", &P::c6c},
    {"Фамилия педагога:", &P::tchf},
    {"Имя педагога:", &P::tchi},
    {"Отчество педагога:", &P::tcho},
    {"Должность педагога:", &P::tchjob},
    {"Почтовый индекс педагога:", &P::tchindex},
    {"Почтовый адрес педагога:", &P::tchaddress},
    {"Телефон педагога:", &P::tchphone},
    {"E-mail педагога:", &P::tchemail},
    {"Название образовательного учреждения:", &P::schname},
    {"Фамилия, имя, отчество директора:", &P::schdir},
    {"Почтовый индекс образовательного учреждения:", &P::schindex},
    {"Почтовый адрес образовательного учреждения:", &P::schaddress},
    {"Телефон образовательного учреждения:", &P::schphone},
    {"E-mail образовательного учреждения:", &P::schemail},
};

// Section 7, the one field that has no line: a line of its own would be a
// change of the format, not a field added since.
constexpr bool P::*kPinnedWithoutLine[] = {&P::rsub7};

constexpr EntryRow Listed(const char* label, std::string P::*text) { return {label, text}; }
constexpr EntryRow Listed(const char* label, bool P::*flag) { return {label, nullptr, flag}; }

// The fields as the list gives them, in its order; made before any test's
// table, which may read the file's rows as the tests are registered.
constexpr EntryRow kListedRows[] = {
#define PASSPORT_FIELD(name, kind, label) Listed(label, &P::name),
#include "passport/fields.def"
#undef PASSPORT_FIELD
};

bool SameField(const EntryRow& a, const EntryRow& b) {
  return a.text == b.text && a.flag == b.flag;
}

// The pinned entries in their order, and each field of the list that the
// pin lacks (one added since) under the label the list gives it, right
// after the pinned entry of the nearest field before it in the list: a new
// field is held to its place, and moves none of the pinned lines.
std::vector<EntryRow> MakeEntryRows() {
  std::vector<EntryRow> rows(std::begin(kPinnedRows), std::end(kPinnedRows));
  std::size_t after = 0;  // The version line.
  for (const EntryRow& field : kListedRows) {
    const auto pinned = std::find_if(rows.begin(), rows.end(), [&](const EntryRow& row) {
      return IsPinned(row) && SameField(row, field);
    });
    const bool without_line =
        std::find(std::begin(kPinnedWithoutLine), std::end(kPinnedWithoutLine), field.flag) !=
        std::end(kPinnedWithoutLine);
    if (pinned != rows.end()) {
      after = static_cast<std::size_t>(pinned - rows.begin());
    } else if (!without_line && *field.label != '\0') {
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(++after), field);
    }
  }
  return rows;
}

}  // namespace

bool IsPinned(const EntryRow& row) {
  return std::any_of(std::begin(kPinnedRows), std::end(kPinnedRows),
                     [&](const EntryRow& pinned) { return SameField(pinned, row); });
}

std::span<const EntryRow> EntryRows() {
  static const std::vector<EntryRow> rows = MakeEntryRows();
  return rows;
}

std::vector<std::string> LinesByRows(const WorkPassport& p) {
  std::vector<std::string> lines;
  for (const EntryRow& row : EntryRows()) {
    std::string line = W(row.label);
    if (row.text != nullptr) line += p.*row.text;
    if (row.flag != nullptr) line += p.*row.flag ? "TRUE" : "FALSE";
    lines.push_back(line);
  }
  return lines;
}

WorkPassport MinimalPassport() {
  WorkPassport p;
  p.ID = "550000";
  return p;
}

std::string MinimalFile() {
  std::string file;
  for (const std::string& line : LinesByRows(MinimalPassport())) file += line + "\r\n";
  return file;
}

// Exceptions of other types pass through to the test.
std::optional<int> WriteAndCatch(const WorkPassport& passport, FileLayer& layer) {
  try {
    WritePassportFile(passport, layer);
  } catch (const EInOutError& error) {
    return error.code();
  }
  return std::nullopt;
}

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps CR LF as two bytes on Windows.
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  ASSERT_TRUE(out.good()) << path;
}

int OpenHandleCount() {
#ifdef _WIN32
  DWORD count = 0;
  EXPECT_TRUE(::GetProcessHandleCount(::GetCurrentProcess(), &count));
  return static_cast<int>(count);
#else
  // The listing's own descriptor is counted each time alike.
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
#endif
}

std::vector<std::string> DirectoryNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order; sorting makes the result comparable with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

void TempDirTest::SetUp() {
  previous_ = std::filesystem::current_path();
  std::random_device random;
  for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
    const auto candidate =
        std::filesystem::temp_directory_path() / ("passport-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) dir_ = candidate;
  }
  ASSERT_FALSE(dir_.empty());
  std::filesystem::current_path(dir_);
  // As the program does at its start: the saves go into this folder.
  RememberStartDirectory();
}

void TempDirTest::TearDown() {
  std::filesystem::current_path(previous_);
  RememberStartDirectory();
  std::error_code ignored;
  // Tests make files read-only; give them back before removing.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(dir_, ignored);
}

}  // namespace passport::testing
