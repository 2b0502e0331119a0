#include "qt/edit_box.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <algorithm>
#include <utility>

#include "passport/cp1251.h"
#include "qt/edit_box_accessible.h"
#include "qt/text_input.h"

namespace {

// The toolkit's single-line box keeps its text this far from the frame.
constexpr int kHorizontalMargin = 2;
// What an input method is told of the text around the caret.
constexpr qsizetype kSurrounding = 1024;

std::string Encode(std::u16string_view text) {
  std::optional<std::string> bytes = passport::cp1251::FromUtf16(text);
  return bytes ? std::move(*bytes) : std::string();
}

// The shortcut shown beside a menu entry, where the desktop shows them.
QString Accelerator(QKeySequence::StandardKey key) {
  if (!QGuiApplication::styleHints()->showShortcutsInContextMenus()) return {};
  return u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

bool Active() { return QAccessible::isActive(); }

// Left or Right with a selection: where the desktop's keys are Windows', the
// toolkit's box steps from the caret, elsewhere it goes to the selection's
// edge. Qt names the scheme only through the bindings it gives: only X11's
// bind Deselect and the Emacs line keys (a desktop may take one of them
// away, hardly all), and only a Mac's move by words with Alt.
bool StepsFromCaret() {
  for (QKeySequence::StandardKey x11_only :
       {QKeySequence::Deselect, QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine}) {
    if (!QKeySequence::keyBindings(x11_only).isEmpty()) return false;
  }
  return !QKeySequence::keyBindings(QKeySequence::MoveToPreviousWord)
              .contains(QKeySequence(Qt::AltModifier | Qt::Key_Left));
}

}  // namespace

EditBox::EditBox(QWidget* parent)
    : QWidget(parent), view_(model_, *this, [this] { return TextArea(); }) {
  InstallEditBoxAccessible();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_KeyCompression);
  setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
  setBackgroundRole(QPalette::Base);
  setMouseTracking(true);
  setAcceptDrops(true);
  setCursor(Qt::IBeamCursor);
}

EditBox::~EditBox() = default;

QString EditBox::text() const { return BoxCharacters(model_.Text()); }

QString EditBox::Mid(qsizetype from, qsizetype length) const {
  from = std::clamp<qsizetype>(from, 0, Length());
  length = std::clamp<qsizetype>(length, 0, Length() - from);
  return BoxCharacters(
      std::string_view(model_.Text())
          .substr(static_cast<std::size_t>(from), static_cast<std::size_t>(length)));
}

EditBox::Taken EditBox::Guard(const QString& text, qsizetype from, qsizetype to,
                              input::Arrival arrival) const {
  Taken taken{from, to, {}, {}};
  // The policy decides what joins what; the box tells it what is there.
  const QChar before =
      from > 0 ? BoxCharacter(static_cast<unsigned char>(model_.Text()[std::size_t(from - 1)]))
               : QChar();
  taken.entry = Admit(text, arrival, input::Box::kSingleLine, before, from != to);
  if (taken.entry.refused) return taken;
  if (taken.entry.takes_before) --taken.from;
  taken.bytes = Encode(taken.entry.text);
  return taken;
}

bool EditBox::Enter(const QString& text, qsizetype from, qsizetype to, EditModel::Run run,
                    input::Arrival arrival) {
  Taken taken = Guard(text, from, to, arrival);
  if (!taken.entry.refused && (!taken.bytes.empty() || taken.from != taken.to)) {
    const qsizetype cursor = model_.Cursor();
    const qsizetype anchor = model_.Anchor();
    Changed(model_.Replace(taken.from, taken.to, std::move(taken.bytes), run), cursor, anchor);
  }
  // Once the box holds the text: the note is about this change, not ended by it.
  ShowEntryNote(this, rect().bottomLeft(), taken.entry);
  return !taken.entry.refused;
}

