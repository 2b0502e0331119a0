#include "qt/text_input.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <cstdio>
#include <limits>
#include <memory>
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
  if (FitsWindows1251(input)) return Acceptable;
  // The cursor stays after the same characters once they are composed.
  const QString composed = ComposedForBox(input);
  if (!FitsWindows1251(composed)) {
    last_refused_ = FirstRefused(composed);
    return Invalid;
  }
  pos = static_cast<int>(ComposedForBox(input.left(pos)).size());
  input = composed;
  return Acceptable;
}

void FilterLineInput(QLineEdit* edit, const LineInputFilter* filter) {
  // The boxes set no length limit; Qt's default would cut a text at 32767.
  edit->setMaxLength(std::numeric_limits<int>::max());
  edit->setValidator(filter);
  QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit, filter] {
    ShowRefusal(edit, edit->rect().bottomLeft(), filter->LastRefused());
  });
  // Text set whole (assistive technology does so) is checked by the filter
  // but not turned back, so the box puts back the text it last took; the
  // filter has already said why.
  auto taken = std::make_shared<QString>(edit->text());
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, taken](const QString& text) {
    if (FitsWindows1251(text)) {
      *taken = text;
      return;
    }
    edit->setText(*taken);
  });
}

bool FitsWindows1251(const QString& text) { return BoxTakes(View(text)); }

QString ComposedForBox(const QString& text) {
  if (FitsWindows1251(text)) return text;
  return QString::fromStdU16String(ComposeForBox(View(text)));
}

char32_t FirstRefused(const QString& text) {
  const std::u16string_view view = View(text);
  return CharacterAt(view, FindRefused(view));
}

RefusalBalloon::RefusalBalloon() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("RefusalBalloon"));
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setMargin(3);
  setTextFormat(Qt::PlainText);
  setAttribute(Qt::WA_ShowWithoutActivating);
}

RefusalBalloon* RefusalBalloon::Shown() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* note = qobject_cast<RefusalBalloon*>(widget); note && note->isVisible()) return note;
  }
  return nullptr;
}

void RefusalBalloon::Show(QWidget* box, QPoint at, const QString& text) {
  // One balloon for each window, owned by it so that it goes with it; a
  // second refusal moves it and changes its text.
  RefusalBalloon* note =
      box->window()->findChild<RefusalBalloon*>(QString(), Qt::FindDirectChildrenOnly);
  if (note == nullptr) {
    note = new RefusalBalloon;
    note->setParent(box->window(), note->windowFlags());
  }
  note->box_ = box;
  note->setText(text);
  note->adjustSize();
  note->move(box->mapToGlobal(at));
  note->hide();  // shown anew, so that a screen reader hears it again
  note->show();
  // The toolkit tells assistive technology nothing when a window of its own
  // shows; told here, a screen reader says the notification at once.
  QAccessibleEvent shown(note, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
  qApp->installEventFilter(note);
}

bool RefusalBalloon::eventFilter(QObject* watched, QEvent* event) {
  // The note stays while the user reads it, until the next thing the user
  // does: the release of the refused key is not that.
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) break;
      [[fallthrough]];
    }
    case QEvent::MouseButtonPress:
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
      if (event->type() == QEvent::FocusOut && watched != box_) break;
      if (event->type() == QEvent::Hide && (box_ == nullptr || watched != box_->window())) break;
      qApp->removeEventFilter(this);
      hide();
      break;
    default:
      break;
  }
  return false;
}

void ShowRefusal(QWidget* box, QPoint at, char32_t character) {
  QApplication::beep();
  // Many school computers have no sound: the note is what tells the user.
  RefusalBalloon::Show(box, at, QString::fromStdU16String(RefusalNote(character)));
}

std::string ToWindows1251(const QString& text, const char* control) {
  std::optional<std::string> bytes = passport::cp1251::FromUtf16(View(text));
  if (!bytes) {
    // The message goes to the failure box, which shows Windows-1251 bytes.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(FirstRefused(text)));
    throw std::range_error(*passport::cp1251::FromUtf8(std::string("Поле ") + control +
                                                       " содержит символ " + code +
                                                       ", которого нет в Windows-1251"));
  }
  return std::move(*bytes);
}

QString FromWindows1251(std::string_view bytes) {
  return QString::fromStdU16String(passport::cp1251::ToUtf16(bytes));
}
