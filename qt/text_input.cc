#include "qt/text_input.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <optional>

#include "passport/cp1251.h"

std::u16string_view View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

bool TakenAsItIs(const QString& text, input::Box box) {
  return input::TakenAsItIs(View(text), box);
}

input::Entry Admit(const QString& text, input::Arrival arrival, input::Box box, QChar before,
                   bool selection) {
  return input::Admit({View(text), arrival, box, before.unicode(), selection});
}

InputNote::InputNote() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("InputNote"));
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setMargin(3);
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setAttribute(Qt::WA_ShowWithoutActivating);
}

InputNote* InputNote::Shown() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* note = qobject_cast<InputNote*>(widget); note && note->isVisible()) return note;
  }
  return nullptr;
}

void InputNote::Show(QWidget* box, QPoint at, const QString& text) {
  // One note for each window, owned by it so that it goes with it; a second
  // one moves it and changes its text.
  InputNote* note = box->window()->findChild<InputNote*>(QString(), Qt::FindDirectChildrenOnly);
  if (note == nullptr) {
    note = new InputNote;
    note->setParent(box->window(), note->windowFlags());
  }
  // The window's font takes no glyph from another face; the note names
  // characters that only another face has («₽», an emoji), so it may.
  QFont font = box->font();
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() & ~QFont::NoFontMerging));
  note->setFont(font);
  QObject::disconnect(note->changed_);
  note->box_ = box;
  note->setText(text);
  note->Place(box->mapToGlobal(at));
  note->hide();  // shown anew, so that a screen reader hears it again
  note->show();
  // The toolkit tells assistive technology nothing when a window of its own
  // shows; told here, a screen reader says the notification at once.
  QAccessibleEvent shown(note, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
  qApp->installEventFilter(note);
  // The box may tell of the change the note is about only once the event
  // that made it is done (a memo's drop ends its edit block after it): the
  // change after that is the user's own.
  QMetaObject::invokeMethod(
      note,
      [note, box = QPointer<QWidget>(box)] {
        if (box == nullptr || note->box_ != box || !note->isVisible()) return;
        QObject::disconnect(note->changed_);
        note->changed_ = QObject::connect(box, SIGNAL(textChanged()), note, SLOT(Go()));
      },
      Qt::QueuedConnection);
}

void InputNote::Place(QPoint at) {
  // Within the window and the screen's free area, wrapped to fit, whatever
  // the screen's size or scale; above the box where there is no room below.
  const QRect window = box_->window()->frameGeometry();
  QRect area = window;
  if (QScreen* screen = box_->screen()) area = area.intersected(screen->availableGeometry());
  if (area.isEmpty()) area = window;
  const int width = std::min(sizeHint().width(), area.width());
  const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
  int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width));
  int y = at.y();
  if (y + height > area.bottom() + 1) {
    const int above = box_->mapToGlobal(QPoint(0, 0)).y() - height;
    y = above >= area.top() ? above : std::max(area.top(), area.bottom() + 1 - height);
  }
  setGeometry(x, y, width, height);
}

void InputNote::Go() {
  qApp->removeEventFilter(this);
  QObject::disconnect(changed_);
  hide();
}

namespace {

input::Key KeyOf(int key) {
  switch (key) {
    case Qt::Key_Shift:
      return input::Key::kShift;
    case Qt::Key_Control:
      return input::Key::kControl;
    case Qt::Key_Alt:
      return input::Key::kAlt;
    case Qt::Key_AltGr:
      return input::Key::kAltGr;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
      return input::Key::kMeta;
    case Qt::Key_CapsLock:
      return input::Key::kCapsLock;
    case Qt::Key_NumLock:
      return input::Key::kNumLock;
    case Qt::Key_ScrollLock:
      return input::Key::kScrollLock;
    case Qt::Key_Escape:
      return input::Key::kEscape;
    default:
      return input::Key::kOther;
  }
}

}  // namespace

bool InputNote::eventFilter(QObject* watched, QEvent* event) {
  using input::UserAction;
  std::optional<UserAction> action;
  switch (event->type()) {
    case QEvent::KeyPress:
      action = input::ActionOfKey(KeyOf(static_cast<QKeyEvent*>(event)->key()));
      break;
    case QEvent::KeyRelease:
      action = UserAction::kKeyRelease;
      break;
    case QEvent::MouseButtonPress: {
      const auto* widget = qobject_cast<QWidget*>(watched);
      action =
          box_ != nullptr && widget != nullptr && (widget == box_ || box_->isAncestorOf(widget))
              ? UserAction::kClickInBox
              : UserAction::kClickElsewhere;
      break;
    }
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
  if (box_ == nullptr || (action && input::NoteGoesWith(*action))) Go();
  return false;
}

void ShowEntryNote(QWidget* box, QPoint at, const input::Entry& entry) {
  if (entry.refused) QApplication::beep();
  // Many school computers have no sound: the note is what tells the user.
  if (!entry.note.empty()) InputNote::Show(box, at, QString::fromStdU16String(entry.note));
}

std::string ToWindows1251(const QString& text, const char* control) {
  return input::TextForFile(View(text), control);
}

QString FromWindows1251(std::string_view bytes) {
  return QString::fromStdU16String(passport::cp1251::ToUtf16(bytes));
}