// What follows every change of the text and of the caret: the view, the
// screen, the input method, the signals and assistive technology.
void EditBox::Changed(const std::optional<TextChange>& change, qsizetype cursor, qsizetype anchor) {
  const qsizetype now_cursor = model_.Cursor();
  const bool selection_changed = (anchor != cursor || model_.HasSelection()) &&
                                 (std::min(cursor, anchor) != model_.SelectionStart() ||
                                  std::max(cursor, anchor) != model_.SelectionEnd());
  if (change && Active()) TellTextChanged(this, change->at, change->removed, change->inserted);
  if (change) view_.Invalidate();
  view_.FollowCursor();
  blink_on_ = true;
  if (!change && cursor_visible_ && blink_timer_.isActive()) StartBlinking();
  update();
  UpdateMicroFocus();
  if (change) emit textChanged();
  if (cursor != now_cursor) emit cursorPositionChanged(cursor, now_cursor);
  if (selection_changed) {
    emit selectionChanged();
    // A selection that went with the text it held is told by the change.
    if (Active() && (!change || model_.HasSelection())) TellSelectionChanged(this);
  }
  if (cursor != now_cursor && Active()) TellCursorMoved(this);
}

bool EditBox::setText(const QString& text) {
  // A program's text is held to the same policy as what assistive
  // technology writes, without a note: nobody typed it.
  Taken taken = Guard(text, 0, Length(), input::Arrival::kAssistive);
  if (taken.entry.refused) return false;
  const qsizetype cursor = model_.Cursor();
  const qsizetype anchor = model_.Anchor();
  const std::string before = model_.Reset(std::move(taken.bytes));
  view_.ScrollToStart();
  Changed(TextChange{0, before, model_.Text()}, cursor, anchor);
  return true;
}

bool EditBox::insert(const QString& text, input::Arrival arrival) {
  return Enter(text, model_.SelectionStart(), model_.SelectionEnd(), EditModel::Run::kNone,
               arrival);
}

bool EditBox::Replace(qsizetype from, qsizetype length, const QString& text) {
  from = std::clamp<qsizetype>(from, 0, Length());
  length = std::clamp<qsizetype>(length, 0, Length() - from);
  return Enter(text, from, from + length, EditModel::Run::kNone, input::Arrival::kAssistive);
}

void EditBox::setCursorPosition(qsizetype position) { MoveCursor(position, false); }

QString EditBox::selectedText() const {
  return hasSelectedText() ? Mid(selectionStart(), selectionLength()) : QString();
}

qsizetype EditBox::selectionStart() const {
  return hasSelectedText() ? model_.SelectionStart() : -1;
}

qsizetype EditBox::selectionEnd() const { return hasSelectedText() ? model_.SelectionEnd() : -1; }

void EditBox::setSelection(qsizetype start, qsizetype length) {
  start = std::clamp<qsizetype>(start, 0, Length());
  const qsizetype end = std::clamp<qsizetype>(start + length, 0, Length());
  Select(end, start);
}

void EditBox::selectAll() { Select(Length(), 0); }

void EditBox::deselect() {
  const qsizetype cursor = model_.Cursor();
  const qsizetype anchor = model_.Anchor();
  if (model_.Select(cursor, cursor)) Changed(std::nullopt, cursor, anchor);
}

void EditBox::Select(qsizetype cursor, qsizetype anchor) {
  FinishComposition();
  const qsizetype was_cursor = model_.Cursor();
  const qsizetype was_anchor = model_.Anchor();
  if (model_.Select(cursor, anchor)) Changed(std::nullopt, was_cursor, was_anchor);
}

void EditBox::FinishComposition() {
  if (!view_.Composing()) return;
  QGuiApplication::inputMethod()->commit();
  if (!view_.Composing()) return;
  view_.SetComposition({});
  view_.FollowCursor();
  update();
}

void EditBox::EraseSelection() {
  const qsizetype cursor = model_.Cursor();
  const qsizetype anchor = model_.Anchor();
  if (std::optional<TextChange> change = model_.EraseSelection()) Changed(change, cursor, anchor);
}

