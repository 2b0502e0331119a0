// The few system file operations the passport writer needs, each reporting a
// Windows system error code, so that the writer behaves alike everywhere and
// tests can make any step fail.
//
// A save never writes into the earlier file: the passport goes into a new file
// of its own beside it, which takes the earlier file's name in one step only
// once it is complete and durable. Whatever fails on the way, the earlier file
// is as it was.
#ifndef PASSPORT_FILE_LAYER_H_
#define PASSPORT_FILE_LAYER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace passport {

/// Windows system error codes that the layers report.
namespace win_error {
inline constexpr std::uint32_t kSuccess = 0;
inline constexpr std::uint32_t kPathNotFound = 3;
inline constexpr std::uint32_t kTooManyOpenFiles = 4;
inline constexpr std::uint32_t kAccessDenied = 5;
inline constexpr std::uint32_t kWriteProtect = 19;
inline constexpr std::uint32_t kSharingViolation = 32;
inline constexpr std::uint32_t kFileExists = 80;
inline constexpr std::uint32_t kDiskFull = 112;
inline constexpr std::uint32_t kInvalidName = 123;
inline constexpr std::uint32_t kFilenameExcedRange = 206;
inline constexpr std::uint32_t kIoDevice = 1117;
}  // namespace win_error

/// An open file of a layer; meaningful only to the layer that opened it.
struct FileHandle {
  std::intptr_t value = -1;
};

/// What the create step gives: the new file, open, and where it lies until it
/// takes the passport's name; or the error code when it failed.
struct OpenResult {
  FileHandle handle;
  std::uint32_t error = win_error::kSuccess;
  std::string path;  ///< The new file's own name, for Replace and Remove.
};

/// Making the new passport file and giving it the passport's name.
class FileLayer {
 public:
  virtual ~FileLayer() = default;
  /// Creates a new empty file of its own in the directory of |name|, for
  /// writing by this program only; others may read it meanwhile where the
  /// system lets them. Refuses, making nothing, when the file |name| may not
  /// be replaced. A link at |name| is never followed: it is what is replaced.
  virtual OpenResult Create(const char* name) = 0;
  /// Appends |size| bytes at the end of what was written before; 0 or the error code.
  virtual std::uint32_t Write(FileHandle file, const char* data, std::size_t size) = 0;
  /// Makes everything written so far durable, with the permissions the file
  /// is to have under the passport's name; 0 or the error code.
  virtual std::uint32_t Flush(FileHandle file) = 0;
  /// Closes the file; 0 or the error code. The handle is gone either way.
  virtual std::uint32_t Close(FileHandle file) = 0;
  /// Gives the closed new file at |path| the name |name| in one step, replacing
  /// the file of that name; 0 or the error code, and then nothing has moved.
  virtual std::uint32_t Replace(const std::string& path, const char* name) = 0;
  /// Removes the new file at |path| after a failure; 0 or the error code.
  virtual std::uint32_t Remove(const std::string& path) = 0;
};

/// A name for the new file that is no longer than |name|, so that every name
/// the system takes for the passport it also takes for the new file: the last
/// four bytes give way to "~" and three characters chosen by |salt|. A name
/// shorter than five bytes keeps its bytes and grows by those four.
std::string NewFileName(std::string_view name, std::uint32_t salt);

/// A salt for NewFileName that differs from call to call and from process to process.
std::uint32_t NewFileSalt();

/// The layer of the platform the program runs on.
FileLayer& SystemFileLayer();

/// Remembers the current directory, held open, as the folder the system
/// layer saves into, and its path. Should that folder be deleted while the
/// program runs and a folder be made again at its path, the saves go into the
/// new folder. The program calls it once at start; until then the saves go
/// into the current directory. On Windows, where a folder in use cannot be
/// deleted, it does nothing.
void RememberStartDirectory();

}  // namespace passport

#endif  // PASSPORT_FILE_LAYER_H_
