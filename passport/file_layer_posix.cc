// The file layer on POSIX systems. It gives what the program promises on
// Windows: a refused open leaves an existing file alone, a read-only file is
// refused even for root, and a second copy of the program cannot write the
// same file at the same moment.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "passport/errno_map.h"
#include "passport/file_layer.h"

namespace passport {

std::uint32_t WindowsErrorFromErrno(int error_number) {
  switch (error_number) {
    case EACCES:
    case EPERM:
    case EISDIR:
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

int Fd(FileHandle file) { return static_cast<int>(file.value); }

OpenResult Failed(std::uint32_t error) { return OpenResult{FileHandle{}, error}; }

// Closing a descriptor after a refusal must not change the code reported.
void Discard(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

class PosixFileLayer final : public FileLayer {
 public:
  OpenResult Create(const char* name) override {
    // The file must not be emptied before the open is judged a success, so
    // it is created exclusively or opened as it is, and truncated last.
    int fd = -1;
    bool created = false;
    for (int attempt = 0; fd < 0; ++attempt) {
      if (attempt == 8) return Failed(win_error::kPathNotFound);  // A dangling link, or a race.
      fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
      if (fd >= 0) {
        created = true;
        break;
      }
      if (errno == EINTR) continue;
      if (errno != EEXIST) return Failed(WindowsErrorFromErrno(errno));
      // O_NONBLOCK keeps a FIFO of that name from hanging the window; regular
      // files ignore it.
      fd = ::open(name, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (fd < 0 && errno != ENOENT && errno != EINTR) {
        return Failed(WindowsErrorFromErrno(errno));
      }
    }

    if (!created) {
      struct stat status {};
      if (::fstat(fd, &status) != 0) {
        const std::uint32_t error = WindowsErrorFromErrno(errno);
        Discard(fd);
        return Failed(error);
      }
      // Root may write a file that grants writing to nobody; the user still
      // marked it read-only, and it must stay as it is.
      if (!S_ISREG(status.st_mode) || (status.st_mode & 0222) == 0) {
        Discard(fd);
        return Failed(win_error::kAccessDenied);
      }
    }

    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno == EWOULDBLOCK) {
        Discard(fd);
        return Failed(win_error::kSharingViolation);
      }
      break;  // A file system without locks still takes the file.
    }

    if (!created) {
      int result;
      do {
        result = ::ftruncate(fd, 0);
      } while (result != 0 && errno == EINTR);
      if (result != 0) {
        const std::uint32_t error = WindowsErrorFromErrno(errno);
        Discard(fd);
        return Failed(error);
      }
    }
    return OpenResult{FileHandle{fd}, win_error::kSuccess};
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

  std::uint32_t Close(FileHandle file) override {
    // On Linux the descriptor is gone even when close reports EINTR.
    if (::close(Fd(file)) != 0 && errno != EINTR) return WindowsErrorFromErrno(errno);
    return win_error::kSuccess;
  }
};

}  // namespace

FileLayer& SystemFileLayer() {
  static PosixFileLayer layer;
  return layer;
}

}  // namespace passport
