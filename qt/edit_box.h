// The window's single-line box. It holds its text as the file will hold it,
// in Windows-1251, and lays out only the part of it that shows, so that a
// text of any length costs a key press what the visible part costs.
#ifndef QT_EDIT_BOX_H_
#define QT_EDIT_BOX_H_

#include <QBasicTimer>
#include <QPoint>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "qt/text_input.h"

class QMenu;
class QMimeData;
class QStyleOptionFrame;
struct CharacterWidths;

/// A one-line text box that looks and answers the keyboard, the mouse, the
/// clipboard, input methods and assistive technology as the toolkit's own
/// does, and takes only what Windows-1251 holds: a refused character beeps
/// and says why at the box. Positions count characters, which are the file's
/// bytes one for one.
class EditBox : public QWidget {
  Q_OBJECT

 public:
  explicit EditBox(QWidget* parent = nullptr);
  ~EditBox() override;

  /// The whole text.
  QString text() const;
  /// The whole text in Windows-1251, byte for byte what the file holds.
  const std::string& Windows1251Text() const { return text_; }
  /// How many characters it holds.
  qsizetype Length() const { return static_cast<qsizetype>(text_.size()); }
  /// |length| characters from |from|, within the text.
  QString Mid(qsizetype from, qsizetype length) const;

  /// Puts |text| in place of the whole text, as a program sets it: the undo
  /// history starts anew. What the file cannot hold is left out, its lines
  /// are joined; returns false and leaves the box as it was when nothing of
  /// it can be held.
  bool setText(const QString& text);
  void clear() { setText(QString()); }

  /// Puts |text| in place of the selection, or at the caret, as it comes by
  /// |arrival|, held to the input policy, with its note. Returns whether
  /// anything was taken.
  bool insert(const QString& text, input::Arrival arrival = input::Arrival::kPasted);
  /// Puts |text| in place of |length| characters from |from|, as assistive
  /// technology edits; the same rules as insert().
  bool Replace(qsizetype from, qsizetype length, const QString& text);

  qsizetype cursorPosition() const { return cursor_; }
  void setCursorPosition(qsizetype position);
  bool hasSelectedText() const { return cursor_ != anchor_; }
  QString selectedText() const;
  /// Where the selection begins, or -1 when nothing is selected.
  qsizetype selectionStart() const;
  qsizetype selectionEnd() const;
  qsizetype selectionLength() const { return selectionEnd() - selectionStart(); }
  /// Selects |length| characters from |start|; a negative length selects
  /// backwards, leaving the caret at the start.
  void setSelection(qsizetype start, qsizetype length);
  void selectAll();
  void deselect();

  bool isUndoAvailable() const { return done_ > 0; }
  bool isRedoAvailable() const { return done_ < history_.size(); }
  void undo();
  void redo();
  void cut();
  void copy() const;
  void paste();

  /// The menu the box shows on a right click, in the toolkit's own words.
  QMenu* createStandardContextMenu();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

  /// Where the caret is drawn, in the box's coordinates.
  QRect CursorRect() const;
  /// The box's rectangle of the character at |position|, empty when it does
  /// not show.
  QRect CharacterRect(qsizetype position) const;
  /// The position nearest to |point| in the box's coordinates.
  qsizetype PositionAt(QPoint point) const;

 signals:
  /// The text changed, by the user or by a program. The text is not passed
  /// along: a box may hold megabytes.
  void textChanged();
  /// The caret moved from |from| to |to|.
  void cursorPositionChanged(qsizetype from, qsizetype to);
  void selectionChanged();
  /// Enter or Return was pressed in the box; the key goes on to the window.
  void returnPressed();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  void initStyleOption(QStyleOptionFrame* option) const;

 private:
  // One change of the text, as undo takes it back.
  struct Edit {
    enum class Kind { kTyping, kErasing, kOther };
    qsizetype at = 0;
    std::string removed;
    std::string inserted;
    qsizetype cursor_before = 0;
    qsizetype anchor_before = 0;
    Kind kind = Kind::kOther;
  };

  // What the guard makes of a text on its way in: the bytes to put in place
  // of [from, to), and what the user is told of it.
  struct Taken {
    qsizetype from = 0;
    qsizetype to = 0;
    std::string bytes;
    BoxEntry entry;
  };

  Taken Guard(const QString& text, qsizetype from, qsizetype to, input::Arrival arrival) const;
  bool Enter(const QString& text, qsizetype from, qsizetype to, Edit::Kind kind,
             input::Arrival arrival);
  void Apply(qsizetype from, qsizetype to, std::string bytes, Edit::Kind kind);
  void ApplyRaw(qsizetype from, qsizetype to, const std::string& bytes);
  void MoveCursor(qsizetype position, bool mark);
  void SetCursorAndAnchor(qsizetype cursor, qsizetype anchor);
  void EndTyping() { merge_ = false; }
  void EraseSelection(Edit::Kind kind);
  void Backspace();
  void Delete();
  qsizetype WordEndAfter(qsizetype position) const;
  qsizetype WordStartBefore(qsizetype position) const;
  void SelectWordAt(qsizetype position);
  void CopyToSelection() const;

  void TextReplaced(qsizetype cursor_before, bool had_selection);

  // Layout of the visible part.
  /// The style's text area of the box, inside its frame.
  QRect TextArea() const;
  /// How wide the line of text is drawn, within the area's margins.
  int LineWidth() const;
  QRect LineRect() const;
  void EnsureCursorVisible();
  void Relayout() const;
  void InvalidateLayout();
  qsizetype SliceEnd(qsizetype from, qreal width) const;
  qreal MinimumAdvance() const;
  /// How wide each character of the code page is in the box's font.
  const CharacterWidths& Widths() const;
  void StartBlinking();
  void StopBlinking();
  void UpdateMicroFocus();

  void NotifyInserted(qsizetype at, const std::string& bytes);
  void NotifyRemoved(qsizetype at, const std::string& bytes);
  void NotifyCursor();
  void NotifySelection();

  std::string text_;
  qsizetype cursor_ = 0;
  qsizetype anchor_ = 0;

  std::vector<Edit> history_;
  std::size_t done_ = 0;
  // Whether the next typed character or erased one may join the last edit.
  bool merge_ = false;

  // The view: the first character laid out and how many pixels of it lie
  // left of the box's text area.
  qsizetype first_ = 0;
  int shift_ = 0;
  // The laid-out part, [slice_from_, slice_to_), with the input method's
  // text at the caret while it composes.
  mutable QTextLayout layout_;
  mutable qsizetype slice_from_ = 0;
  mutable qsizetype slice_to_ = -1;
  mutable bool layout_valid_ = false;
  mutable int line_height_ = 0;
  // Shared by every box with the same font; found when first needed.
  mutable const CharacterWidths* advances_ = nullptr;

  QString preedit_;
  int preedit_cursor_ = 0;
  bool preedit_cursor_visible_ = true;
  QList<QTextLayout::FormatRange> preedit_formats_;

  bool cursor_visible_ = false;
  bool blink_on_ = false;
  QBasicTimer blink_timer_;
  QBasicTimer triple_click_timer_;
  QPoint triple_click_at_;
  bool selecting_ = false;
};

#endif  // QT_EDIT_BOX_H_
