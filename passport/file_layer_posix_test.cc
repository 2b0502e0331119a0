// The writer on a POSIX file system, with the faults a school computer meets
// there alone; what Windows shares with it is in file_layer_test.cc.
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "passport/errno_map.h"
#include "passport/in_out_error.h"
#include "passport/passport_file.h"
#include "passport/test_support.h"

namespace passport {
namespace {

using testing::DirectoryNames;
using testing::ReadFile;
using testing::WriteAndCatch;
using testing::WriteFile;

WorkPassport Passport(std::string id = "550000") {
  WorkPassport p;
  p.ID = std::move(id);
  return p;
}

// The save's code from a child process, which may change what the test
// process must keep (its limits, its privileges); 255 when it was written.
int SaveInChild(const std::function<bool()>& prepare) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (!prepare()) ::_exit(254);
    const std::optional<int> code = WriteAndCatch(Passport(), SystemFileLayer());
    ::_exit(code ? (*code & 0xFF) : 255);
  }
  if (child < 0) return -1;
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  if (!WIFEXITED(status)) {
    ADD_FAILURE() << "the child was killed by signal " << WTERMSIG(status);
    return -1;
  }
  return WEXITSTATUS(status);
}

// Root's override of file permissions gone, as any user lacks it.
bool DropDacOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned bit = 1u << CAP_DAC_OVERRIDE;
  data[0].effective &= ~bit;
  data[0].permitted &= ~bit;
  data[0].inheritable &= ~bit;
  return ::syscall(SYS_capset, &header, data) == 0;
}

// The file holds the passport of the identifier alone, as the format gives it.
void ExpectMinimalPassport(const char* path) { EXPECT_EQ(ReadFile(path), testing::MinimalFile()); }

// What a file is, byte for byte and as the system keeps it: a save that went
// through a link would change one of these.
struct Kept {
  std::string content;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  bool operator==(const Kept&) const = default;
};

void PrintTo(const Kept& kept, std::ostream* out) {
  *out << "{" << kept.content.size() << " bytes, mode " << std::oct << kept.mode << std::dec
       << ", owner " << kept.owner << ":" << kept.group << "}";
}

Kept KeptOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return Kept{"<missing>"};
  return Kept{ReadFile(path), static_cast<mode_t>(status.st_mode & 07777), status.st_uid,
              status.st_gid};
}

// No descriptor of the save's outlives a case.
class PosixFileTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    testing::TempDirTest::SetUp();
    handles_ = testing::OpenHandleCount();
  }
  void TearDown() override {
    ExpectNoDescriptorLeft();
    testing::TempDirTest::TearDown();
  }
  void ExpectNoDescriptorLeft() {
    EXPECT_EQ(testing::OpenHandleCount(), handles_) << "a descriptor was left open";
  }

 private:
  int handles_ = 0;
};

TEST_F(PosixFileTest, FifoOfThatNameIsRefusedWithoutHanging) {
  ASSERT_EQ(::mkfifo("550000.txt", 0644), 0);
  // No reader: the open is refused with ENXIO, not left waiting.
  EXPECT_EQ(WriteAndCatch(Passport(), SystemFileLayer()), 5);
  EXPECT_EQ(DirectoryNames("."), std::vector<std::string>{"550000.txt"});
  ExpectNoDescriptorLeft();

  // A reader: the open succeeds, and the file is still no regular one.
  const int reader = ::open("550000.txt", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(WriteAndCatch(Passport(), SystemFileLayer()), 5);
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0) << "something was written into the FIFO";
  ::close(reader);
  EXPECT_EQ(DirectoryNames("."), std::vector<std::string>{"550000.txt"});
  EXPECT_TRUE(std::filesystem::is_fifo("550000.txt"));
}

TEST_F(PosixFileTest, UnwritableDirectory) {
  // Root would write any directory; without that override it is a user.
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  EXPECT_EQ(SaveInChild(DropDacOverride), 5);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));

  // A file that may be written in a directory that may not: the new file has
  // nowhere to go, and the earlier one is not written over in its place.
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  WriteFile("550000.txt", "earlier");
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  EXPECT_EQ(SaveInChild(DropDacOverride), 5);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  EXPECT_EQ(ReadFile("550000.txt"), "earlier");
  EXPECT_EQ(DirectoryNames("."), std::vector<std::string>{"550000.txt"});
}

