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
  EXPECT_TRUE(bytes.has_value()) << utf8;
  return bytes.value_or("");
}

WorkPassport CompletePassport() { return CompleteExample(); }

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
}

void TempDirTest::TearDown() {
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  // Tests make files read-only; give them back before removing.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(dir_, ignored);
}

}  // namespace passport::testing
