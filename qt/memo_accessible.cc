#include "qt/memo_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "qt/accessible_text.h"
#include "qt/memo_edit.h"

namespace {

// The memo as the toolkit shows a plain text box, in the memo's own text and
// its offsets, except that what assistive technology writes goes through the
// memo's own guard rather than straight into the document, where nothing
// would hold it to the code page.
class MemoAccessible final : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
 public:
  explicit MemoAccessible(MemoEdit* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    state.readOnly = Memo()->isReadOnly();
    state.editable = !state.readOnly;
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return text(0, characterCount());
    return QAccessibleWidget::text(kind);
  }

  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind != QAccessible::Value) {
      QAccessibleWidget::setText(kind, text);
      return;
    }
    Memo()->Write(0, Memo()->document()->characterCount() - 1, text);
  }

  // What assistive technology reads: the memo's own text, a line feed for
  // each line break and the parts of a long line joined.
  QString text(int start, int end) const override {
    const int length = characterCount();
    return Memo()->TextBetween(std::clamp(start, 0, length), std::clamp(end, 0, length));
  }

  int characterCount() const override { return Memo()->TextLength(); }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    const QTextCursor cursor = Memo()->textCursor();
    if (index != 0 || !cursor.hasSelection()) return;
    *start = Memo()->TextOffset(cursor.selectionStart());
    *end = Memo()->TextOffset(cursor.selectionEnd());
  }

  int selectionCount() const override { return Memo()->textCursor().hasSelection() ? 1 : 0; }

  void addSelection(int start, int end) override { setSelection(0, start, end); }

  void removeSelection(int index) override {
    if (index != 0) return;
    QTextCursor cursor = Memo()->textCursor();
    cursor.clearSelection();
    Memo()->setTextCursor(cursor);
  }

  void setSelection(int index, int start, int end) override {
    if (index == 0) Memo()->setTextCursor(Span(start, end));
  }

  int cursorPosition() const override {
    return Memo()->TextOffset(Memo()->textCursor().position());
  }

  void setCursorPosition(int position) override { Memo()->setTextCursor(Span(position, position)); }

  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    return Near(offset, boundary, TextItemPlace::kBefore, start, end);
  }

  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    return Near(offset, boundary, TextItemPlace::kAfter, start, end);
  }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    return Near(offset, boundary, TextItemPlace::kAt, start, end);
  }

  QRect characterRect(int offset) const override {
    if (offset < 0 || offset >= characterCount()) return {};
    const int position = Memo()->DocumentPosition(offset, true);
    QTextCursor at(Memo()->document());
    at.setPosition(position);
    QRect rect = Memo()->cursorRect(at);
    QTextCursor next(Memo()->document());
    next.setPosition(position + 1);
    const QRect after = Memo()->cursorRect(next);
    const int width = after.top() == rect.top() && after.left() > rect.left()
                          ? after.left() - rect.left()
                          : QFontMetrics(Memo()->font()).averageCharWidth();
    rect.setWidth(width);
    return {Memo()->viewport()->mapToGlobal(rect.topLeft()), rect.size()};
  }

  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = Memo()->viewport()->mapFromGlobal(point);
    if (!Memo()->viewport()->rect().contains(local)) return -1;
    return Memo()->TextOffset(Memo()->cursorForPosition(local).position());
  }

  void scrollToSubstring(int start, int end) override {
    (void)end;
    // The memo scrolls to where its caret is; the caret stays the user's.
    const QTextCursor caret = Memo()->textCursor();
    Memo()->setTextCursor(Span(start, start));
    Memo()->ensureCursorVisible();
    Memo()->setTextCursor(caret);
  }

  QString attributes(int offset, int* start, int* end) const override {
    // The memo's text is plain: one font over all of it.
    *start = 0;
    *end = characterCount();
    if (offset < 0 || offset > *end) *start = *end = offset;
    const QFont font = Memo()->font();
    return QStringLiteral("font-family:\"%1\";font-size:%2pt;")
        .arg(font.family())
        .arg(font.pointSizeF());
  }

  void deleteText(int start, int end) override { Write(start, end, QString()); }

  void insertText(int offset, const QString& text) override { Write(offset, offset, text); }

  void replaceText(int start, int end, const QString& text) override { Write(start, end, text); }

 private:
  MemoEdit* Memo() const { return static_cast<MemoEdit*>(widget()); }

  // By the toolkit's convention -2 is the caret, and -1 the text's end.
  int Offset(int offset) const {
    if (offset == -2) return cursorPosition();
    if (offset == -1) return characterCount();
    return offset;
  }

  void Write(int start, int end, const QString& text) {
    Memo()->Write(Memo()->DocumentPosition(start, false), Memo()->DocumentPosition(end, false),
                  text);
  }

  // The document's span of the memo's own text from |start| to |end|.
  QTextCursor Span(int start, int end) const {
    QTextCursor cursor(Memo()->document());
    cursor.setPosition(Memo()->DocumentPosition(start, false));
    cursor.setPosition(Memo()->DocumentPosition(end, false), QTextCursor::KeepAnchor);
    return cursor;
  }

  // A character, a word or a sentence, as the single-line box answers, from
  // the memo's own text around the offset; the line shown, the line of the
  // text (a paragraph) or the whole around it.
  QString Near(int offset, QAccessible::TextBoundaryType boundary, TextItemPlace place, int* start,
               int* end) const {
    offset = Offset(offset);
    if (boundary == QAccessible::CharBoundary || boundary == QAccessible::WordBoundary ||
        boundary == QAccessible::SentenceBoundary) {
      const MemoEdit* memo = Memo();
      return TextItemNear(
          characterCount(), [memo](int from, int to) { return memo->TextBetween(from, to); },
          offset, boundary, place, start, end);
    }
    const QPair<int, int> at = Boundaries(offset, boundary);
    switch (place) {
      case TextItemPlace::kBefore:
        return TextAt(at.first - 1, boundary, start, end);
      case TextItemPlace::kAt:
        return TextAt(offset, boundary, start, end);
      case TextItemPlace::kAfter:
        return TextAt(at.second, boundary, start, end);
    }
    return {};
  }

  // The span of the line shown, the paragraph or the whole at |offset|, in
  // the memo's own offsets.
  QPair<int, int> Boundaries(int offset, QAccessible::TextBoundaryType boundary) const {
    const int length = characterCount();
    offset = std::clamp(offset, 0, length);
    if (boundary == QAccessible::NoBoundary) return {0, length};
    const int position = Memo()->DocumentPosition(offset, true);
    if (boundary == QAccessible::ParagraphBoundary) {
      // A paragraph of the memo is a line of its text; the document's blocks
      // hold several short lines, or a part of a long one.
      const auto [start, end] = Memo()->LineAt(position);
      return {Memo()->TextOffset(start), Memo()->TextOffset(end)};
    }
    // A line as it shows, which ends where a part ends as where it wraps.
    QTextCursor cursor(Memo()->document());
    cursor.setPosition(position);
    const QPair<int, int> span = QAccessible::qAccessibleTextBoundaryHelper(cursor, boundary);
    return {Memo()->TextOffset(span.first), Memo()->TextOffset(span.second)};
  }

  QString TextAt(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const {
    const QPair<int, int> at = Boundaries(offset, boundary);
    *start = at.first;
    *end = at.second;
    return text(at.first, at.second);
  }
};

