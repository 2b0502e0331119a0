// Helpers shared by the passport tests.
#ifndef PASSPORT_TEST_SUPPORT_H_
#define PASSPORT_TEST_SUPPORT_H_

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "passport/file_layer.h"
#include "passport/work_passport.h"

namespace passport::testing {

/// The UTF-8 text in Windows-1251; fails the test when it cannot be held.
std::string W(std::string_view utf8);

/// A passport that passes every check: the complete example
/// (passport/complete_example.h), an individual work of section 3.
WorkPassport CompletePassport();

/// One entry of the passport file as the format gives it: its label
/// (UTF-8) and the field whose value follows it, if any.
struct EntryRow {
  const char* label;
  std::string WorkPassport::*text = nullptr;
  bool WorkPassport::*flag = nullptr;
};

/// Every entry of the file in its order: those of the format written out
/// apart from the writer's list (the pin), and a field of the list that the
/// pin lacks at the list's place, under the list's label.
std::span<const EntryRow> EntryRows();

/// Whether |row| is one of the pinned entries, not a field added since.
bool IsPinned(const EntryRow& row);

/// The file's lines for |p| by those rows, each without its CR LF.
std::vector<std::string> LinesByRows(const WorkPassport& p);

/// The passport of the identifier 550000 alone.
WorkPassport MinimalPassport();

/// The file exactly as it must be for that passport.
std::string MinimalFile();

/// Writes the passport through |layer|; the code of the EInOutError it
/// raised, or nullopt when it wrote the file.
std::optional<int> WriteAndCatch(const WorkPassport& passport, FileLayer& layer);

/// The whole content of a file, or "<missing>" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

/// Writes |content| to |path|, replacing it.
void WriteFile(const std::filesystem::path& path, std::string_view content);

/// How many descriptors (on Windows: handles) the process holds open now.
int OpenHandleCount();

/// The names in |dir|, sorted.
std::vector<std::string> DirectoryNames(const std::filesystem::path& dir);

/// Runs each test in a fresh empty current directory, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path dir_;

 private:
  std::filesystem::path previous_;
};

}  // namespace passport::testing

#endif  // PASSPORT_TEST_SUPPORT_H_
