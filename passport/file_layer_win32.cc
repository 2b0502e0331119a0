// The file layer on Windows: the system's own file functions, each code passed
// on as GetLastError gives it, but where Windows names a name too long for the
// file system or a file in use otherwise than it does elsewhere. The checks of
// the earlier file are the ones its direct rewrite met (CreateFileA with write
// access, sharing reading only, over a file neither read-only, hidden, system
// nor a directory), made before anything is created, so that the same cases
// give the same codes; and since the file is replaced, not written into, a
// program that has it open without leave to delete it holds it too.
//
// A replaced file keeps what Windows keeps of a file that is edited in place:
// its access list (a passport locked down in a shared folder stays locked),
// attributes, streams and creation time. ReplaceFile carries them over; where
// it cannot (a file system that lacks it, a half-way failure), both files are
// put back at their own names and the plain move does what it did before, so
// every failure still gives the code it gave.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "passport/file_layer_win32.h"

#include <algorithm>
#include <cstring>

namespace passport {
namespace {

HANDLE Handle(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

// A handle that every path closes.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() {
    if (valid()) ::CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// The earlier file of |name|, checked as the rewrite's open checked it.
DWORD CheckEarlier(const char* name) {
  const DWORD attributes = ::GetFileAttributesA(name);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
  }
  // CREATE_ALWAYS refused these with access denied; a move does not refuse
  // them all everywhere (Wine replaces a read-only file).
  constexpr DWORD kRefused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY |
                             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  if ((attributes & kRefused) != 0) return ERROR_ACCESS_DENIED;
  // Only an open tells whether another program holds the file for writing,
  // or for reading without letting others write (a sharing violation). The
  // move that replaces the file needs leave to delete it as well, so a holder
  // that shares reading and writing but not deleting has the file in use too.
  const OwnedHandle probe(::CreateFileA(name, GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!probe.valid()) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
  }
  return ERROR_SUCCESS;
}

// The most characters a file system gives one name in a path (NTFS, FAT's
// long names and exFAT alike; GetVolumeInformation's maximum component
// length). A longer name is refused here: Windows' own answer for it differs
// by version and file system (Wine says the file is not there), and it is too
// long, as a name past MAX_PATH is.
constexpr std::size_t kLongestName = 255;

bool NameTooLong(const char* name) {
  // Bytes count as characters: the names of passports are ASCII.
  const char* last = name;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/') last = c + 1;
  }
  return std::strlen(last) > kLongestName;
}

// Whether some program has the file |name| open: an open that shares
// nothing is refused then, whatever the holder shares.
bool HeldOpen(const char* name) {
  const OwnedHandle probe(
      ::CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return !probe.valid() && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// Reserves a name of its own beside |name| with an empty file, for ReplaceFile
// to move the earlier file to; empty when none can be made.
std::string ReserveBackupName(const char* name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string backup = NewFileName(name, NewFileSalt());
    const OwnedHandle file(::CreateFileA(backup.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) return backup;
    if (::GetLastError() != ERROR_FILE_EXISTS) return {};
  }
  return {};
}

// ReplaceFile has no write-through of its own; the new name is made durable
// as the move's was. The file has its name by then, so a failure here only
// leaves it to the system's own time.
void FlushName(const char* name) {
  const HANDLE file =
      ::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  ::FlushFileBuffers(file);
  ::CloseHandle(file);
}

class Win32FileLayer final : public FileLayer {
 public:
  explicit Win32FileLayer(ReplaceFileFunction replace) : replace_(replace) {}

  OpenResult Create(const char* name) override {
    // The new file's name is no longer than |name|, so this holds for both.
    if (NameTooLong(name)) return OpenResult{FileHandle{}, ERROR_FILENAME_EXCED_RANGE, {}};
    const DWORD refused = CheckEarlier(name);
    if (refused != ERROR_SUCCESS) return OpenResult{FileHandle{}, refused, {}};
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string path = NewFileName(name, NewFileSalt());
      const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        return OpenResult{FileHandle{reinterpret_cast<std::intptr_t>(file)}, win_error::kSuccess,
                          std::move(path)};
      }
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS) return OpenResult{FileHandle{}, error, {}};
    }
    return OpenResult{FileHandle{}, ERROR_FILE_EXISTS, {}};
  }

  std::uint32_t Write(FileHandle file, const char* data, std::size_t size) override {
    // One call for the writer's blocks, which are far below a DWORD's range;
    // what the system reports as written counts as the whole.
    do {
      const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
      DWORD written = 0;
      if (!::WriteFile(Handle(file), data, piece, &written, nullptr)) return ::GetLastError();
      data += piece;
      size -= piece;
    } while (size > 0);
    return win_error::kSuccess;
  }

  std::uint32_t Flush(FileHandle file) override {
    if (!::FlushFileBuffers(Handle(file))) return ::GetLastError();
    return win_error::kSuccess;
  }

  std::uint32_t Close(FileHandle file) override {
    if (!::CloseHandle(Handle(file))) return ::GetLastError();
    return win_error::kSuccess;
  }

  std::uint32_t Replace(const std::string& path, const char* name) override {
    if (ReplaceKeeping(path, name)) return win_error::kSuccess;
    // The move itself replaces the file in one step; WRITE_THROUGH returns
    // only once the new name is on the disk. Its codes are Windows' own but
    // one: a file that another program holds open, even sharing everything,
    // is not replaced either, and denied access would tell the user that the
    // file is read-only where it is in use.
    if (!::MoveFileExA(path.c_str(), name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      const DWORD error = ::GetLastError();
      return error == ERROR_ACCESS_DENIED && HeldOpen(name) ? ERROR_SHARING_VIOLATION : error;
    }
    return win_error::kSuccess;
  }

  std::uint32_t Remove(const std::string& path) override {
    if (!::DeleteFileA(path.c_str())) return ::GetLastError();
    return win_error::kSuccess;
  }

 private:
  // Gives the new file |path| the name |name| of an earlier file, which
  // passes on what it keeps. False with both files at their own names again
  // (or the name free), for the move to do it or to fail as it fails.
  bool ReplaceKeeping(const std::string& path, const char* name) {
    if (::GetFileAttributesA(name) == INVALID_FILE_ATTRIBUTES) return false;
    // With a backup, every failure leaves the files at their names, but one
    // that leaves the earlier file at the backup's; without, one failure
    // would leave no file at the passport's name.
    const std::string backup = ReserveBackupName(name);
    if (backup.empty()) return false;
    if (replace_(name, path.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                 nullptr)) {
      // The backup is the earlier passport; one that cannot go stays beside
      // the new one rather than fail a save that has taken place.
      ::DeleteFileA(backup.c_str());
      FlushName(name);
      return true;
    }
    if (::GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 &&
        !::MoveFileExA(backup.c_str(), name, MOVEFILE_WRITE_THROUGH)) {
      // The earlier file stays whole at the backup's name, and the move
      // gives the new one the free name.
      return false;
    }
    ::DeleteFileA(backup.c_str());
    return false;
  }

  ReplaceFileFunction replace_;
};

}  // namespace

FileLayer& SystemFileLayer() {
  static Win32FileLayer layer(&::ReplaceFileA);
  return layer;
}

std::unique_ptr<FileLayer> Win32FileLayerReplacingWith(ReplaceFileFunction replace) {
  return std::make_unique<Win32FileLayer>(replace);
}

void RememberStartDirectory() {}

}  // namespace passport