QAccessibleInterface* MemoInterface(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("MemoEdit") && object != nullptr && object->isWidgetType()) {
    return new MemoAccessible(static_cast<MemoEdit*>(object));
  }
  return nullptr;
}

// The toolkit tells assistive technology of a memo's changes in the
// document's offsets and text, where the ends of parts are characters and
// line breaks; what it is told instead is the memo's own.
QAccessible::UpdateHandler forward_to = nullptr;
bool memo_speaking = false;

void Updates(QAccessibleEvent* event);

void Forward(QAccessibleEvent* event) {
  if (forward_to != nullptr) {
    forward_to(event);
    return;
  }
  // No handler before this one: the platform's bridge, reached as the
  // toolkit reaches it when no handler is installed.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(&Updates);
}

void Updates(QAccessibleEvent* event) {
  auto* memo = qobject_cast<MemoEdit*>(event->object());
  if (memo == nullptr || memo_speaking) {
    Forward(event);
    return;
  }
  switch (event->type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
      // The memo says these itself, in its own text (TellMemoTextChanged).
      return;
    case QAccessible::TextCaretMoved: {
      const auto* moved = static_cast<QAccessibleTextCursorEvent*>(event);
      QAccessibleTextCursorEvent own(memo, memo->TextOffset(moved->cursorPosition()));
      Forward(&own);
      return;
    }
    case QAccessible::TextSelectionChanged: {
      const auto* selected = static_cast<QAccessibleTextSelectionEvent*>(event);
      QAccessibleTextSelectionEvent own(memo, memo->TextOffset(selected->selectionStart()),
                                        memo->TextOffset(selected->selectionEnd()));
      own.setCursorPosition(memo->TextOffset(selected->cursorPosition()));
      Forward(&own);
      return;
    }
    default:
      Forward(event);
  }
}

}  // namespace

void InstallMemoAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(MemoInterface);
    forward_to = QAccessible::installUpdateHandler(&Updates);
    return true;
  }();
  (void)installed;
}

void TellMemoTextChanged(MemoEdit* memo, int at, int removed, const QString& inserted) {
  if (removed == 0 && inserted.isEmpty()) return;
  // Of what went only its length is known, as in the toolkit's own.
  const QString went(removed, u' ');
  memo_speaking = true;
  if (removed > 0 && !inserted.isEmpty()) {
    QAccessibleTextUpdateEvent event(memo, at, went, inserted);
    QAccessible::updateAccessibility(&event);
  } else if (removed > 0) {
    QAccessibleTextRemoveEvent event(memo, at, went);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextInsertEvent event(memo, at, inserted);
    QAccessible::updateAccessibility(&event);
  }
  memo_speaking = false;
}
