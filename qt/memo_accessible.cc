#include "qt/memo_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "qt/memo_edit.h"

namespace {

// The memo as the toolkit shows a plain text box, except that what
// assistive technology writes goes through the memo's own guard rather than
// straight into the document, where nothing would hold it to the code page.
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
    Memo()->Write(0, characterCount(), text);
  }

  // What assistive technology reads: one character for each of the
  // document's, so that its offsets are the document's, with every
  // separator of blocks or lines a line break.
  QString text(int start, int end) const override {
    QString text = Span(start, end).selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
  }

  int characterCount() const override { return Memo()->document()->characterCount() - 1; }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    const QTextCursor cursor = Memo()->textCursor();
    if (index != 0 || !cursor.hasSelection()) return;
    *start = cursor.selectionStart();
    *end = cursor.selectionEnd();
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

  int cursorPosition() const override { return Memo()->textCursor().position(); }

  void setCursorPosition(int position) override { Memo()->setTextCursor(Span(position, position)); }

  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    const QPair<int, int> at = Boundaries(offset, boundary);
    return TextAt(at.first - 1, boundary, start, end);
  }

  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    const QPair<int, int> at = Boundaries(offset, boundary);
    return TextAt(at.second, boundary, start, end);
  }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    return TextAt(offset, boundary, start, end);
  }

  QRect characterRect(int offset) const override {
    if (offset < 0 || offset >= characterCount()) return {};
    const QTextCursor at = Span(offset, offset);
    QRect rect = Memo()->cursorRect(at);
    const QTextCursor next = Span(offset + 1, offset + 1);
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
    return Memo()->cursorForPosition(local).position();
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

  void deleteText(int start, int end) override { Memo()->Write(start, end, QString()); }

  void insertText(int offset, const QString& text) override { Memo()->Write(offset, offset, text); }

  void replaceText(int start, int end, const QString& text) override {
    Memo()->Write(start, end, text);
  }

 private:
  MemoEdit* Memo() const { return static_cast<MemoEdit*>(widget()); }

  QTextCursor Span(int start, int end) const {
    QTextCursor cursor(Memo()->document());
    const int length = characterCount();
    cursor.setPosition(std::clamp(start, 0, length));
    cursor.setPosition(std::clamp(end, 0, length), QTextCursor::KeepAnchor);
    return cursor;
  }

  QPair<int, int> Boundaries(int offset, QAccessible::TextBoundaryType boundary) const {
    // A paragraph of the memo is a line of its text; the document's blocks
    // hold several short lines, or a part of a long one.
    if (boundary == QAccessible::ParagraphBoundary) {
      const auto [start, end] = Memo()->LineAt(std::clamp(offset, 0, characterCount()));
      return {start, end};
    }
    return QAccessible::qAccessibleTextBoundaryHelper(Span(offset, offset), boundary);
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

}  // namespace

void InstallMemoAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(MemoInterface);
    return true;
  }();
  (void)installed;
}
