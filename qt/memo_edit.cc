#include "qt/memo_edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <iterator>
#include <memory>

#include "qt/text_input.h"

namespace {

// The document parts its lines by separators that the file writes as CR LF.
QString Lines(QString text) {
  text.replace(QChar::ParagraphSeparator, u'\n');
  text.replace(QChar::LineSeparator, u'\n');
  return text;
}

// Pieces stay below twice this, and a long text put in whole is cut into
// pieces of this size.
constexpr qsizetype kPiece = qsizetype{1} << 16;

}  // namespace

QString PieceText::Mid(qsizetype from, qsizetype length) const {
  QString text;
  text.reserve(length);
  qsizetype start = 0;
  for (const QString& piece : pieces_) {
    const qsizetype end = start + piece.size();
    if (end > from && start < from + length) {
      const qsizetype first = std::max(from, start) - start;
      const qsizetype last = std::min(from + length, end) - start;
      text += QStringView(piece).mid(first, last - first);
    }
    start = end;
  }
  return text;
}

void PieceText::Replace(qsizetype from, qsizetype length, const QString& text) {
  // The first piece that the span touches and the one where it ends; an
  // edit at the border of two pieces goes to the earlier.
  std::size_t first = 0;
  qsizetype first_start = 0;
  while (first < pieces_.size() && first_start + pieces_[first].size() < from) {
    first_start += pieces_[first].size();
    ++first;
  }
  std::size_t last = first;
  qsizetype last_start = first_start;
  while (last < pieces_.size() && last_start + pieces_[last].size() < from + length) {
    last_start += pieces_[last].size();
    ++last;
  }
  QString merged;
  if (first < pieces_.size()) merged = pieces_[first].left(from - first_start);
  merged += text;
  if (last < pieces_.size()) merged += QStringView(pieces_[last]).mid(from + length - last_start);
  const auto begin = pieces_.begin() + static_cast<std::ptrdiff_t>(first);
  const auto end =
      pieces_.begin() + static_cast<std::ptrdiff_t>(std::min(last + 1, pieces_.size()));
  std::vector<QString> replacement;
  if (merged.size() <= 2 * kPiece) {
    if (!merged.isEmpty()) replacement.push_back(std::move(merged));
  } else {
    for (qsizetype at = 0; at < merged.size(); at += kPiece)
      replacement.push_back(merged.mid(at, kPiece));
  }
  const auto at = pieces_.erase(begin, end);
  pieces_.insert(at, std::make_move_iterator(replacement.begin()),
                 std::make_move_iterator(replacement.end()));
  size_ += text.size() - length;
}

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
  connect(document(), &QTextDocument::contentsChange, this, &MemoEdit::NoteChange);
  // The style draws a scroll area's frame as lines that a fractional scale
  // (125 %) loses at the sides under the viewport and the scroll bar; a plain
  // box in the same colour is drawn in whole device pixels at every scale.
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  QPalette colours = palette();
  const QColor text = colours.color(QPalette::WindowText);
  colours.setColor(QPalette::WindowText, colours.color(QPalette::Window).darker(140).lighter(108));
  setPalette(colours);
  // The scroll bar draws its arrows in that colour role: it keeps its own.
  QPalette arrows = colours;
  arrows.setColor(QPalette::WindowText, text);
  verticalScrollBar()->setPalette(arrows);
  horizontalScrollBar()->setPalette(arrows);
}

std::string MemoEdit::Windows1251Text() const {
  // toPlainText() would turn no-break spaces into blanks; the raw text keeps
  // every character and marks each line end with a separator.
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return ToWindows1251(text, qPrintable(objectName()));
}

void MemoEdit::keyPressEvent(QKeyEvent* event) {
  KeyPress(event);
  // What the memo's own input put in is filtered already: taken at once, so
  // that a later change from outside is judged on its own.
  Settle();
}

