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

#include "passport/cp1251.h"
#include "passport/in_out_error.h"
#include "passport/passport_file.h"

namespace passport::testing {

std::string W(std::string_view utf8) {
  const std::optional<std::string> bytes = cp1251::FromUtf8(utf8);
  EXPECT_TRUE(bytes.has_value()) << utf8;
  return bytes.value_or("");
}

WorkPassport CompletePassport() {
  WorkPassport p;
  p.ID = "550000";
  p.Title = W("Солнечные часы");
  p.rsub3 = true;
  p.descr1 = W("Модель солнечных часов из фанеры.\r\nПоказывает местное время.");
  p.descr2 = W("Осмотреть модель на стенде.");
  p.pubemail = "sun@example.org";
  p.rind = true;
  p.indf = W("Иванов");
  p.indi = W("Пётр");
  p.indc = "7";
  p.tchf = W("Смирнова");
  p.tchi = W("Анна");
  p.tcho = W("Сергеевна");
  p.tchjob = W("учитель физики");
  p.tchindex = "123456";
  p.tchaddress = W("г. Город, ул. Школьная, 1");
  p.schname = W("Средняя школа № 1");
  p.schdir = W("Петров Иван Иванович");
  p.schindex = "123456";
  p.schaddress = W("г. Город, ул. Школьная, 1");
  return p;
}

std::optional<int> WriteAndCatch(const WorkPassport& passport, FileLayer& layer) {
  try {
    WritePassportFile(passport, layer);
  } catch (const EInOutError& error) {
    return error.code();
  }
  return std::nullopt;
}

std::string ReadFile(const std::filesystem::path& path) {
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
