// The few system file operations the passport writer needs, each reporting a
// Windows system error code, so that the writer behaves alike everywhere and
// tests can make any step fail.
#ifndef PASSPORT_FILE_LAYER_H_
#define PASSPORT_FILE_LAYER_H_

#include <cstddef>
#include <cstdint>

namespace passport {

/// Windows system error codes that the layers report.
namespace win_error {
inline constexpr std::uint32_t kSuccess = 0;
inline constexpr std::uint32_t kPathNotFound = 3;
inline constexpr std::uint32_t kTooManyOpenFiles = 4;
inline constexpr std::uint32_t kAccessDenied = 5;
inline constexpr std::uint32_t kWriteProtect = 19;
inline constexpr std::uint32_t kSharingViolation = 32;
inline constexpr std::uint32_t kDiskFull = 112;
inline constexpr std::uint32_t kInvalidName = 123;
inline constexpr std::uint32_t kFilenameExcedRange = 206;
inline constexpr std::uint32_t kIoDevice = 1117;
}  // namespace win_error

/// An open file of a layer; meaningful only to the layer that opened it.
struct FileHandle {
  std::intptr_t value = -1;
};

/// What an open step gives: a handle, or the error code when it failed.
struct OpenResult {
  FileHandle handle;
  std::uint32_t error = win_error::kSuccess;
};

/// Creating, writing and closing one file.
class FileLayer {
 public:
  virtual ~FileLayer() = default;
  /// Creates |name| in the current directory or empties the file of that
  /// name, for writing by this program only; others may read it meanwhile.
  /// A refused open leaves an existing file as it was.
  virtual OpenResult Create(const char* name) = 0;
  /// Appends |size| bytes at the end of what was written before; 0 or the error code.
  virtual std::uint32_t Write(FileHandle file, const char* data, std::size_t size) = 0;
  /// Closes the file; 0 or the error code. The handle is gone either way.
  virtual std::uint32_t Close(FileHandle file) = 0;
};

/// The layer of the platform the program runs on.
FileLayer& SystemFileLayer();

}  // namespace passport

#endif  // PASSPORT_FILE_LAYER_H_