void EditBox::SelectWordAt(qsizetype position) {
  const auto [start, end] = model_.WordAt(position);
  Select(end, start);
}

void EditBox::undo() {
  const qsizetype cursor = model_.Cursor();
  const qsizetype anchor = model_.Anchor();
  if (std::optional<TextChange> change = model_.Undo()) Changed(change, cursor, anchor);
}

void EditBox::redo() {
  const qsizetype cursor = model_.Cursor();
  const qsizetype anchor = model_.Anchor();
  if (std::optional<TextChange> change = model_.Redo()) Changed(change, cursor, anchor);
}

void EditBox::cut() {
  if (!hasSelectedText()) return;
  copy();
  EraseSelection();
}

void EditBox::copy() const {
  if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void EditBox::CopyToSelection() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (hasSelectedText() && clipboard->supportsSelection()) {
    clipboard->setText(selectedText(), QClipboard::Selection);
  }
}

void EditBox::paste() {
  const QString clip = QGuiApplication::clipboard()->text();
  if (!clip.isEmpty() || hasSelectedText()) insert(clip);
}

QMenu* EditBox::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("qt_edit_menu"));
  const auto add = [&](const char* text, QKeySequence::StandardKey key, const char* icon,
                       bool enabled, auto slot) {
    QAction* action =
        menu->addAction(QCoreApplication::translate("QLineEdit", text) +
                        (key == QKeySequence::UnknownKey ? QString() : Accelerator(key)));
    if (icon != nullptr) action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, slot);
  };
  // The toolkit's own entries and words, so that its translation says them.
  add("&Undo", QKeySequence::Undo, "edit-undo", isUndoAvailable(), [this] { undo(); });
  add("&Redo", QKeySequence::Redo, "edit-redo", isRedoAvailable(), [this] { redo(); });
  menu->addSeparator();
  add("Cu&t", QKeySequence::Cut, "edit-cut", hasSelectedText(), [this] { cut(); });
  add("&Copy", QKeySequence::Copy, "edit-copy", hasSelectedText(), [this] { copy(); });
  add("&Paste", QKeySequence::Paste, "edit-paste", !QGuiApplication::clipboard()->text().isEmpty(),
      [this] { paste(); });
  add("Delete", QKeySequence::UnknownKey, "edit-delete", hasSelectedText(),
      [this] { EraseSelection(); });
  menu->addSeparator();
  add("Select All", QKeySequence::SelectAll, "edit-select-all",
      Length() > 0 && selectionLength() != Length(), [this] { selectAll(); });
  return menu;
}

// --- The frame and the size --------------------------------------------------

void EditBox::initStyleOption(QStyleOptionFrame* option) const {
  option->initFrom(this);
  option->rect = contentsRect();
  option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
  option->midLineWidth = 0;
  option->state |= QStyle::State_Sunken;
  option->features = QStyleOptionFrame::None;
}

QRect EditBox::TextArea() const {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
}

void EditBox::UpdateMicroFocus() {
  if (hasFocus()) updateMicroFocus();
}

