// The memo of the window: several lines, CR LF between them in its text.
#ifndef QT_MEMO_EDIT_H_
#define QT_MEMO_EDIT_H_

#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <string>
#include <utility>
#include <vector>

#include "qt/text_input.h"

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

  /// Puts |text| in place of the characters from |from| to |to|, as
  /// assistive technology writes: held to the rule of the memo's other ways
  /// in (taken composed where that makes it fit, otherwise refused with a
  /// beep and a note), with its lines, as one undo step.
  void Write(int from, int to, const QString& text);

  /// Where the line at |position| starts in the document, and where it ends
  /// after its line break (at the end of the text, the last line has none):
  /// a line may share its block with others or span parts.
  std::pair<int, int> LineAt(int position) const;

  // The memo's own text, as assistive technology reads it: a line feed for
  // each line break, the parts of a long line joined. Its offsets are the
  // document's but for the block separators that end a part.

  /// How many characters the memo's own text has.
  int TextLength() const;
  /// The offset in the memo's own text of the document's |position|.
  int TextOffset(int position) const;
  /// The document's position of |offset| in the memo's own text. Where a
  /// part ends, the offset has two places in the document: the start of the
  /// next part when |character| (where the character at the offset is),
  /// else the end of the part before.
  int DocumentPosition(int offset, bool character) const;
  /// The memo's own text from |from| to |to|, its offsets.
  QString TextBetween(int from, int to) const;
  /// Whether the document's character at |position| is the separator that
  /// ends a part, which the memo's own text does not have.
  bool EndsPart(int position) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void dropEvent(QDropEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  void KeyPress(QKeyEvent* event);
  void NoteChange(int position, int removed, int added);
  /// Brings |part_ends_| up to a change of the document; returns how many
  /// of the removed characters ended a part.
  int NotePartEnds(int position, int removed, int added);
  void Settle();
  void KeepPartsShort(int from, int to);
  /// Takes a word move that |cursor| made from |from| on over the parts of
  /// a line.
  void StepOverParts(QTextCursor& cursor, int from, bool forward, QTextCursor::MoveMode mode) const;
  // What the guard made of a text, told to the user.
  /// The character in front of |cursor|'s selection, or null at the start.
  QChar CharacterBefore(const QTextCursor& cursor) const;
  void ShowNote(const input::Entry& entry);
  /// Widens or narrows a triple click's selection of a block to the whole
  /// line at |position|, line break and all.
  void SelectLineAt(int position);

  // The span that changed since the memo last settled its parts: from
  // |changed_from_| to |unchanged_tail_| characters before the end.
  int changed_from_ = -1;
  int unchanged_tail_ = 0;
  // Whether the last click was a double one, so that a press now may be
  // the third.
  bool after_double_click_ = false;
  // The document's positions of the block separators that end a part, in
  // order.
  std::vector<int> part_ends_;
};

#endif  // QT_MEMO_EDIT_H_
