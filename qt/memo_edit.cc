#include "qt/memo_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include "qt/text_input.h"

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {}

std::string MemoEdit::Windows1251Text() const {
  // toPlainText() would turn no-break spaces into blanks; the raw text keeps
  // every character and marks each line end with a separator.
  QString text = document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return ToWindows1251(text, qPrintable(objectName()));
}

void MemoEdit::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Tab belongs to the page control, not to the text.
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
      (event->modifiers() & Qt::ControlModifier)) {
    event->ignore();
    return;
  }
  if (!FitsWindows1251(event->text())) {
    QApplication::beep();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!FitsWindows1251(event->commitString())) {
    QApplication::beep();
    QInputMethodEvent without(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&without);
    return;
  }
  QPlainTextEdit::inputMethodEvent(event);
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || isReadOnly()) return;
  const QString text = source->text();
  if (!FitsWindows1251(text)) {
    QApplication::beep();
    return;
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
}