void MemoEdit::KeyPress(QKeyEvent* event) {
  // Ctrl+Tab belongs to the page control, not to the text.
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
      (event->modifiers() & Qt::ControlModifier)) {
    event->ignore();
    return;
  }
  const QString typed = event->text();
  if (!FitsWindows1251(typed)) {
    // A combining mark typed on its own may complete the letter before it.
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() && cursor.position() > 0) {
      const QChar before = document()->characterAt(cursor.position() - 1);
      const QString composed = ComposedForBox(QString(before) + typed);
      if (composed.size() == 1 && FitsWindows1251(composed)) {
        cursor.deletePreviousChar();
        cursor.insertText(composed);
        setTextCursor(cursor);
        event->accept();
        return;
      }
    }
    const QString composed = ComposedForBox(typed);
    if (!FitsWindows1251(composed)) {
      Refuse(FirstRefused(composed));
      event->accept();
      return;
    }
    textCursor().insertText(composed);
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  if (FitsWindows1251(commit)) {
    QPlainTextEdit::inputMethodEvent(event);
    Settle();
    return;
  }
  const QString composed = ComposedForBox(commit);
  QInputMethodEvent taken(event->preeditString(), event->attributes());
  if (FitsWindows1251(composed)) {
    taken.setCommitString(composed, event->replacementStart(), event->replacementLength());
  } else {
    Refuse(FirstRefused(composed));
  }
  QPlainTextEdit::inputMethodEvent(&taken);
  Settle();
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || isReadOnly()) return;
  QString text = source->text();
  if (!FitsWindows1251(text)) {
    text = ComposedForBox(text);
    if (!FitsWindows1251(text)) {
      Refuse(FirstRefused(text));
      return;
    }
  }
  if (text.isNull()) return;
  // Qt would build the pasted text into a document of its own first and then
  // copy that in, holding the text's blocks twice at the peak; the cursor
  // takes it in place, with the same line breaks and, in an edit block of its
  // own, as one undo step apart from what was typed before.
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.insertText(text);
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
  Settle();
}

void MemoEdit::NoteChange(int position, int removed, int added) {
  (void)removed;
  const int length = document()->characterCount() - 1;
  // The document counts its closing separator in some changes; the span is
  // kept within the text.
  const int tail = std::max(0, length - (position + added));
  if (changed_from_ < 0) {
    changed_from_ = position;
    unchanged_tail_ = tail;
    // Settled once the change is done: the accessible text interface
    // replaces a span by a removal and an insertion in one go.
    QMetaObject::invokeMethod(this, &MemoEdit::Settle, Qt::QueuedConnection);
  } else {
    changed_from_ = std::min(changed_from_, position);
    unchanged_tail_ = std::min(unchanged_tail_, tail);
  }
}

void MemoEdit::Settle() {
  if (changed_from_ < 0) return;
  const int length = document()->characterCount() - 1;
  const int taken = static_cast<int>(taken_.size());
  const int from = std::min({changed_from_, length, taken});
  const int tail = std::min({unchanged_tail_, length - from, taken - from});
  changed_from_ = -1;
  QTextCursor span(document());
  span.setPosition(from);
  span.setPosition(length - tail, QTextCursor::KeepAnchor);
  const QString now = span.selectedText();
  const qsizetype before = taken_.size() - tail - from;
  if (FitsWindows1251(Lines(now))) {
    taken_.Replace(from, before, now);
    return;
  }
  // Every input path of the memo's own is filtered, so this text came from
  // outside; it is taken composed, or the memo's text is put back.
  const QString composed = ComposedForBox(now);
  if (FitsWindows1251(Lines(composed))) {
    span.insertText(composed);
  } else {
    span.insertText(taken_.Mid(from, before));
    Refuse(FirstRefused(Lines(composed)));
  }
}

void MemoEdit::Refuse(char32_t character) {
  ShowRefusal(this, cursorRect().bottomLeft(), character);
}
