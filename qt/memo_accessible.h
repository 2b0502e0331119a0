// What assistive technology reads and writes of the memo: its text, caret and
// selection, the lines and paragraphs around an offset, and edits, which go
// through the memo's own guard rather than straight into its document. It
// reads the memo's own text: the line breaks the user typed and no others,
// whatever blocks the document holds the lines in (see qt/memo_edit.h).
#ifndef QT_MEMO_ACCESSIBLE_H_
#define QT_MEMO_ACCESSIBLE_H_

#include <QString>

class MemoEdit;

/// Lets assistive technology reach every MemoEdit through the memo's own
/// interface, and tells it of the memo's changes in the memo's own text;
/// safe to call more than once.
void InstallMemoAccessible();

/// Tells assistive technology that |removed| characters of the memo's own
/// text went from |at| and |inserted| stands there now.
void TellMemoTextChanged(MemoEdit* memo, int at, int removed, const QString& inserted);

#endif  // QT_MEMO_ACCESSIBLE_H_
