// The file layer on Windows: the system's own file functions, each code passed
// on exactly as GetLastError gives it. The checks of the earlier file are the
// ones its direct rewrite met (CreateFileA with write access, sharing reading
// only, over a file neither read-only, hidden, system nor a directory), made
// before anything is created, so that the same cases give the same codes.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>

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
  // or for reading without letting others write (a sharing violation).
  const OwnedHandle probe(::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!probe.valid()) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
  }
  return ERROR_SUCCESS;
}

class Win32FileLayer final : public FileLayer {
 public:
  OpenResult Create(const char* name) override {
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
    // only once the new name is on the disk. Its codes are Windows' own.
    if (!::MoveFileExA(path.c_str(), name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return ::GetLastError();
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
