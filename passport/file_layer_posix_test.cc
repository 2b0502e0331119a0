// The writer on a POSIX file system, with the faults a school computer meets
// there alone; what Windows shares with it is in file_layer_test.cc.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "passport/errno_map.h"
#include "passport/in_out_error.h"
#include "passport/passport_file.h"
#include "passport/test_support.h"

namespace passport {
namespace {

using testing::ReadFile;
using testing::WriteAndCatch;

WorkPassport Passport(std::string id = "550000") {
  WorkPassport p;
  p.ID = std::move(id);
  return p;
}

class PosixFileTest : public testing::TempDirTest {};

TEST_F(PosixFileTest, FifoOfThatNameDoesNotHang) {
  ASSERT_EQ(::mkfifo("550000.txt", 0644), 0);
  const std::optional<int> code = WriteAndCatch(Passport(), SystemFileLayer());
  ASSERT_TRUE(code.has_value());
  EXPECT_NE(*code, 0);
}

TEST_F(PosixFileTest, UnwritableDirectory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes any directory";
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  EXPECT_EQ(WriteAndCatch(Passport(), SystemFileLayer()), 5);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
}

TEST_F(PosixFileTest, FileSizeLimitStopsAtTheLimitWithDiskFull) {
  // The limit is set in a child so that the test process keeps its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(200);
    const std::optional<int> code = WriteAndCatch(Passport(), SystemFileLayer());
    ::_exit(code ? (*code & 0xFF) : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 112);
  const std::string content = ReadFile("550000.txt");
  EXPECT_EQ(content.size(), 1024u);
  // What reached the file is exactly the start of the whole passport.
  std::filesystem::remove("550000.txt");
  ASSERT_EQ(WriteAndCatch(Passport(), SystemFileLayer()), std::nullopt);
  EXPECT_EQ(content, ReadFile("550000.txt").substr(0, 1024));
}

TEST(ErrnoMapTest, SystemErrorsBecomeWindowsCodes) {
  const std::pair<int, std::uint32_t> cases[] = {
      {EACCES, 5}, {EPERM, 5},          {EISDIR, 5},   {ENOENT, 3},    {ENOTDIR, 3}, {EMFILE, 4},
      {ENFILE, 4}, {ENOSPC, 112},       {EDQUOT, 112}, {EFBIG, 112},   {EROFS, 19},  {ETXTBSY, 32},
      {EBUSY, 32}, {ENAMETOOLONG, 206}, {EIO, 1117},   {EINVAL, 1117},
  };
  for (const auto& [error_number, code] : cases) {
    SCOPED_TRACE(error_number);
    EXPECT_EQ(WindowsErrorFromErrno(error_number), code);
  }
}

}  // namespace
}  // namespace passport
