// What assistive technology reads and writes of the memo: its text, caret and
// selection, the lines and paragraphs around an offset, and edits, which go
// through the memo's own guard rather than straight into its document.
#ifndef QT_MEMO_ACCESSIBLE_H_
#define QT_MEMO_ACCESSIBLE_H_

/// Lets assistive technology reach every MemoEdit through the memo's own
/// interface; safe to call more than once.
void InstallMemoAccessible();

#endif  // QT_MEMO_ACCESSIBLE_H_