QSize EditBox::sizeHint() const {
  ensurePolished();
  const QFontMetrics metrics(font());
  const int h = std::max(metrics.height(), 14) + 2;
  const int w = metrics.horizontalAdvance(u'x') * 17 + 2 * kHorizontalMargin;
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

QSize EditBox::minimumSizeHint() const {
  ensurePolished();
  const QFontMetrics metrics = fontMetrics();
  const int h = metrics.height() + std::max(2, metrics.leading());
  const int w = metrics.maxWidth();
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

void EditBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  painter.setClipRect(style()->subElementRect(QStyle::SE_LineEditContents, &panel, this));
  view_.Draw(painter, palette(), cursor_visible_ && blink_on_);
}

// --- Input --------------------------------------------------------------------

bool EditBox::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Keys the box acts on are its own, before any shortcut of the window.
    auto* key = static_cast<QKeyEvent*>(event);
    static constexpr QKeySequence::StandardKey kOwn[] = {QKeySequence::Copy,
                                                         QKeySequence::Paste,
                                                         QKeySequence::Cut,
                                                         QKeySequence::Redo,
                                                         QKeySequence::Undo,
                                                         QKeySequence::MoveToNextWord,
                                                         QKeySequence::MoveToPreviousWord,
                                                         QKeySequence::MoveToStartOfDocument,
                                                         QKeySequence::MoveToEndOfDocument,
                                                         QKeySequence::SelectNextWord,
                                                         QKeySequence::SelectPreviousWord,
                                                         QKeySequence::SelectStartOfLine,
                                                         QKeySequence::SelectEndOfLine,
                                                         QKeySequence::SelectStartOfBlock,
                                                         QKeySequence::SelectEndOfBlock,
                                                         QKeySequence::SelectStartOfDocument,
                                                         QKeySequence::SelectAll,
                                                         QKeySequence::SelectEndOfDocument,
                                                         QKeySequence::DeleteStartOfWord,
                                                         QKeySequence::DeleteEndOfWord,
                                                         QKeySequence::DeleteEndOfLine,
                                                         QKeySequence::DeleteCompleteLine};
    for (QKeySequence::StandardKey own : kOwn) {
      if (key->matches(own)) {
        key->accept();
        return true;
      }
    }
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier ||
        modifiers == Qt::KeypadModifier) {
      switch (key->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Backspace:
        case Qt::Key_Left:
        case Qt::Key_Right:
          key->accept();
          return true;
        default:
          if (key->key() < Qt::Key_Escape) {
            key->accept();
            return true;
          }
      }
    }
  }
  return QWidget::event(event);
}

