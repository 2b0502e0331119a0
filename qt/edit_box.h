// The window's single-line box. It holds its text as the file will hold it,
// in Windows-1251, and lays out only the part of it that shows, so that a
// text of any length costs a key press what the visible part costs. The
// widget here takes the keyboard, the mouse, the clipboard, drops and input
// methods; the text, caret and undo are its model (qt/edit_model.*), what
// shows of them its view (qt/edit_view.*), and what assistive technology
// reads and writes its accessible interface (qt/edit_box_accessible.*).
#ifndef QT_EDIT_BOX_H_
#define QT_EDIT_BOX_H_

#include <QBasicTimer>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "qt/edit_model.h"
#include "qt/edit_view.h"
#include "qt/text_input.h"

class QMenu;
class QStyleOptionFrame;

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
  const std::string& Windows1251Text() const { return model_.Text(); }
  /// How many characters it holds.
  qsizetype Length() const { return model_.Length(); }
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

  qsizetype cursorPosition() const { return model_.Cursor(); }
  void setCursorPosition(qsizetype position);
  bool hasSelectedText() const { return model_.HasSelection(); }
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

  bool isUndoAvailable() const { return model_.CanUndo(); }
  bool isRedoAvailable() const { return model_.CanRedo(); }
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
  QRect CursorRect() const { return view_.CursorRect(); }
  /// The box's rectangle of the character at |position|, empty when it does
  /// not show.
  QRect CharacterRect(qsizetype position) const { return view_.CharacterRect(position); }
  /// The position nearest to |point| in the box's coordinates.
  qsizetype PositionAt(QPoint point) const { return view_.PositionAt(point); }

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
  // What the guard makes of a text on its way in: the bytes to put in place
  // of [from, to), and what the user is told of it.
  struct Taken {
    qsizetype from = 0;
    qsizetype to = 0;
    std::string bytes;
    input::Entry entry;
  };

  Taken Guard(const QString& text, qsizetype from, qsizetype to, input::Arrival arrival) const;
  bool Enter(const QString& text, qsizetype from, qsizetype to, EditModel::Run run,
             input::Arrival arrival);
  /// Shows what |change| did to the model, which held |cursor| and |anchor|
  /// before it.
  void Changed(const std::optional<TextChange>& change, qsizetype cursor, qsizetype anchor);
  void Select(qsizetype cursor, qsizetype anchor);
  void MoveCursor(qsizetype position, bool mark) {
    Select(position, mark ? model_.Anchor() : position);
  }
  /// Ends an input method's composition before the caret leaves it, as the
  /// toolkit's box does: the input method is asked to commit it, and what it
  /// leaves unfinished goes.
  void FinishComposition();
  void EraseSelection();
  void SelectWordAt(qsizetype position);
  void CopyToSelection() const;
  /// The style's text area of the box, inside its frame.
  QRect TextArea() const;
  void StartBlinking();
  void StopBlinking();
  void UpdateMicroFocus();

  EditModel model_;
  EditView view_;

  bool cursor_visible_ = false;
  bool blink_on_ = false;
  QBasicTimer blink_timer_;
  QBasicTimer triple_click_timer_;
  QPoint triple_click_at_;
  bool selecting_ = false;
};

#endif  // QT_EDIT_BOX_H_
