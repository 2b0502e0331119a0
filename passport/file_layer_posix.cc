// The file layer on POSIX systems. It gives what the program promises on
// Windows: a refused save leaves an existing file alone, a read-only file is
// refused even for root, a file that another program holds under a lock is
// not replaced, and a link at the passport's name is replaced itself, never
// written through: in a folder that others may write, a link is anybody's.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "passport/errno_map.h"
#include "passport/file_layer.h"

namespace passport {

std::uint32_t WindowsErrorFromErrno(int error_number) {
  switch (error_number) {
    case EACCES:
    case EPERM:
    case EISDIR:
    // A FIFO of the passport's name with no reader: refused like one with a
    // reader, which is no regular file either.
    case ENXIO:
      return win_error::kAccessDenied;
    case ENOENT:
    case ENOTDIR:
      return win_error::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return win_error::kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return win_error::kDiskFull;
    case EROFS:
      return win_error::kWriteProtect;
    case ETXTBSY:
    case EBUSY:
      return win_error::kSharingViolation;
    case ENAMETOOLONG:
      return win_error::kFilenameExcedRange;
    default:
      return win_error::kIoDevice;
  }
}

namespace {

// A descriptor that every path closes. Closing after a failure must not
// change the code reported, so errno survives it.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  ~Descriptor() { Reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  void Reset() {
    if (fd_ < 0) return;
    const int saved = errno;
    ::close(fd_);
    errno = saved;
    fd_ = -1;
  }

  int fd_ = -1;
};

int Fd(FileHandle file) { return static_cast<int>(file.value); }

