// The file layer on Windows: the system's own file functions, each code passed
// on as GetLastError gives it, but where Windows names a name too long for the
// file system or a file in use otherwise than it does elsewhere. The checks of
// the earlier file are the ones its direct rewrite met (CreateFileA with write
// access, sharing reading only, over a file neither read-only, hidden, system
// nor a directory), made before anything is created, so that the same cases
// give the same codes; and since the file is replaced, not written into, a
// program that has it open without leave to delete it holds it too.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "passport/file_layer.h"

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

class Win32FileLayer final : public FileLayer {
 public:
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
};

}  // namespace

FileLayer& SystemFileLayer() {
  static Win32FileLayer layer;
  return layer;
}

void RememberStartDirectory() {}

}  // namespace passport
