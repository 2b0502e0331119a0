// The memo of the window: several lines, CR LF between them in its text.
#ifndef QT_MEMO_EDIT_H_
#define QT_MEMO_EDIT_H_

#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <string>
#include <vector>

/// A long text kept in pieces, so that changing it costs what the piece that
/// changes costs, not what the whole text does.
class PieceText {
 public:
  qsizetype size() const { return size_; }
  /// |length| characters from |from|.
  QString Mid(qsizetype from, qsizetype length) const;
  /// Puts |text| in place of |length| characters from |from|.
  void Replace(qsizetype from, qsizetype length, const QString& text);

 private:
  std::vector<QString> pieces_;
  qsizetype size_ = 0;
};

/// A multi-line box that takes only what Windows-1251 can hold.
class MemoEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit MemoEdit(QWidget* parent = nullptr);

  /// The whole text exactly as shown, lines joined by CR LF, in Windows-1251.
  std::string Windows1251Text() const;

  /// Whether |block| goes on the line of the block before it: a part of a
  /// long line, held apart only so that it is laid out on its own.
  static bool ContinuesLine(const QTextBlock& block);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void dropEvent(QDropEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  void KeyPress(QKeyEvent* event);
  void NoteChange(int position, int removed, int added);
  void Settle();
  void KeepPartsShort(int from, int to);
  /// Takes a word move that |cursor| made from |from| on over the parts of
  /// a line.
  void StepOverParts(QTextCursor& cursor, int from, bool forward, QTextCursor::MoveMode mode) const;
  void NoteEdit();
  void Refuse(char32_t character);

  // The text as the memo last took it, in the document's own form (blocks
  // apart by U+2029), so that a change that no input path filtered (one
  // made through assistive technology) can be put back.
  PieceText taken_;
  // The span that changed since the memo last took its text: from
  // |changed_from_| to |unchanged_tail_| characters before the end.
  int changed_from_ = -1;
  int unchanged_tail_ = 0;
  // Whether the memo's own input is changing the document, and whether an
  // edit from elsewhere (not an undo or a redo) did since it last took it.
  bool own_edit_ = false;
  bool outside_edit_ = false;
};

#endif  // QT_MEMO_EDIT_H_
