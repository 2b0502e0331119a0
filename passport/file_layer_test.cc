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

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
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

// Hands every call on to the system's layer and notes it; the step it is told
// to fail fails in place of the system's call (a close still closes, since
// the handle is gone either way), so that each failure meets the real file
// system at its own step.
class InjectingLayer : public FileLayer {
 public:
  enum class Step { kNone, kCreate, kWrite, kFlush, kClose, kReplace };

  OpenResult Create(const char* name) override {
    calls.push_back("create " + std::string(name));
    if (fail == Step::kCreate) return {FileHandle{}, kInjected, {}};
    OpenResult opened = SystemFileLayer().Create(name);
    if (opened.error == 0) created = opened.path;
    return opened;
  }
  std::uint32_t Write(FileHandle file, const char* data, std::size_t size) override {
    calls.push_back("write " + std::to_string(size));
    if (fail == Step::kWrite && ++writes == fail_write) return kInjected;
    handed.append(data, size);
    return SystemFileLayer().Write(file, data, size);
  }
  std::uint32_t Flush(FileHandle file) override {
    calls.push_back("flush");
    if (fail == Step::kFlush) return kInjected;
    return SystemFileLayer().Flush(file);
  }
  std::uint32_t Close(FileHandle file) override {
    calls.push_back("close");
    const std::uint32_t error = SystemFileLayer().Close(file);
    return fail == Step::kClose ? kInjected : error;
  }
  std::uint32_t Replace(const std::string& path, const char* name) override {
    calls.push_back("replace " + std::string(name));
    EXPECT_EQ(path, created);
    if (fail == Step::kReplace) return kInjected;
    return SystemFileLayer().Replace(path, name);
  }
  std::uint32_t Remove(const std::string& path) override {
    calls.push_back("remove");
    EXPECT_EQ(path, created);
    return SystemFileLayer().Remove(path);
  }

  static constexpr std::uint32_t kInjected = 19;
  Step fail = Step::kNone;
  int fail_write = 0;  // 1-based number of the write that fails.
  int writes = 0;
  std::string created;  // The new file's name, as the system's layer gave it.
  std::vector<std::string> calls;
  std::string handed;
};

WorkPassport Passport(std::string id = "550000") {
  WorkPassport p;
  p.ID = std::move(id);
  return p;
}

// A whole save of the passport of the identifier alone: the file handed
// over in the writer's blocks of 128 bytes.
std::vector<std::string> WholeSave() {
  std::vector<std::string> calls = {"create 550000.txt"};
  const std::size_t size = testing::MinimalFile().size();
  for (std::size_t at = 0; at < size; at += 128) {
    calls.push_back("write " + std::to_string(std::min<std::size_t>(128, size - at)));
  }
  calls.insert(calls.end(), {"flush", "close", "replace 550000.txt"});
  return calls;
}

// The passport of the identifier alone, written as it must be, and nothing
// else in the directory.
void ExpectMinimalFileWritten(const InjectingLayer& layer) {
  EXPECT_EQ(layer.calls, WholeSave());
  const std::string content = ReadFile("550000.txt");
  EXPECT_EQ(content, layer.handed);
  EXPECT_EQ(content, testing::MinimalFile());
  // The new file bore a name of the final name's length beside it.
  EXPECT_EQ(layer.created.size(), std::string("550000.txt").size());
  EXPECT_EQ(testing::DirectoryNames("."), std::vector<std::string>{"550000.txt"});
}

// Every case on the real file system ends with no descriptor or handle left
// open by the save.
class RealFileTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    testing::TempDirTest::SetUp();
    handles_ = testing::OpenHandleCount();
  }
  void TearDown() override {
    EXPECT_EQ(testing::OpenHandleCount(), handles_) << "a descriptor was left open";
    testing::TempDirTest::TearDown();
  }

 private:
  int handles_ = 0;
};

enum class Obstacle { kNone, kReadOnly, kDirectory, kHeldForWriting };

struct SaveCase {
  const char* name;
  std::optional<std::string> before;  // 550000.txt before the save, if there is one.
  Obstacle obstacle;
  std::optional<int> code;  // The refusal, or none when the file is written.
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class SystemFileTest : public RealFileTest, public ::testing::WithParamInterface<SaveCase> {};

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