void EditBox::keyPressEvent(QKeyEvent* event) {
  const qsizetype selection_from = selectionStart();
  const qsizetype selection_to = selectionEnd();
  const qsizetype cursor = model_.Cursor();
  bool handled = true;
  if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
    emit returnPressed();
    event->ignore();
    return;
  }
  if (event->matches(QKeySequence::Undo)) {
    undo();
  } else if (event->matches(QKeySequence::Redo)) {
    redo();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (event->matches(QKeySequence::Cut)) {
    cut();
  } else if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::Paste)) {
    paste();
  } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
    setSelection(cursor, Length() - cursor);
    copy();
    EraseSelection();
  } else if (event->matches(QKeySequence::MoveToStartOfLine) ||
             event->matches(QKeySequence::MoveToStartOfBlock) ||
             event->matches(QKeySequence::MoveToStartOfDocument)) {
    // Ctrl+Home too, as the platforms' own single-line boxes take it; the
    // toolkit's box leaves it unused.
    MoveCursor(0, false);
  } else if (event->matches(QKeySequence::MoveToEndOfLine) ||
             event->matches(QKeySequence::MoveToEndOfBlock) ||
             event->matches(QKeySequence::MoveToEndOfDocument)) {
    MoveCursor(Length(), false);
  } else if (event->matches(QKeySequence::SelectStartOfLine) ||
             event->matches(QKeySequence::SelectStartOfBlock) ||
             event->matches(QKeySequence::SelectStartOfDocument)) {
    MoveCursor(0, true);
  } else if (event->matches(QKeySequence::SelectEndOfLine) ||
             event->matches(QKeySequence::SelectEndOfBlock) ||
             event->matches(QKeySequence::SelectEndOfDocument)) {
    MoveCursor(Length(), true);
  } else if (event->matches(QKeySequence::MoveToNextChar)) {
    MoveCursor(hasSelectedText() && !StepsFromCaret() ? model_.SelectionEnd()
                                                      : std::min(cursor + 1, Length()),
               false);
  } else if (event->matches(QKeySequence::SelectNextChar)) {
    MoveCursor(std::min(cursor + 1, Length()), true);
  } else if (event->matches(QKeySequence::MoveToPreviousChar)) {
    MoveCursor(hasSelectedText() && !StepsFromCaret() ? model_.SelectionStart()
                                                      : std::max<qsizetype>(cursor - 1, 0),
               false);
  } else if (event->matches(QKeySequence::SelectPreviousChar)) {
    MoveCursor(std::max<qsizetype>(cursor - 1, 0), true);
  } else if (event->matches(QKeySequence::MoveToNextWord)) {
    MoveCursor(model_.WordEndAfter(cursor), false);
  } else if (event->matches(QKeySequence::MoveToPreviousWord)) {
    MoveCursor(model_.WordStartBefore(cursor), false);
  } else if (event->matches(QKeySequence::SelectNextWord)) {
    MoveCursor(model_.WordEndAfter(cursor), true);
  } else if (event->matches(QKeySequence::SelectPreviousWord)) {
    MoveCursor(model_.WordStartBefore(cursor), true);
  } else if (event->matches(QKeySequence::Delete)) {
    const qsizetype anchor = model_.Anchor();
    if (std::optional<TextChange> change = model_.Delete()) Changed(change, cursor, anchor);
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    if (!hasSelectedText()) MoveCursor(model_.WordEndAfter(cursor), true);
    EraseSelection();
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    if (!hasSelectedText()) MoveCursor(model_.WordStartBefore(cursor), true);
    EraseSelection();
  } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
    selectAll();
    copy();
    EraseSelection();
  } else if (event->key() == Qt::Key_Backspace &&
             !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
    const qsizetype anchor = model_.Anchor();
    if (std::optional<TextChange> change = model_.Backspace()) Changed(change, cursor, anchor);
  } else {
    handled = false;
  }
  if (!handled) {
    const QString text = event->text();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    bool acceptable = !text.isEmpty();
    if (acceptable) {
      const QChar c = text.at(0);
      // Ctrl with a letter is a command, not text; AltGr (Ctrl+Alt) types.
      if (c.category() == QChar::Other_Format) {
        acceptable = true;
      } else if (modifiers == Qt::ControlModifier ||
                 modifiers == (Qt::ShiftModifier | Qt::ControlModifier)) {
        acceptable = false;
      } else {
        acceptable = c.isPrint() || c.category() == QChar::Other_PrivateUse ||
                     (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
      }
    }
    if (!acceptable) {
      event->ignore();
      return;
    }
    Enter(text, model_.SelectionStart(), model_.SelectionEnd(), EditModel::Run::kTyping,
          input::Arrival::kTyped);
  }
  if (hasSelectedText() && (selectionStart() != selection_from || selectionEnd() != selection_to)) {
    CopyToSelection();
  }
  event->accept();
}