Descriptor OpenAt(int folder, const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::openat(folder, path, flags | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return Descriptor(fd);
}

#ifdef O_PATH
// Saving into a folder, or entering it, needs no right to list it.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY;
#endif

// The folder the program started in, as RememberStartDirectory found it,
// held open: every step of a save goes through this one descriptor, so no
// name on the way to it is looked up again and nothing can swap the folder
// between the steps.
struct StartDirectory {
  bool known = false;
  std::string path;
  uid_t owner = 0;
  Descriptor folder;
};

StartDirectory& Start() {
  static StartDirectory start;
  return start;
}

// Where the saves go: the start folder, or the current one where the
// program never said which folder it started in.
int SaveFolder() {
  const StartDirectory& start = Start();
  return start.known ? start.folder.get() : AT_FDCWD;
}

// A deleted directory keeps no name and takes no new file, though the
// process may still hold it.
bool SaveFolderDeleted() {
  struct stat status {};
  if (::fstat(SaveFolder(), &status) != 0) return errno == ENOENT;
  return status.st_nlink == 0;
}

// Where the start folder has been deleted and a folder has been made again
// at its path, the saves go into that one, as if the program had been
// started there. Only a folder that its owner or this user made: one that
// someone else put in its place is no place for the user's passports.
bool ReturnToStartDirectory() {
  StartDirectory& start = Start();
  if (!start.known || !SaveFolderDeleted()) return false;
  // The start folder's path had no link in it; a link now in the folder's
  // place leads somewhere else, and is not followed. Checked and kept as one
  // descriptor, so that what the saves go into is what was checked.
  Descriptor folder = OpenAt(AT_FDCWD, start.path.c_str(), kFolderFlags | O_NOFOLLOW);
  if (!folder.valid()) return false;
  struct stat status {};
  if (::fstat(folder.get(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  if (status.st_uid != start.owner && status.st_uid != ::geteuid()) return false;
  // The process goes along, so that its current folder stays where the
  // saves go, as when it started.
  [[maybe_unused]] const int ignored = ::fchdir(folder.get());
  start.folder = std::move(folder);
  return true;
}

// The file that a save would replace, checked as the earlier writer's open
// checked it, and held under both kinds of lock for as long as this lives.
// A link at the name is no file of the user's to check: the save replaces
// the link itself and never looks where it leads.
struct Earlier {
  std::uint32_t error = win_error::kSuccess;
  bool exists = false;  // A file of the user's, not a link, is at the name.
  struct stat status {};
  Descriptor held;
};

// Another program's lock of either kind refuses the save; a file system
// without locks still takes the file.
std::uint32_t Lock(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return win_error::kSharingViolation;
    break;
  }
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
  // A lock of the open file, not of the process: it conflicts with fcntl and
  // lockf locks of other processes and goes with this descriptor.
  constexpr int kSetLock = F_OFD_SETLK;
#else
  constexpr int kSetLock = F_SETLK;
#endif
  while (::fcntl(fd, kSetLock, &range) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return win_error::kSharingViolation;
    break;
  }
  return win_error::kSuccess;
}

bool IsLink(int folder, const char* name) {
  struct stat status {};
  return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

Earlier InspectEarlier(int folder, const char* name) {
  Earlier earlier;
  // O_NOFOLLOW refuses a link at the name rather than opening its target.
  // O_NONBLOCK keeps a FIFO of that name from hanging the window; regular
  // files ignore it. Opening for writing is what the earlier writer did: a
  // file this user may not write is not replaced either.
  earlier.held = OpenAt(folder, name, O_WRONLY | O_NONBLOCK | O_NOFOLLOW);
  if (!earlier.held.valid()) {
    if (errno == ELOOP && IsLink(folder, name)) return earlier;
    if (errno != ENOENT) earlier.error = WindowsErrorFromErrno(errno);
    return earlier;
  }
  if (::fstat(earlier.held.get(), &earlier.status) != 0) {
    earlier.error = WindowsErrorFromErrno(errno);
    return earlier;
  }
  // Root may write a file that grants writing to nobody; the user still
  // marked it read-only, and it must stay as it is.
  if (!S_ISREG(earlier.status.st_mode) || (earlier.status.st_mode & 0222) == 0) {
    earlier.error = win_error::kAccessDenied;
    return earlier;
  }
  earlier.error = Lock(earlier.held.get());
  earlier.exists = true;
  return earlier;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

OpenResult Failed(std::uint32_t error) { return OpenResult{FileHandle{}, error, {}}; }

// The mask the process creates files with. Read where Linux shows it, since
// setting it to read it would change it for every thread meanwhile; where
// it is not shown, it is set to the most private mask for that moment.
mode_t CreationMask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
  }
  const mode_t mask = ::umask(077);
  ::umask(mask);
  return mask;
}

// What the new file is to be given once it holds the whole passport: the
// earlier file's permissions, owner and group, or a new file's permissions.
struct Finish {
  bool keeps_earlier = false;
  struct stat earlier {};
};

// Gives the file the permissions and, where this user may, the owner and
// group it is to have under the passport's name. The owner first: changing
// it clears the set-id bits, which the permissions then give back.
std::uint32_t GivePermissions(int fd, const Finish& finish) {
  if (!finish.keeps_earlier) {
    if (::fchmod(fd, 0666 & ~CreationMask()) != 0) return WindowsErrorFromErrno(errno);
    return win_error::kSuccess;
  }
  const struct stat& earlier = finish.earlier;
  struct stat now {};
  if (::fstat(fd, &now) != 0) return WindowsErrorFromErrno(errno);
  if (now.st_uid != earlier.st_uid || now.st_gid != earlier.st_gid) {
    // Only root gives a file away; any user may give it a group of their
    // own. What cannot be kept is no reason to refuse the save.
    if (::fchown(fd, earlier.st_uid, earlier.st_gid) != 0) {
      [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), earlier.st_gid);
    }
  }
  if (::fchmod(fd, earlier.st_mode & 07777) != 0) return WindowsErrorFromErrno(errno);
  return win_error::kSuccess;
}

class PosixFileLayer final : public FileLayer {
 public:
  OpenResult Create(const char* name) override {
    OpenResult created = CreateHere(name);
    // The one failure that a folder deleted under the program gives; looked
    // into only then, so that a save costs no more than before.
    if (created.error == win_error::kPathNotFound && ReturnToStartDirectory()) {
      created = CreateHere(name);
    }
    return created;
  }

  std::uint32_t Write(FileHandle file, const char* data, std::size_t size) override {
    // A short count is no success here: the rest is handed over again until
    // the system takes it or says why not.
    while (size > 0) {
      const ssize_t written = ::write(Fd(file), data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        return WindowsErrorFromErrno(errno);
      }
      if (written == 0) return win_error::kIoDevice;
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return win_error::kSuccess;
  }

  std::uint32_t Flush(FileHandle file) override {
    // Until now only this user could read what was written; the file takes
    // its permissions once it is whole, and they go to the disk with it.
    const auto finish = finishes_.find(Fd(file));
    if (finish != finishes_.end()) {
      const std::uint32_t error = GivePermissions(Fd(file), finish->second);
      if (error != win_error::kSuccess) return error;
    }
    while (::fsync(Fd(file)) != 0) {
      if (errno != EINTR) return WindowsErrorFromErrno(errno);
    }
    return win_error::kSuccess;
  }

  std::uint32_t Close(FileHandle file) override {
    finishes_.erase(Fd(file));
    // On Linux the descriptor is gone even when close reports EINTR.
    if (::close(Fd(file)) != 0 && errno != EINTR) return WindowsErrorFromErrno(errno);
    return win_error::kSuccess;
  }

  std::uint32_t Replace(const std::string& path, const char* name) override {
    // Checked again and locked across the rename: a program that took the
    // file meanwhile keeps it. The rename replaces whatever is at the name,
    // a link included, and follows nothing.
    const int folder = SaveFolder();
    const Earlier earlier = InspectEarlier(folder, name);
    if (earlier.error != 0) return earlier.error;
    if (::renameat(folder, path.c_str(), folder, name) != 0) return WindowsErrorFromErrno(errno);
    // The new name is in place for every reader now; syncing the directory
    // only hastens it to the disk, and its failure can neither be undone nor
    // make the done save a failed one.
    const std::string directory = DirectoryOf(name);
    const Descriptor dir =
        OpenAt(folder, directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir.valid()) ::fsync(dir.get());
    return win_error::kSuccess;
  }

  std::uint32_t Remove(const std::string& path) override {
    if (::unlinkat(SaveFolder(), path.c_str(), 0) != 0) return WindowsErrorFromErrno(errno);
    return win_error::kSuccess;
  }

 private:
  OpenResult CreateHere(const char* name) {
    // Refused here, nothing is made; the same checks run again at the move.
    const int folder = SaveFolder();
    const Earlier earlier = InspectEarlier(folder, name);
    if (earlier.error != 0) return Failed(earlier.error);

    // Made for this user alone, and never through a link: O_EXCL refuses a
    // name that is taken, whatever it is.
    const std::string directory = DirectoryOf(name);
    const std::string base = std::string(name).substr(directory.size());
    std::string path;
    Descriptor file;
    for (int attempt = 0; !file.valid(); ++attempt) {
      if (attempt == 100) return Failed(win_error::kFileExists);
      path = directory + NewFileName(base, NewFileSalt());
      file = OpenAt(folder, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
      if (!file.valid() && errno != EEXIST) return Failed(WindowsErrorFromErrno(errno));
    }
    finishes_[file.get()] = Finish{earlier.exists, earlier.status};
    return OpenResult{FileHandle{file.Release()}, win_error::kSuccess, path};
  }

  // What each new file still open is to be given, by its descriptor.
  std::unordered_map<int, Finish> finishes_;
};

}  // namespace

FileLayer& SystemFileLayer() {
  static PosixFileLayer layer;
  return layer;
}

void RememberStartDirectory() {
  StartDirectory& start = Start();
  start = StartDirectory{};
  // The system's own path of the folder, links resolved: a name that a link
  // or the shell's idea of it gave could lead elsewhere later.
  const std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
  if (!path || path.get()[0] != '/') return;
  Descriptor folder = OpenAt(AT_FDCWD, ".", kFolderFlags);
  struct stat status {};
  if (!folder.valid() || ::fstat(folder.get(), &status) != 0) return;
  start = StartDirectory{true, path.get(), status.st_uid, std::move(folder)};
}

}  // namespace passport
