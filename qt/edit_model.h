// The single-line box's text and what editing does to it, apart from any
// toolkit: the text as the file holds it, in Windows-1251 (one byte a
// character), the caret and the anchor of the selection, the undo history
// that takes back a run of typing or of erasing in one step, and the word
// boundaries that the keys and a double click go by. The widget in
// qt/edit_box.* shows it and feeds it; this part is tested on its own.
#ifndef QT_EDIT_MODEL_H_
#define QT_EDIT_MODEL_H_

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// One change of the text: |removed| went from |at| and |inserted| stands
/// there now. The views hold until the model changes again.
struct TextChange {
  std::ptrdiff_t at = 0;
  std::string_view removed;
  std::string_view inserted;
};

/// The text of one single-line box with its caret, selection and undo.
/// Positions count characters, which are the text's bytes one for one; every
/// position it is given is held to the text.
class EditModel {
 public:
  using Position = std::ptrdiff_t;

  /// How an edit may join the one before it into one undo step.
  enum class Run {
    kTyping,     ///< A character typed right after the last one typed joins it.
    kBackspace,  ///< The character before the last one taken by Backspace joins it.
    kDelete,     ///< The character that Delete takes next joins the last one it took.
    kNone,       ///< A step of its own: a paste, a cut, a selection erased.
  };

  const std::string& Text() const { return text_; }
  Position Length() const { return static_cast<Position>(text_.size()); }
  Position Cursor() const { return cursor_; }
  Position Anchor() const { return anchor_; }
  bool HasSelection() const { return cursor_ != anchor_; }
  Position SelectionStart() const { return std::min(cursor_, anchor_); }
  Position SelectionEnd() const { return std::max(cursor_, anchor_); }

  /// Puts |text| in place of the whole text, as a program sets it: the undo
  /// history starts anew and the caret stands at the end. Returns the text
  /// it held.
  std::string Reset(std::string text);

  /// Puts |bytes| in place of [from, to), as the user edits: one undo step,
  /// or part of the last one where |run| continues it. The caret stands
  /// after what was put in, nothing selected.
  TextChange Replace(Position from, Position to, std::string bytes, Run run);

  /// Places the caret and the anchor. A move of the caret ends the run that
  /// one undo takes back. Returns whether either moved.
  bool Select(Position cursor, Position anchor);
  /// Moves the caret to |to|, the anchor with it unless |extend|.
  bool MoveCursor(Position to, bool extend) { return Select(to, extend ? anchor_ : to); }

  /// What Backspace takes away: the selection, or the character before the
  /// caret; nothing at the start.
  std::optional<TextChange> Backspace();
  /// What Delete takes away: the selection, or the character after the
  /// caret; nothing at the end.
  std::optional<TextChange> Delete();
  /// Takes the selection away as an undo step of its own.
  std::optional<TextChange> EraseSelection();

  /// Ends the run of typing or erasing, so that the next edit is an undo
  /// step of its own.
  void EndRun() { joining_ = false; }

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < history_.size(); }
  /// Takes the last step back, and the caret and the selection with it.
  std::optional<TextChange> Undo();
  /// Does the step taken back again; the caret stands after it.
  std::optional<TextChange> Redo();

  /// Where a move a word on from |position| stops: after a run of word
  /// separators or of other characters, and the blanks after it.
  Position WordEndAfter(Position position) const;
  /// Where a move a word back from |position| stops.
  Position WordStartBefore(Position position) const;
  /// The word that a double click at the character |position| selects,
  /// without the blanks after it unless the click was on them.
  std::pair<Position, Position> WordAt(Position position) const;

  /// Whether |byte| is a blank to the word moves (the toolkit's spaces).
  static bool IsBlank(unsigned char byte);
  /// Whether the word moves stop at |byte| as at a word of its own.
  static bool IsWordSeparator(unsigned char byte);

 private:
  // One step of the history: at |at|, |removed| gave way to |inserted|.
  struct Step {
    Position at = 0;
    std::string removed;
    std::string inserted;
    Position cursor_before = 0;
    Position anchor_before = 0;
    Run run = Run::kNone;
  };

  Position Clamp(Position position) const { return std::clamp<Position>(position, 0, Length()); }
  unsigned char At(Position position) const {
    return static_cast<unsigned char>(text_[static_cast<std::size_t>(position)]);
  }
  // Puts |bytes| in place of [from, to) and the caret after them; the
  // history is not touched.
  void Splice(Position from, Position to, std::string_view bytes);

  std::string text_;
  Position cursor_ = 0;
  Position anchor_ = 0;
  std::vector<Step> history_;
  // How many steps of the history are done; those after are undone.
  std::size_t done_ = 0;
  // Whether the next edit of the same run may join the last step.
  bool joining_ = false;
};

#endif  // QT_EDIT_MODEL_H_