void EditBox::inputMethodEvent(QInputMethodEvent* event) {
  const QString& commit = event->commitString();
  const QString& preedit = event->preeditString();
  if (!commit.isEmpty() || event->replacementLength() > 0 ||
      (hasSelectedText() && preedit != view_.composition().text)) {
    qsizetype from = model_.Cursor();
    qsizetype to = from;
    if (hasSelectedText()) {
      from = model_.SelectionStart();
      to = model_.SelectionEnd();
    } else {
      from = std::clamp<qsizetype>(from + event->replacementStart(), 0, Length());
      to = std::clamp<qsizetype>(from + event->replacementLength(), from, Length());
    }
    // A composed text that the box cannot hold is refused whole, as typed.
    view_.SetComposition({});
    if (!Enter(commit, from, to, EditModel::Run::kTyping, input::Arrival::kInputMethod)) {
      update();
      return;
    }
  }
  EditView::Composition composition;
  composition.text = preedit;
  composition.cursor = static_cast<int>(preedit.size());
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    switch (attribute.type) {
      case QInputMethodEvent::Selection: {
        // The input method's own choice of the box's text, which leaves its
        // composition where it is.
        const qsizetype start = std::clamp<qsizetype>(attribute.start, 0, Length());
        const qsizetype end = std::clamp<qsizetype>(start + attribute.length, 0, Length());
        const qsizetype cursor = model_.Cursor();
        const qsizetype anchor = model_.Anchor();
        if (model_.Select(end, start)) Changed(std::nullopt, cursor, anchor);
        break;
      }
      // An input method's positions are its own word: they are held to
      // the text they speak of.
      case QInputMethodEvent::Cursor:
        composition.cursor = std::clamp(attribute.start, 0, static_cast<int>(preedit.size()));
        composition.cursor_visible = attribute.length != 0;
        break;
      case QInputMethodEvent::TextFormat: {
        const QTextCharFormat format = attribute.value.value<QTextFormat>().toCharFormat();
        const int size = static_cast<int>(preedit.size());
        const int start = std::clamp(attribute.start, 0, size);
        const int length = std::clamp(attribute.length, 0, size - start);
        if (format.isValid() && length > 0) {
          QTextLayout::FormatRange range;
          range.start = start;
          range.length = length;
          range.format = format;
          composition.formats.append(range);
        }
        break;
      }
      default:
        break;
    }
  }
  view_.SetComposition(std::move(composition));
  view_.FollowCursor();
  update();
  UpdateMicroFocus();
  event->accept();
}

QVariant EditBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  return inputMethodQuery(query, QVariant());
}

QVariant EditBox::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const {
  // An input method sees the text near the caret, not a box of megabytes.
  const qsizetype cursor = model_.Cursor();
  const qsizetype anchor = model_.Anchor();
  const qsizetype low = model_.SelectionStart();
  const qsizetype high = model_.SelectionEnd();
  qsizetype from =
      std::max<qsizetype>(0, (high - low > kSurrounding ? cursor : low) - kSurrounding);
  qsizetype to = std::min(Length(), (high - low > kSurrounding ? cursor : high) + kSurrounding);
  const auto relative = [&](qsizetype position) {
    return QVariant(static_cast<int>(std::clamp(position, from, to) - from));
  };
  switch (query) {
    case Qt::ImEnabled:
      return isEnabled();
    case Qt::ImCursorRectangle:
      return CursorRect();
    case Qt::ImAnchorRectangle: {
      const QRect rect = CharacterRect(anchor);
      return rect.isEmpty() ? CursorRect() : rect;
    }
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition: {
      const QPointF point = argument.toPointF();
      if (!point.isNull()) return relative(PositionAt(point.toPoint()));
      return relative(cursor);
    }
    case Qt::ImAbsolutePosition:
      return QVariant(static_cast<int>(cursor));
    case Qt::ImSurroundingText:
      return Mid(from, to - from);
    case Qt::ImCurrentSelection:
      return selectedText();
    case Qt::ImMaximumTextLength:
      return QVariant();
    case Qt::ImAnchorPosition:
      return relative(anchor);
    case Qt::ImReadOnly:
      return false;
    case Qt::ImTextBeforeCursor:
      return Mid(from, cursor - from);
    case Qt::ImTextAfterCursor:
      return Mid(cursor, to - cursor);
    default:
      return QWidget::inputMethodQuery(query);
  }
}

void EditBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) return;
  const QPoint at = event->position().toPoint();
  // A press on the input method's unfinished text is the input method's.
  if (view_.CompositionPlaceAt(at) >= 0) return;
  if (event->button() == Qt::LeftButton && triple_click_timer_.isActive() &&
      (at - triple_click_at_).manhattanLength() < QApplication::startDragDistance()) {
    selectAll();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  selecting_ = true;
  // The composition ends first; what the input method commits of it moves
  // the character pressed on, if it was after it, along.
  qsizetype position = PositionAt(at);
  const qsizetype composed_at = model_.Cursor();
  const qsizetype length = Length();
  FinishComposition();
  if (position > composed_at) position += Length() - length;
  MoveCursor(position, event->modifiers() & Qt::ShiftModifier);
}

void EditBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (view_.CompositionPlaceAt(at) >= 0 || !(event->buttons() & Qt::LeftButton) || !selecting_) {
    return;
  }
  MoveCursor(PositionAt(at), true);
}

void EditBox::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (const int place = view_.CompositionPlaceAt(at); place >= 0) {
    QGuiApplication::inputMethod()->invokeAction(QInputMethod::Click, place);
    return;
  }
  if (event->button() == Qt::LeftButton) {
    selecting_ = false;
    CopyToSelection();
    return;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
    deselect();
    insert(clipboard->text(QClipboard::Selection), input::Arrival::kPasted);
  }
}

void EditBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  const int on_composition = view_.CompositionPlaceAt(at);
  const qsizetype position = PositionAt(at);
  const qsizetype composed_at = model_.Cursor();
  const qsizetype length = Length();
  FinishComposition();
  const qsizetype committed = Length() - length;
  if (on_composition < 0) {
    SelectWordAt(position > composed_at ? position + committed : position);
  } else if (committed > 0) {
    // On the composition: the word it became, or nothing if it went.
    SelectWordAt(composed_at + std::min<qsizetype>(on_composition, committed));
  }
  triple_click_timer_.start(QApplication::doubleClickInterval(), this);
  triple_click_at_ = at;
  CopyToSelection();
}

void EditBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void EditBox::focusInEvent(QFocusEvent* event) {
  // Reached by a shortcut, the box offers its text to be typed over; by the
  // window's keys, the window's rules say whether it does.
  if (event->reason() == Qt::ShortcutFocusReason && !hasSelectedText()) selectAll();
  cursor_visible_ = true;
  StartBlinking();
  update();
  QWidget::focusInEvent(event);
}

void EditBox::focusOutEvent(QFocusEvent* event) {
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    deselect();
  }
  cursor_visible_ = false;
  StopBlinking();
  update();
  QWidget::focusOutEvent(event);
}

void EditBox::StartBlinking() {
  blink_on_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (flash >= 2) {
    blink_timer_.start(flash / 2, this);
  } else {
    blink_timer_.stop();
  }
}

void EditBox::StopBlinking() {
  blink_timer_.stop();
  blink_on_ = false;
}

void EditBox::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_timer_.timerId()) {
    blink_on_ = !blink_on_;
    update(CursorRect());
  } else if (event->timerId() == triple_click_timer_.timerId()) {
    triple_click_timer_.stop();
  } else {
    QWidget::timerEvent(event);
  }
}

void EditBox::resizeEvent(QResizeEvent* event) {
  view_.Invalidate();
  view_.FollowCursor();
  QWidget::resizeEvent(event);
}

void EditBox::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::FontChange:
      view_.FontChanged();
      [[fallthrough]];
    case QEvent::StyleChange:
      view_.Invalidate();
      view_.FollowCursor();
      update();
      break;
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
      update();
      break;
    default:
      break;
  }
  QWidget::changeEvent(event);
}

void EditBox::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QStringLiteral("text/plain"))) dragMoveEvent(event);
}

void EditBox::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasFormat(QStringLiteral("text/plain"))) return;
  event->acceptProposedAction();
  MoveCursor(PositionAt(event->position().toPoint()), false);
  cursor_visible_ = true;
  update();
}

void EditBox::dragLeaveEvent(QDragLeaveEvent* /*event*/) {
  if (cursor_visible_ && !hasFocus()) {
    cursor_visible_ = false;
    update();
  }
}

void EditBox::dropEvent(QDropEvent* event) {
  const QString text = event->mimeData()->text();
  if (text.isNull()) {
    event->ignore();
    return;
  }
  MoveCursor(PositionAt(event->position().toPoint()), false);
  if (!hasFocus()) cursor_visible_ = false;
  event->acceptProposedAction();
  insert(text, input::Arrival::kDropped);
}
