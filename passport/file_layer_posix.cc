// The file layer on POSIX systems. It gives what the program promises on
// Windows: a refused save leaves an existing file alone, a read-only file is
// refused even for root, and a file that another program holds under a lock
// is not replaced.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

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

Descriptor Open(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return Descriptor(fd);
}

// The file that a save would replace, checked as the earlier writer's open
// checked it, and held under both kinds of lock for as long as this lives.
struct Earlier {
  std::uint32_t error = win_error::kSuccess;
  std::string target;  // Where the name leads: the name itself, or a link's target.
  bool exists = false;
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

Earlier InspectEarlier(const char* name) {
  Earlier earlier;
  earlier.target = name;
  struct stat link {};
  if (::lstat(name, &link) != 0) {
    if (errno != ENOENT) earlier.error = WindowsErrorFromErrno(errno);
    return earlier;
  }
  if (S_ISLNK(link.st_mode)) {
    // The link stays and keeps pointing where it did; its target is what is
    // replaced, so the new file is made beside the target. A dangling link
    // has no target to write.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name, nullptr),
                                                               &std::free);
    if (!resolved) {
      earlier.error = errno == ENOENT ? win_error::kPathNotFound : WindowsErrorFromErrno(errno);
      return earlier;
    }
    earlier.target = resolved.get();
  }
  // O_NONBLOCK keeps a FIFO of that name from hanging the window; regular
  // files ignore it. Opening for writing is what the earlier writer did: a
  // file this user may not write is not replaced either.
  earlier.held = Open(name, O_WRONLY | O_NONBLOCK);
  if (!earlier.held.valid()) {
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

// The folder the program started in, as RememberStartDirectory found it.
struct StartDirectory {
  bool known = false;
  std::string path;
  uid_t owner = 0;
};

StartDirectory& Start() {
  static StartDirectory start;
  return start;
}

// A deleted directory keeps no name and takes no new file, though the
// process may still stand in it.
bool CurrentDirectoryDeleted() {
  struct stat status {};
  if (::stat(".", &status) != 0) return errno == ENOENT;
  return status.st_nlink == 0;
}

// Where the folder the program stands in has been deleted and a folder has
// been made again at the start folder's path, the program goes into that
// one, as if it had been started there. Only a folder that its owner or this
// user made: one that someone else put in its place is no place for the
// user's passports.
bool ReturnToStartDirectory() {
  const StartDirectory& start = Start();
  if (!start.known || !CurrentDirectoryDeleted()) return false;
    // The start folder's path had no link in it; a link now in the folder's
    // place leads somewhere else, and is not followed.
#ifdef O_PATH
  // Entering a folder needs no right to list it.
  constexpr int kDirectory = O_PATH | O_DIRECTORY | O_NOFOLLOW;
#else
  constexpr int kDirectory = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;
#endif
  // Checked and entered through one descriptor, so that what is entered is
  // what was checked.
  const Descriptor folder = Open(start.path.c_str(), kDirectory);
  if (!folder.valid()) return false;
  struct stat status {};
  if (::fstat(folder.get(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  if (status.st_uid != start.owner && status.st_uid != ::geteuid()) return false;
  return ::fchdir(folder.get()) == 0;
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
    while (::fsync(Fd(file)) != 0) {
      if (errno != EINTR) return WindowsErrorFromErrno(errno);
    }
    return win_error::kSuccess;
  }

  std::uint32_t Close(FileHandle file) override {
    // On Linux the descriptor is gone even when close reports EINTR.
    if (::close(Fd(file)) != 0 && errno != EINTR) return WindowsErrorFromErrno(errno);
    return win_error::kSuccess;
  }

  std::uint32_t Replace(const std::string& path, const char* name) override {
    // Checked again and locked across the rename: a program that took the
    // file meanwhile keeps it.
    const Earlier earlier = InspectEarlier(name);
    if (earlier.error != 0) return earlier.error;
    if (::rename(path.c_str(), earlier.target.c_str()) != 0) return WindowsErrorFromErrno(errno);
    // The new name is in place for every reader now; syncing the directory
    // only hastens it to the disk, and its failure can neither be undone nor
    // make the done save a failed one.
    const std::string directory = DirectoryOf(earlier.target);
    const Descriptor dir =
        Open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir.valid()) ::fsync(dir.get());
    return win_error::kSuccess;
  }

  std::uint32_t Remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return WindowsErrorFromErrno(errno);
    return win_error::kSuccess;
  }

 private:
  static OpenResult CreateHere(const char* name) {
    // Refused here, nothing is made; the same checks run again at the move.
    const Earlier earlier = InspectEarlier(name);
    if (earlier.error != 0) return Failed(earlier.error);

    const std::string directory = DirectoryOf(earlier.target);
    const std::string base = earlier.target.substr(directory.size());
    std::string path;
    Descriptor file;
    for (int attempt = 0; !file.valid(); ++attempt) {
      if (attempt == 100) return Failed(win_error::kFileExists);
      path = directory + NewFileName(base, NewFileSalt());
      file = Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (!file.valid() && errno != EEXIST) return Failed(WindowsErrorFromErrno(errno));
    }

    if (earlier.exists) {
      // The replacement keeps the earlier file's owner where this user may
      // give it, and its permissions, as writing into it kept them.
      const struct stat& status = earlier.status;
      if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
        [[maybe_unused]] const int ignored = ::fchown(file.get(), status.st_uid, status.st_gid);
      }
      if (::fchmod(file.get(), status.st_mode & 07777) != 0) {
        const std::uint32_t error = WindowsErrorFromErrno(errno);
        file = Descriptor();
        ::unlink(path.c_str());
        return Failed(error);
      }
    }
    return OpenResult{FileHandle{file.Release()}, win_error::kSuccess, path};
  }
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
  struct stat status {};
  if (!path || path.get()[0] != '/' || ::stat(".", &status) != 0) return;
  start = StartDirectory{true, path.get(), status.st_uid};
}

}  // namespace passport
