// The file layer on Windows: the system's own file functions. Their refusals
// are already what the program promises (a refused open leaves an existing
// file alone, a read-only file or one held open for writing elsewhere is
// refused), so each code is passed on exactly as GetLastError gives it.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>

#include "passport/file_layer.h"

namespace passport {
namespace {

HANDLE Handle(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

class Win32FileLayer final : public FileLayer {
 public:
  OpenResult Create(const char* name) override {
    const HANDLE file = ::CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // GetLastError only after a failure: replacing a file succeeds with
    // ERROR_ALREADY_EXISTS left behind.
    if (file == INVALID_HANDLE_VALUE) return OpenResult{FileHandle{}, ::GetLastError()};
    return OpenResult{FileHandle{reinterpret_cast<std::intptr_t>(file)}, win_error::kSuccess};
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

  std::uint32_t Close(FileHandle file) override {
    if (!::CloseHandle(Handle(file))) return ::GetLastError();
    return win_error::kSuccess;
  }
};

}  // namespace

FileLayer& SystemFileLayer() {
  static Win32FileLayer layer;
  return layer;
}

}  // namespace passport
