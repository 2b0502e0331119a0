#include "qt/text_input.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "passport/cp1251.h"
#include "window/input_guard.h"
#include "window/input_policy.h"

namespace {

std::u16string_view View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

bool FitsWindows1251(const QString& text) { return BoxTakes(View(text)); }

BoxEntry EnterIntoBox(const QString& text, input::Arrival arrival, input::Box box, QChar before) {
  // Nearly everything fits as it is, a megabyte paste among it.
  if (FitsWindows1251(text) &&
      (box == input::Box::kMemo || (!text.contains(u'\n') && !text.contains(u'\r')))) {
    return {text, false, false, QString()};
  }
  input::Entry entry = input::Admit(View(text), arrival, box, before.unicode());
  return {QString::fromStdU16String(entry.text), entry.takes_before, entry.refused,
          QString::fromStdU16String(entry.note)};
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
  using input::UserAction;
  std::optional<UserAction> action;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      action = key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock ? UserAction::kModifierKey
                                                                 : UserAction::kKey;
      break;
    }
    case QEvent::KeyRelease:
      action = UserAction::kKeyRelease;
      break;
    case QEvent::MouseButtonPress:
      action = UserAction::kClick;
      break;
    case QEvent::FocusOut:
      if (watched == box_) action = UserAction::kFocusLeaves;
      break;
    case QEvent::WindowDeactivate:
      action = UserAction::kWindowLeaves;
      break;
    case QEvent::Hide:
      if (box_ != nullptr && watched == box_->window()) action = UserAction::kWindowLeaves;
      break;
    default:
      break;
  }
  if (action && input::NoteGoesWith(*action)) {
    qApp->removeEventFilter(this);
    hide();
  }
  return false;
}

void ShowEntryNote(QWidget* box, QPoint at, const BoxEntry& entry) {
  if (entry.refused) QApplication::beep();
  // Many school computers have no sound: the note is what tells the user.
  if (!entry.note.isEmpty()) RefusalBalloon::Show(box, at, entry.note);
}

std::string ToWindows1251(const QString& text, const char* control) {
  return TextForFile(View(text), control);
}

QString FromWindows1251(std::string_view bytes) {
  return QString::fromStdU16String(passport::cp1251::ToUtf16(bytes));
}
