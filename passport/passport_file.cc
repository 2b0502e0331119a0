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

constexpr Entry Text(std::string_view label, std::string WorkPassport::*text) {
  return {label, text, nullptr};
}
constexpr Entry Flag(std::string_view label, bool WorkPassport::*flag) {
  return {label, nullptr, flag};
}

using P = WorkPassport;
const std::array<Entry, 55> kEntries = {{
    {"#v 1.0", nullptr, nullptr},
    Text("#Электронный паспорт работы "_cp1251, &P::ID),
    Text("Название работы:"_cp1251, &P::Title),
    Flag("Раздел1:"_cp1251, &P::rsub1),
    Flag("Раздел2:"_cp1251, &P::rsub2),
    Flag("Раздел3:"_cp1251, &P::rsub3),
    Flag("Раздел4:"_cp1251, &P::rsub4),
    Flag("Раздел5:"_cp1251, &P::rsub5),
    Flag("Раздел6:"_cp1251, &P::rsub6),
    // Section 7 has no line of its own in the format that the files' readers
    // know: a checked passport has exactly one section, so six FALSE lines
    // mean section 7. A seventh line would move every entry after it.
    Flag("Дополнительный раздел:"_cp1251, &P::addsub),
    Text("Описание работы:"_cp1251, &P::descr1),
    Text("Порядок знакомства:"_cp1251, &P::descr2),
    Text("Требования:"_cp1251, &P::techno),
    Text("Контактный адрес:"_cp1251, &P::pubaddress),
    Text("Контактный e-mail:"_cp1251, &P::pubemail),
    Text("Контактный телефон:"_cp1251, &P::pubphone),
    Flag("Индивидуальная:"_cp1251, &P::rind),
    Flag("Коллективная:"_cp1251, &P::rcol),
    Text("Фамилия автора:"_cp1251, &P::indf),
    Text("Имя автора:"_cp1251, &P::indi),
    Text("Класс автора:"_cp1251, &P::indc),
    Text("Название коллектива:"_cp1251, &P::colname),
    Text("Описание коллектива:"_cp1251, &P::coldescr),
    Text("Фамилия автора 1:"_cp1251, &P::c1f),
    Text("Имя автора 1:"_cp1251, &P::c1i),
    Text("Класс автора 1:"_cp1251, &P::c1c),
    Text("Фамилия автора 2:"_cp1251, &P::c2f),
    Text("Имя автора 2:"_cp1251, &P::c2i),
    Text("Класс автора 2:"_cp1251, &P::c2c),
    Text("Фамилия автора 3:"_cp1251, &P::c3f),
    Text("Имя автора 3:"_cp1251, &P::c3i),
    Text("Класс автора 3:"_cp1251, &P::c3c),
    Text("Фамилия автора 4:"_cp1251, &P::c4f),
    Text("Имя автора 4:"_cp1251, &P::c4i),
    Text("Класс автора 4:"_cp1251, &P::c4c),
    Text("Фамилия автора 5:"_cp1251, &P::c5f),
    Text("Имя автора 5:"_cp1251, &P::c5i),
    Text("Класс автора 5:"_cp1251, &P::c5c),
    Text("Фамилия автора 6:"_cp1251, &P::c6f),
    Text("Имя автора 6:"_cp1251, &P::c6i),
    Text("Класс автора 6:"_cp1251, &P::c6c),
    Text("Фамилия педагога:"_cp1251, &P::tchf),
    Text("Имя педагога:"_cp1251, &P::tchi),
    Text("Отчество педагога:"_cp1251, &P::tcho),
    Text("Должность педагога:"_cp1251, &P::tchjob),
    Text("Почтовый индекс педагога:"_cp1251, &P::tchindex),
    Text("Почтовый адрес педагога:"_cp1251, &P::tchaddress),
    Text("Телефон педагога:"_cp1251, &P::tchphone),
    Text("E-mail педагога:"_cp1251, &P::tchemail),
    Text("Название образовательного учреждения:"_cp1251, &P::schname),
    Text("Фамилия, имя, отчество директора:"_cp1251, &P::schdir),
    Text("Почтовый индекс образовательного учреждения:"_cp1251, &P::schindex),
    Text("Почтовый адрес образовательного учреждения:"_cp1251, &P::schaddress),
    Text("Телефон образовательного учреждения:"_cp1251, &P::schphone),
    Text("E-mail образовательного учреждения:"_cp1251, &P::schemail),
}};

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
