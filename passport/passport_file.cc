#include "passport/passport_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "passport/cp1251.h"
#include "passport/in_out_error.h"

namespace passport {
namespace {

using cp1251::literals::operator""_cp1251;

// The room for the name, its terminating zero included: Windows' MAX_PATH,
// which the earlier program's name buffer had. An identifier that does not
// fit is refused whole rather than cut to another file's name.
constexpr std::size_t kNameRoom = 260;
constexpr std::string_view kExtension = ".txt";

struct Entry {
  std::string_view label;
  std::string WorkPassport::*text;
  bool WorkPassport::*flag;
};

// Every field with its label in Windows-1251, in the order of the list; an
// empty label for a field without a line.
constexpr Entry kFieldEntries[] = {
#define PASSPORT_FIELD(name, kind, label) \
  {label##_cp1251, TextMember(&WorkPassport::name), FlagMember(&WorkPassport::name)},
#include "passport/fields.def"
#undef PASSPORT_FIELD
};
static_assert(std::size(kFieldEntries) == kFieldCount);

constexpr std::size_t kEntryCount =
    1 + static_cast<std::size_t>(std::count_if(std::begin(kFieldEntries), std::end(kFieldEntries),
                                               [](const Entry& e) { return !e.label.empty(); }));

// The file's lines: the format's version, then each field that has a line.
constexpr std::array<Entry, kEntryCount> MakeEntries() {
  std::array<Entry, kEntryCount> entries{};
  entries[0] = {"#v 1.0", nullptr, nullptr};
  std::size_t at = 1;
  for (const Entry& entry : kFieldEntries) {
    if (!entry.label.empty()) entries[at++] = entry;
  }
  return entries;
}

constexpr std::array<Entry, kEntryCount> kEntries = MakeEntries();

// The new file of one save, from its creation until it has taken the
// passport's name. Every way out before that closes it and removes it, so a
// failed save leaves nothing behind and the earlier file as it was.
class NewFile {
 public:
  NewFile(FileLayer& layer, OpenResult created)
      : layer_(layer), handle_(created.handle), path_(std::move(created.path)) {}
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile() {
    if (open_) layer_.Close(handle_);
    if (!placed_) layer_.Remove(path_);
  }

  FileHandle handle() const { return handle_; }

  // Made durable and closed first, so that the name never stands for a file
  // the disk does not yet hold.
  void Finish(const char* name) {
    Check(layer_.Flush(handle_));
    open_ = false;
    Check(layer_.Close(handle_));
    Check(layer_.Replace(path_, name));
    placed_ = true;
  }

 private:
  static void Check(std::uint32_t error) {
    if (error != 0) throw EInOutError(static_cast<int>(error));
  }

  FileLayer& layer_;
  FileHandle handle_;
  std::string path_;
  bool open_ = true;
  bool placed_ = false;
};

// Gathers the file in 128-byte blocks: the buffer of the runtime's text files
// that the program has always written through. It fixes the writes the file
// leaves in, which the tests and anyone tracing the calls compare, so it is
// not enlarged. After the first failed write it takes nothing more: what is
// left of the failing entry never reaches the file.
class Output {
 public:
  Output(FileLayer& layer, FileHandle file) : layer_(layer), file_(file) {}

  void Append(std::string_view bytes) {
    while (!bytes.empty() && error_ == 0) {
      const std::size_t taken = std::min(bytes.size(), kOutputBufferSize - used_);
      std::memcpy(buffer_.data() + used_, bytes.data(), taken);
      used_ += taken;
      bytes.remove_prefix(taken);
      if (used_ == kOutputBufferSize) Flush();
    }
  }

  // The failure check after each step: a failed call ends the operation.
  void Check() const {
    if (error_ != 0) throw EInOutError(static_cast<int>(error_));
  }

  // Hands over what the buffer still holds.
  void Finish() {
    if (used_ > 0) Flush();
    Check();
  }

 private:
  void Flush() {
    error_ = layer_.Write(file_, buffer_.data(), used_);
    used_ = 0;
  }

  FileLayer& layer_;
  FileHandle file_;
  std::array<char, kOutputBufferSize> buffer_{};
  std::size_t used_ = 0;
  std::uint32_t error_ = 0;
};

}  // namespace

void WritePassportFile(const WorkPassport& passport) {
  WritePassportFile(passport, SystemFileLayer());
}

void WritePassportFile(const WorkPassport& passport, FileLayer& layer) {
  // The identifier names the file as typed; it never holds a path, and it
  // must fit the name's room, so both are refused before any system call.
  const std::string& id = passport.ID;
  if (id.size() + kExtension.size() >= kNameRoom) {
    throw EInOutError(static_cast<int>(win_error::kFilenameExcedRange));
  }
  if (id.find_first_of(std::string_view("/\\:\0", 4)) != std::string::npos) {
    throw EInOutError(static_cast<int>(win_error::kInvalidName));
  }
  std::array<char, kNameRoom> name{};
  std::memcpy(name.data(), id.data(), id.size());
  std::memcpy(name.data() + id.size(), kExtension.data(), kExtension.size());

  OpenResult opened = layer.Create(name.data());
  if (opened.error != 0) throw EInOutError(static_cast<int>(opened.error));

  NewFile file(layer, std::move(opened));
  Output out(layer, file.handle());
  for (const Entry& entry : kEntries) {
    out.Append(entry.label);
    if (entry.text != nullptr) out.Append(passport.*entry.text);
    if (entry.flag != nullptr) out.Append(passport.*entry.flag ? "TRUE" : "FALSE");
    out.Append("\r\n");
    out.Check();
  }
  out.Finish();
  file.Finish(name.data());
}

}  // namespace passport