TEST_F(PosixFileTest, FullDiskAtEachWriteLeavesTheEarlierFile) {
  // The file size limit stands in for a full disk: the write that would pass
  // it fails with EFBIG. The limit is set in a child so that the test
  // process keeps its own.
  WriteFile("550000.txt", std::string(5000, 'e'));
  ASSERT_EQ(::chmod("550000.txt", 0640), 0);
  const Kept earlier = KeptOf("550000.txt");
  for (rlim_t blocks = 0; blocks <= 8; ++blocks) {
    SCOPED_TRACE("the write after " + std::to_string(blocks) + " blocks fails");
    const int code = SaveInChild([blocks] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{blocks * 128, blocks * 128};
      return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });
    EXPECT_EQ(code, 112);
    EXPECT_EQ(KeptOf("550000.txt"), earlier);
    EXPECT_EQ(DirectoryNames("."), std::vector<std::string>{"550000.txt"});
  }
}

TEST_F(PosixFileTest, LockHeldByAnotherProgramRefusesTheSave) {
  struct Case {
    const char* name;
    std::function<bool(int)> lock;
  };
  const auto record_lock = [](int command, short type) {
    return [command, type](int fd) {
      struct flock range {};
      range.l_type = type;
      range.l_whence = SEEK_SET;
      return ::fcntl(fd, command, &range) == 0;
    };
  };
  const Case cases[] = {
      {"flock exclusive", [](int fd) { return ::flock(fd, LOCK_EX) == 0; }},
      {"flock shared", [](int fd) { return ::flock(fd, LOCK_SH) == 0; }},
      {"fcntl write lock", record_lock(F_SETLK, F_WRLCK)},
      {"fcntl read lock", record_lock(F_SETLK, F_RDLCK)},
      {"open file description write lock", record_lock(F_OFD_SETLK, F_WRLCK)},
      {"lockf", [](int fd) { return ::lockf(fd, F_TLOCK, 0) == 0; }},
  };
  WriteFile("550000.txt", "held");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open("550000.txt", O_RDWR);
      const char locked = fd >= 0 && c.lock(fd) ? 'y' : 'n';
      if (::write(ready[1], &locked, 1) != 1) ::_exit(1);
      char byte;
      while (::read(release[0], &byte, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char locked = 0;
    EXPECT_EQ(::read(ready[0], &locked, 1), 1);
    EXPECT_EQ(locked, 'y');
    EXPECT_EQ(WriteAndCatch(Passport(), SystemFileLayer()), 32);
    ::close(release[1]);
    ::close(ready[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_EQ(ReadFile("550000.txt"), "held");
    EXPECT_EQ(DirectoryNames("."), std::vector<std::string>{"550000.txt"});
    ExpectNoDescriptorLeft();
  }
  // Let go, the file is replaced.
  EXPECT_EQ(WriteAndCatch(Passport(), SystemFileLayer()), std::nullopt);
  ExpectMinimalPassport("550000.txt");
}

// The passport's name is a regular file of the saver's now, with the
// permissions of a new file under the mask 022, and it holds the passport.
void ExpectNewPassportOf(const char* name, uid_t owner) {
  struct stat status {};
  ASSERT_EQ(::lstat(name, &status), 0);
  // Read only once it is no link: a link to a FIFO would hang the test.
  ASSERT_TRUE(S_ISREG(status.st_mode)) << "the link is still there";
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  EXPECT_EQ(status.st_uid, owner);
  ExpectMinimalPassport(name);
}

// In a class folder that a group may write, whoever may write there may put a
// link at the passport's name. The save replaces the link and never looks
// where it leads, whatever it leads to.
TEST_F(PosixFileTest, LinkAtTheNameIsReplacedAndWhereItLeadsIsLeftAlone) {
  const mode_t previous_mask = ::umask(022);
  ASSERT_EQ(::chmod(dir_.c_str(), 02770), 0);
  std::filesystem::create_directory("elsewhere");
  WriteFile("elsewhere/essay.odt", "the pupil's own essay");
  ASSERT_EQ(::chmod("elsewhere/essay.odt", 0600), 0);
  WriteFile("elsewhere/read-only.txt", "marked read-only");
  ASSERT_EQ(::chmod("elsewhere/read-only.txt", 0444), 0);
  ASSERT_EQ(::mkfifo("elsewhere/fifo", 0600), 0);
  const struct {
    const char* to;
    const char* what;
  } cases[] = {
      {"elsewhere/essay.odt", "a file of the user's"},
      {"elsewhere/read-only.txt", "a read-only file"},
      {"elsewhere/fifo", "a FIFO with no reader"},
      {"elsewhere", "a folder"},
      {"elsewhere/none.txt", "nothing"},
      {"nowhere/none.txt", "nothing, in a folder that is not there"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("550000.txt");
    std::filesystem::create_symlink(c.to, "550000.txt");
    const std::vector<std::string> elsewhere = DirectoryNames("elsewhere");
    const Kept essay = KeptOf("elsewhere/essay.odt");
    const Kept read_only = KeptOf("elsewhere/read-only.txt");

    EXPECT_EQ(WriteAndCatch(Passport(), SystemFileLayer()), std::nullopt);
    ExpectNewPassportOf("550000.txt", ::geteuid());
    EXPECT_EQ(KeptOf("elsewhere/essay.odt"), essay);
    EXPECT_EQ(KeptOf("elsewhere/read-only.txt"), read_only);
    EXPECT_TRUE(std::filesystem::is_fifo("elsewhere/fifo"));
    EXPECT_EQ(DirectoryNames("elsewhere"), elsewhere);
    EXPECT_EQ(DirectoryNames("."), (std::vector<std::string>{"550000.txt", "elsewhere"}));
    ExpectNoDescriptorLeft();
  }
  ::umask(previous_mask);
}

// The attacks of one account on another: a pupil's link to a classmate's file,
// and a link to a file of the system's for root to save through.
TEST_F(PosixFileTest, LinkThatAnotherUserPlantedIsReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user's";
  constexpr uid_t kAttacker = 4321, kVictim = 4322;
  constexpr gid_t kClass = 4400, kShadow = 4401;
  const mode_t previous_mask = ::umask(022);
  // The victim's own folder and file, and a file that only root may write.
  std::filesystem::create_directory("home");
  WriteFile("home/essay.odt", "the victim's essay");
  ASSERT_EQ(::chmod("home/essay.odt", 0600), 0);
  ASSERT_EQ(::chown("home/essay.odt", kVictim, kVictim), 0);
  ASSERT_EQ(::chmod("home", 0700), 0);
  ASSERT_EQ(::chown("home", kVictim, kVictim), 0);
  WriteFile("shadow", "root:*:19000:0:99999:7:::\n");
  ASSERT_EQ(::chmod("shadow", 0640), 0);
  ASSERT_EQ(::chown("shadow", 0, kShadow), 0);
  // The class folder, which the whole class may write.
  std::filesystem::create_directory("class");
  ASSERT_EQ(::chown("class", 0, kClass), 0);
  ASSERT_EQ(::chmod("class", 02770), 0);
  const auto plant = [&](const std::string& to) {
    std::filesystem::remove("class/550000.txt");
    std::filesystem::create_symlink(to, "class/550000.txt");
    return ::lchown("class/550000.txt", kAttacker, kClass) == 0;
  };
  const Kept essay = KeptOf("home/essay.odt");
  const Kept shadow = KeptOf("shadow");

  {
    SCOPED_TRACE("root saves over a link to the shadow-like file");
    ASSERT_TRUE(plant(dir_ / "shadow"));
    std::filesystem::current_path("class");
    RememberStartDirectory();
    EXPECT_EQ(WriteAndCatch(Passport(), SystemFileLayer()), std::nullopt);
    ExpectNewPassportOf("550000.txt", 0);
    std::filesystem::current_path(dir_);
    RememberStartDirectory();
    EXPECT_EQ(KeptOf("shadow"), shadow);
  }
  {
    SCOPED_TRACE("a classmate saves over a link to their own essay");
    ASSERT_TRUE(plant(dir_ / "home/essay.odt"));
    const int code = SaveInChild([&] {
      const gid_t groups[] = {kClass};
      return ::setgroups(1, groups) == 0 && ::setgid(kVictim) == 0 && ::setuid(kVictim) == 0 &&
             ::chdir("class") == 0 && (RememberStartDirectory(), true);
    });
    EXPECT_EQ(code, 255);
    EXPECT_EQ(KeptOf("home/essay.odt"), essay);
    struct stat status {};
    ASSERT_EQ(::lstat("class/550000.txt", &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    // The folder's group, as every file made in it gets.
    EXPECT_EQ(status.st_uid, kVictim);
    EXPECT_EQ(status.st_gid, kClass);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    ExpectMinimalPassport("class/550000.txt");
  }
  ::umask(previous_mask);
}

// Every name the new file could take already holds a link to the victim's
// file: each is refused as taken, and none is written through.
TEST_F(PosixFileTest, LinksAtTheNewFilesNamesAreNeverFollowed) {
  WriteFile("essay.odt", "the pupil's own essay");
  const std::string digits = "0123456789abcdefghijklmnopqrstuv";
  for (const char a : digits) {
    for (const char b : digits) {
      for (const char c : digits) {
        std::filesystem::create_symlink("essay.odt", std::string("550000~") + a + b + c);
      }
    }
  }
  EXPECT_EQ(WriteAndCatch(Passport(), SystemFileLayer()), 80);
  EXPECT_EQ(ReadFile("essay.odt"), "the pupil's own essay");
  EXPECT_FALSE(std::filesystem::exists("550000.txt"));
  EXPECT_EQ(DirectoryNames(".").size(), 32u * 32u * 32u + 1u);
}

// Hands every call on to the system's layer, and at each write notes who may
// read the new file: while it is written, nobody but the saver.
class WatchingLayer : public FileLayer {
 public:
  OpenResult Create(const char* name) override { return SystemFileLayer().Create(name); }
  std::uint32_t Write(FileHandle file, const char* data, std::size_t size) override {
    struct stat status {};
    EXPECT_EQ(::fstat(static_cast<int>(file.value), &status), 0);
    modes.push_back(status.st_mode & 07777);
    owners.push_back(status.st_uid);
    return SystemFileLayer().Write(file, data, size);
  }
  std::uint32_t Flush(FileHandle file) override { return SystemFileLayer().Flush(file); }
  std::uint32_t Close(FileHandle file) override { return SystemFileLayer().Close(file); }
  std::uint32_t Replace(const std::string& path, const char* name) override {
    return SystemFileLayer().Replace(path, name);
  }
  std::uint32_t Remove(const std::string& path) override { return SystemFileLayer().Remove(path); }

  std::vector<mode_t> modes;
  std::vector<uid_t> owners;
};

TEST_F(PosixFileTest, NewFileIsTheSaversAloneUntilItIsWhole) {
  // No mask: whatever narrows the new file is the layer's own doing.
  const mode_t previous_mask = ::umask(0);
  const bool root = ::geteuid() == 0;
  const struct {
    const char* earlier;
    std::optional<mode_t> mode;  // The earlier file's, when there is one.
    uid_t owner;
    mode_t after;
  } cases[] = {
      {"none", std::nullopt, ::geteuid(), 0666},
      {"open to all", 0666, ::geteuid(), 0666},
      {"open to others but not the group", 0604, ::geteuid(), 0604},
      {"another user's, open to all", 0666, root ? 4321u : ::geteuid(), 0666},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.earlier);
    std::filesystem::remove("550000.txt");
    if (c.mode) {
      WriteFile("550000.txt", "earlier");
      ASSERT_EQ(::chmod("550000.txt", *c.mode), 0);
      ASSERT_EQ(::chown("550000.txt", c.owner, static_cast<gid_t>(-1)), 0);
    }
    WatchingLayer layer;
    EXPECT_EQ(WriteAndCatch(Passport(), layer), std::nullopt);
    // One look at each write, the file handed over in blocks of 128 bytes.
    const std::size_t writes = (testing::MinimalFile().size() + 127) / 128;
    EXPECT_EQ(layer.modes, std::vector<mode_t>(writes, 0600));
    EXPECT_EQ(layer.owners, std::vector<uid_t>(writes, ::geteuid()));
    struct stat status {};
    ASSERT_EQ(::stat("550000.txt", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.after);
    EXPECT_EQ(status.st_uid, c.owner);
    ExpectMinimalPassport("550000.txt");
  }
  ::umask(previous_mask);
}

TEST_F(PosixFileTest, PermissionsAndOwnerOfTheEarlierFileAreKept) {
  const mode_t previous_mask = ::umask(022);
  EXPECT_EQ(WriteAndCatch(Passport("550001"), SystemFileLayer()), std::nullopt);
  struct stat status {};
  ASSERT_EQ(::stat("550001.txt", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u) << "a new file has the default permissions";

  for (const mode_t mode : {0600, 0640, 0664, 0602}) {
    SCOPED_TRACE(mode);
    WriteFile("550000.txt", "earlier");
    ASSERT_EQ(::chmod("550000.txt", mode), 0);
    EXPECT_EQ(WriteAndCatch(Passport(), SystemFileLayer()), std::nullopt);
    ASSERT_EQ(::stat("550000.txt", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode);
    ExpectMinimalPassport("550000.txt");
  }
  ::umask(previous_mask);

  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  ASSERT_EQ(::chown("550000.txt", 4321, 4322), 0);
  EXPECT_EQ(WriteAndCatch(Passport(), SystemFileLayer()), std::nullopt);
  ASSERT_EQ(::stat("550000.txt", &status), 0);
  EXPECT_EQ(status.st_uid, 4321u);
  EXPECT_EQ(status.st_gid, 4322u);
}

// The folder the program stands in is deleted: no save while nothing or
// something other than a folder of the user's is at its path, and once one
// is made again there, the saves go into it, however often that happens.
TEST_F(PosixFileTest, StartFolderDeletedAndMadeAgain) {
  const std::filesystem::path start = dir_;
  RememberStartDirectory();
  const auto make_folder = [&start](uid_t owner) {
    return [&start, owner] {
      return std::filesystem::create_directory(start) &&
             ::chown(start.c_str(), owner, static_cast<gid_t>(-1)) == 0;
    };
  };
  const struct {
    const char* at_the_path;
    std::function<bool()> make;
    bool as_root_only;
    std::optional<int> code;
  } cases[] = {
      {"nothing", [] { return true; }, false, 3},
      {"a file",
       [&start] {
         WriteFile(start, "no folder");
         return true;
       },
       false, 3},
      // It leads somewhere else than where the program started.
      {"a link to another folder of the user's",
       [&start] {
         return std::filesystem::create_directory(start.string() + "-other") &&
                (std::filesystem::create_directory_symlink(start.string() + "-other", start), true);
       },
       false, 3},
      {"a folder of another user's", make_folder(4321), true, 3},
      {"a folder of the user's", make_folder(::geteuid()), false, std::nullopt},
      {"a folder of the user's, a second time", make_folder(::geteuid()), false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at_the_path);
    if (c.as_root_only && ::geteuid() != 0) continue;  // only root gives folders away
    std::error_code ignored;
    std::filesystem::remove_all(start.string() + "-other", ignored);
    std::filesystem::remove(start, ignored);
    std::filesystem::remove_all(start, ignored);
    ASSERT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(start)));
    ASSERT_TRUE(c.make());
    EXPECT_EQ(WriteAndCatch(Passport(), SystemFileLayer()), c.code);
    if (c.code) {
      EXPECT_EQ(ReadFile(start / "550000.txt"), "<missing>");
      if (std::filesystem::is_directory(start)) {
        EXPECT_TRUE(std::filesystem::is_empty(start));
      }
    } else {
      ExpectMinimalPassport((start / "550000.txt").c_str());
      EXPECT_EQ(DirectoryNames(start), std::vector<std::string>{"550000.txt"});
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(start.string() + "-other", ignored);
}

TEST(ErrnoMapTest, SystemErrorsBecomeWindowsCodes) {
  const std::pair<int, std::uint32_t> cases[] = {
      {EACCES, 5},   {EPERM, 5},  {EISDIR, 5},         {ENXIO, 5},    {ENOENT, 3},    {ENOTDIR, 3},
      {EMFILE, 4},   {ENFILE, 4}, {ENOSPC, 112},       {EDQUOT, 112}, {EFBIG, 112},   {EROFS, 19},
      {ETXTBSY, 32}, {EBUSY, 32}, {ENAMETOOLONG, 206}, {EIO, 1117},   {EINVAL, 1117},
  };
  for (const auto& [error_number, code] : cases) {
    SCOPED_TRACE(error_number);
    EXPECT_EQ(WindowsErrorFromErrno(error_number), code);
  }
}

}  // namespace
}  // namespace passport
