#include "qt/text_input.h"

#include <QApplication>
#include <QLineEdit>
#include <limits>
#include <optional>
#include <stdexcept>

#include "passport/cp1251.h"
#include "window/input_guard.h"

namespace {

std::u16string_view View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

qsizetype FirstBreak(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') return i;
  }
  return -1;
}

}  // namespace

QValidator::State LineInputFilter::validate(QString& input, int& pos) const {
  // The box held no break before the edit, so the first break belongs to the
  // inserted text, which ends at the cursor: its later lines go.
  const qsizetype cut = FirstBreak(input);
  if (cut >= 0) {
    if (pos > cut) input.remove(cut, pos - cut);
    const qsizetype rest = FirstBreak(input);
    if (rest >= 0) input.truncate(rest);
    pos = static_cast<int>(std::min<qsizetype>(cut, input.size()));
  }
  return FitsWindows1251(input) ? Acceptable : Invalid;
}

void FilterLineInput(QLineEdit* edit, const LineInputFilter* filter) {
  // The boxes set no length limit; Qt's default would cut a text at 32767.
  edit->setMaxLength(std::numeric_limits<int>::max());
  edit->setValidator(filter);
  QObject::connect(edit, &QLineEdit::inputRejected, edit, [] { QApplication::beep(); });
}

bool FitsWindows1251(const QString& text) { return BoxTakes(View(text)); }

std::string ToWindows1251(const QString& text, const char* control) {
  std::optional<std::string> bytes = passport::cp1251::FromUtf16(View(text));
  if (!bytes) {
    throw std::range_error(std::string("The text of ") + control +
                           " holds a character outside Windows-1251");
  }
  return std::move(*bytes);
}

QString FromWindows1251(std::string_view bytes) {
  return QString::fromStdU16String(passport::cp1251::ToUtf16(bytes));
}
