// The writer and this platform's file layer on the real file system: what the
// Windows layer and the POSIX layer must both give, case for case.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "passport/file_layer.h"
#include "passport/in_out_error.h"
#include "passport/passport_file.h"
#include "passport/test_support.h"

namespace passport {
namespace {

using testing::ReadFile;
using testing::W;
using testing::WriteAndCatch;
using testing::WriteFile;

// What the user does to a file by hand, and what another program does to it,
// in each platform's own way.
#ifdef _WIN32
void SetReadOnly(const char* name, bool read_only) {
  ASSERT_TRUE(
      ::SetFileAttributesA(name, read_only ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL));
}

// Another program with the file open for writing, sharing it with nobody.
class HeldForWriting {
 public:
  explicit HeldForWriting(const char* name)
      : handle_(::CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr)) {}
  HeldForWriting(const HeldForWriting&) = delete;
  HeldForWriting& operator=(const HeldForWriting&) = delete;
  ~HeldForWriting() {
    if (held()) ::CloseHandle(handle_);
  }
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};
#else
void SetReadOnly(const char* name, bool read_only) {
  ASSERT_EQ(::chmod(name, read_only ? 0444 : 0644), 0);
}

// Another copy of the program writing the file: it holds the layer's lock.
class HeldForWriting {
 public:
  explicit HeldForWriting(const char* name) : fd_(::open(name, O_WRONLY | O_CLOEXEC)) {
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  HeldForWriting(const HeldForWriting&) = delete;
  HeldForWriting& operator=(const HeldForWriting&) = delete;
  ~HeldForWriting() {
    if (held()) ::close(fd_);
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};
#endif

// Hands every call on to the system's layer and notes it.
class RecordingLayer : public FileLayer {
 public:
  OpenResult Create(const char* name) override {
    calls.push_back("create " + std::string(name));
    return SystemFileLayer().Create(name);
  }
  std::uint32_t Write(FileHandle file, const char* data, std::size_t size) override {
    calls.push_back("write " + std::to_string(size));
    handed.append(data, size);
    return SystemFileLayer().Write(file, data, size);
  }
  std::uint32_t Close(FileHandle file) override {
    calls.push_back("close");
    return SystemFileLayer().Close(file);
  }

  std::vector<std::string> calls;
  std::string handed;
};

WorkPassport Passport(std::string id = "550000") {
  WorkPassport p;
  p.ID = std::move(id);
  return p;
}

const std::vector<std::string> kNineWrites = {
    "create 550000.txt", "write 128", "write 128", "write 128", "write 128", "write 128",
    "write 128",         "write 128", "write 128", "write 111", "close"};

// The passport of the identifier alone, written as it must be.
void ExpectMinimalFileWritten(const RecordingLayer& layer) {
  EXPECT_EQ(layer.calls, kNineWrites);
  const std::string content = ReadFile("550000.txt");
  EXPECT_EQ(content, layer.handed);
  ASSERT_EQ(content.size(), 1135u);
  EXPECT_EQ(content.substr(0, 8), "\x23\x76\x20\x31\x2E\x30\x0D\x0A");
  const std::string last = W("\r\nE-mail образовательного учреждения:\r\n");
  EXPECT_EQ(content.substr(content.size() - last.size()), last);
}

enum class Obstacle { kNone, kReadOnly, kDirectory, kHeldForWriting };

struct SaveCase {
  const char* name;
  std::optional<std::string> before;  // 550000.txt before the save, if there is one.
  Obstacle obstacle;
  std::optional<int> code;  // The refusal, or none when the file is written.
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class SystemFileTest : public testing::TempDirTest,
                       public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SystemFileTest, SavesOrLeavesTheFileAlone) {
  const SaveCase& c = GetParam();
  if (c.before) WriteFile("550000.txt", *c.before);
  std::optional<HeldForWriting> held;
  switch (c.obstacle) {
    case Obstacle::kNone:
      break;
    case Obstacle::kReadOnly:
      SetReadOnly("550000.txt", true);
      break;
    case Obstacle::kDirectory:
      ASSERT_TRUE(std::filesystem::create_directory("550000.txt"));
      break;
    case Obstacle::kHeldForWriting:
      held.emplace("550000.txt");
      ASSERT_TRUE(held->held());
      break;
  }

  RecordingLayer layer;
  EXPECT_EQ(WriteAndCatch(Passport(), layer), c.code);
  if (!c.code) {
    ExpectMinimalFileWritten(layer);
    return;
  }
  EXPECT_EQ(layer.calls, std::vector<std::string>{"create 550000.txt"});
  // The holder on Windows lets nobody read, so the file is read once it is let go.
  held.reset();
  if (c.obstacle == Obstacle::kDirectory) {
    EXPECT_TRUE(std::filesystem::is_directory("550000.txt"));
  } else {
    EXPECT_EQ(ReadFile("550000.txt"), *c.before);
  }

  // With the obstacle gone the next save goes through: the refusal left
  // nothing open and nothing pending.
  if (c.obstacle == Obstacle::kReadOnly) SetReadOnly("550000.txt", false);
  if (c.obstacle == Obstacle::kDirectory) std::filesystem::remove("550000.txt");
  RecordingLayer next;
  EXPECT_EQ(WriteAndCatch(Passport(), next), std::nullopt);
  ExpectMinimalFileWritten(next);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemFileTest,
    ::testing::Values(SaveCase{"NewFile", std::nullopt, Obstacle::kNone, std::nullopt},
                      SaveCase{"LongerFileReplacedWithoutTrace", std::string(5000, 'q'),
                               Obstacle::kNone, std::nullopt},
                      SaveCase{"ReadOnlyFile", "old", Obstacle::kReadOnly, 5},
                      SaveCase{"DirectoryOfThatName", std::nullopt, Obstacle::kDirectory, 5},
                      SaveCase{"FileHeldForWritingElsewhere", "held", Obstacle::kHeldForWriting,
                               32}),
    [](const ::testing::TestParamInfo<SaveCase>& row) { return std::string(row.param.name); });

class SystemFileNameTest : public testing::TempDirTest {};

TEST_F(SystemFileNameTest, LeadingZerosNameAnotherFile) {
  RecordingLayer layer;
  ASSERT_EQ(WriteAndCatch(Passport(), layer), std::nullopt);
  const std::string first = ReadFile("550000.txt");
  ASSERT_EQ(WriteAndCatch(Passport("0550000"), layer), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_regular_file("0550000.txt"));
  EXPECT_EQ(ReadFile("550000.txt"), first);
}

TEST_F(SystemFileNameTest, OverlongIdentifierCreatesNothing) {
  RecordingLayer layer;
  EXPECT_EQ(WriteAndCatch(Passport(std::string(294, ' ') + "550000"), layer), 206);
  EXPECT_TRUE(layer.calls.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(SystemFileNameTest, NameThatFitsTheRoomButNotTheFileSystemIsRefused) {
  // 259 bytes go to the system, which takes no name over 255; the code is the
  // platform's own.
  const std::string id = std::string(249, '0') + "550000";
  RecordingLayer layer;
  const std::optional<int> code = WriteAndCatch(Passport(id), layer);
  ASSERT_TRUE(code.has_value());
  EXPECT_NE(*code, 0);
  EXPECT_EQ(layer.calls, std::vector<std::string>{"create " + id + ".txt"});
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

class SystemLayerTest : public testing::TempDirTest {};

TEST_F(SystemLayerTest, RefusedOpensGiveTheSameCodes) {
  const std::pair<std::string, std::uint32_t> cases[] = {
      {"missing/550000.txt", win_error::kPathNotFound},
      {std::string(296, 'x') + ".txt", win_error::kFilenameExcedRange},
  };
  for (const auto& [name, code] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SystemFileLayer().Create(name.c_str()).error, code);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(SystemLayerTest, OpenFileMayBeReadButNotWrittenByOthers) {
  FileLayer& layer = SystemFileLayer();
  const OpenResult opened = layer.Create("550000.txt");
  ASSERT_EQ(opened.error, 0u);
  EXPECT_EQ(layer.Write(opened.handle, "ab", 2), 0u);
  EXPECT_EQ(layer.Write(opened.handle, "cd", 2), 0u);
  EXPECT_EQ(ReadFile("550000.txt"), "abcd");
  EXPECT_EQ(layer.Create("550000.txt").error, win_error::kSharingViolation);
  EXPECT_EQ(layer.Close(opened.handle), 0u);
  EXPECT_EQ(ReadFile("550000.txt"), "abcd");
}

}  // namespace
}  // namespace passport