  InjectingLayer layer;
  EXPECT_EQ(WriteAndCatch(Passport(), layer), c.code);
  if (!c.code) {
    ExpectMinimalFileWritten(layer);
    return;
  }
  // Refused before anything was made.
  EXPECT_EQ(layer.calls, std::vector<std::string>{"create 550000.txt"});
  EXPECT_EQ(testing::DirectoryNames("."), std::vector<std::string>{"550000.txt"});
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
  InjectingLayer next;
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

// Each step failing in turn on the real file system: the earlier file stays
// byte for byte, and the new one is gone.
struct StepCase {
  std::string name;
  InjectingLayer::Step step;
  int write;
  bool earlier;
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class FailedStepTest : public RealFileTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FailedStepTest, LeavesTheDirectoryAsItWas) {
  const StepCase& c = GetParam();
  const std::string earlier = "earlier passport\r\n" + std::string(3000, 'e');
  if (c.earlier) WriteFile("550000.txt", earlier);
  const std::vector<std::string> before = testing::DirectoryNames(".");

  InjectingLayer layer;
  layer.fail = c.step;
  layer.fail_write = c.write;
  EXPECT_EQ(WriteAndCatch(Passport(), layer), static_cast<int>(InjectingLayer::kInjected));
  EXPECT_EQ(testing::DirectoryNames("."), before);
  if (c.earlier) {
    EXPECT_EQ(ReadFile("550000.txt"), earlier);
  }
  if (c.step != InjectingLayer::Step::kCreate) {
    EXPECT_EQ(layer.calls.back(), "remove");
    EXPECT_EQ(std::count(layer.calls.begin(), layer.calls.end(), "close"), 1);
  }
}

// Each step of the save, every write of the minimal file among them.
std::vector<StepCase> StepCases() {
  using Step = InjectingLayer::Step;
  const int writes = static_cast<int>((testing::MinimalFile().size() + 127) / 128);
  std::vector<StepCase> cases;
  for (const bool earlier : {false, true}) {
    const std::string over = earlier ? "OverEarlier" : "OfNew";
    cases.push_back({"Create" + over, Step::kCreate, 0, earlier});
    for (int write = 1; write <= writes; ++write) {
      cases.push_back({"Write" + std::to_string(write) + over, Step::kWrite, write, earlier});
    }
    cases.push_back({"Flush" + over, Step::kFlush, 0, earlier});
    cases.push_back({"Close" + over, Step::kClose, 0, earlier});
    cases.push_back({"Replace" + over, Step::kReplace, 0, earlier});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedStepTest, ::testing::ValuesIn(StepCases()),
                         [](const ::testing::TestParamInfo<StepCase>& row) {
                           return row.param.name;
                         });

class SystemFileNameTest : public RealFileTest {};

TEST_F(SystemFileNameTest, LeadingZerosNameAnotherFile) {
  InjectingLayer layer;
  ASSERT_EQ(WriteAndCatch(Passport(), layer), std::nullopt);
  const std::string first = ReadFile("550000.txt");
  ASSERT_EQ(WriteAndCatch(Passport("0550000"), layer), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_regular_file("0550000.txt"));
  EXPECT_EQ(ReadFile("550000.txt"), first);
  EXPECT_EQ(testing::DirectoryNames("."), (std::vector<std::string>{"0550000.txt", "550000.txt"}));
}

TEST_F(SystemFileNameTest, OverlongIdentifierCreatesNothing) {
  InjectingLayer layer;
  EXPECT_EQ(WriteAndCatch(Passport(std::string(294, ' ') + "550000"), layer), 206);
  EXPECT_TRUE(layer.calls.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(SystemFileNameTest, NameThatFitsTheRoomButNotTheFileSystemIsRefusedAsTooLong) {
  // Names of 256 to 259 bytes go to the system, which takes no name over 255
  // in one place of a path; every one of them is too long, as the longer
  // names are, never a file that is not there.
  for (const std::size_t zeros : {246u, 247u, 249u}) {
    const std::string id = std::string(zeros, '0') + "550000";
    SCOPED_TRACE(id.size());
    InjectingLayer layer;
    EXPECT_EQ(WriteAndCatch(Passport(id), layer), 206);
    EXPECT_EQ(layer.calls, std::vector<std::string>{"create " + id + ".txt"});
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
  }
}

TEST_F(SystemFileNameTest, LongestNameTheSystemTakesStillSaves) {
  // A 251-byte identifier names a file of 255 bytes, the most a name may
  // have; whether the system takes it here is asked of the system itself.
  const std::string id = std::string(245, '0') + "550000";
  const std::string name = id + ".txt";
  WriteFile(name, "probe");
  const bool taken = ReadFile(name) == "probe";
  std::filesystem::remove(name);
  ASSERT_TRUE(std::filesystem::is_empty(dir_));

  InjectingLayer layer;
  const std::optional<int> code = WriteAndCatch(Passport(id), layer);
  if (!taken) {
    EXPECT_TRUE(code.has_value());
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
    GTEST_SKIP() << "this system takes no name of 255 bytes here";
  }
  EXPECT_EQ(code, std::nullopt);
  EXPECT_EQ(testing::DirectoryNames("."), std::vector<std::string>{name});
  EXPECT_EQ(ReadFile(name).size(), testing::MinimalFile().size() + 245u);
  EXPECT_LE(layer.created.size(), name.size());
}

class SystemLayerTest : public RealFileTest {};

TEST_F(SystemLayerTest, RefusedOpensGiveTheSameCodes) {
  const std::pair<std::string, std::uint32_t> cases[] = {
      {"missing/550000.txt", win_error::kPathNotFound},
      {std::string(252, 'x') + ".txt", win_error::kFilenameExcedRange},
      {std::string(296, 'x') + ".txt", win_error::kFilenameExcedRange},
  };
  for (const auto& [name, code] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SystemFileLayer().Create(name.c_str()).error, code);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(SystemLayerTest, NewFileStaysApartUntilItReplacesTheEarlierOne) {
  WriteFile("550000.txt", "earlier");
  FileLayer& layer = SystemFileLayer();
  const OpenResult opened = layer.Create("550000.txt");
  ASSERT_EQ(opened.error, 0u);
  EXPECT_NE(opened.path, "550000.txt");
  EXPECT_EQ(opened.path.size(), std::string("550000.txt").size());
  EXPECT_EQ(layer.Write(opened.handle, "ab", 2), 0u);
  EXPECT_EQ(layer.Write(opened.handle, "cd", 2), 0u);
  EXPECT_EQ(layer.Flush(opened.handle), 0u);
  // Others may read the new file while it is open, and the earlier one is untouched.
  EXPECT_EQ(ReadFile(opened.path), "abcd");
  EXPECT_EQ(ReadFile("550000.txt"), "earlier");
  EXPECT_EQ(layer.Close(opened.handle), 0u);
  EXPECT_EQ(layer.Replace(opened.path, "550000.txt"), 0u);
  EXPECT_EQ(ReadFile("550000.txt"), "abcd");
  EXPECT_EQ(testing::DirectoryNames("."), std::vector<std::string>{"550000.txt"});

  // Two saves at once each get a file of their own.
  const OpenResult first = layer.Create("550000.txt");
  const OpenResult second = layer.Create("550000.txt");
  ASSERT_EQ(first.error, 0u);
  ASSERT_EQ(second.error, 0u);
  EXPECT_NE(first.path, second.path);
  EXPECT_EQ(layer.Close(first.handle), 0u);
  EXPECT_EQ(layer.Close(second.handle), 0u);
  EXPECT_EQ(layer.Remove(first.path), 0u);
  EXPECT_EQ(layer.Remove(second.path), 0u);
  EXPECT_EQ(testing::DirectoryNames("."), std::vector<std::string>{"550000.txt"});
  EXPECT_EQ(ReadFile("550000.txt"), "abcd");
}

TEST(NewFileNameTest, NeverLongerThanTheNameAndNeverAPassportsName) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"550000.txt", 10}, {std::string(251, '0') + ".txt", 255}, {"ab.tx", 5}, {"abcd", 8}, {"", 4},
  };
  for (const auto& [name, size] : cases) {
    SCOPED_TRACE(name);
    const std::string made = NewFileName(name, 0x7FFF);
    EXPECT_EQ(made.size(), size);
    EXPECT_NE(made, name);
    EXPECT_EQ(made.find(".txt"), std::string::npos);
    // The start of the name shows whose file it is.
    EXPECT_EQ(made.substr(0, made.size() - 4), name.substr(0, made.size() - 4));
  }
  EXPECT_EQ(NewFileName("550000.txt", 0), "550000~000");
  EXPECT_EQ(NewFileName("550000.txt", 1 + 2 * 32 + 31 * 32 * 32), "550000~12v");
  // Saves one after another seldom meet on a name.
  std::set<std::string> made;
  for (int i = 0; i < 20; ++i) made.insert(NewFileName("550000.txt", NewFileSalt()));
  EXPECT_GT(made.size(), 10u);
}

}  // namespace
}  // namespace passport
