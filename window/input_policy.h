// What a box takes of what comes into it, the same in both windows: nothing
// that the passport file cannot hold, so that the file never differs from
// what the screen shows, and nothing lost without a word.
#ifndef WINDOW_INPUT_POLICY_H_
#define WINDOW_INPUT_POLICY_H_

#include <string>
#include <string_view>

namespace input {

/// How a text comes into a box.
enum class Arrival {
  kTyped,        ///< a key, one character
  kInputMethod,  ///< what an input method commits, composed by the user
  kPasted,       ///< from the clipboard
  kDropped,      ///< dragged and dropped
  kAssistive,    ///< written by assistive technology or automation
};

/// The kind of box it comes into.
enum class Box { kSingleLine, kMemo };

/// What the box does with it.
struct Entry {
  /// What goes in place of the selection.
  std::u16string text;
  /// Whether |text| also takes the place of the one character before the
  /// selection: a combining mark completes the letter already in the box.
  bool takes_before = false;
  /// Nothing goes in at all: the box beeps.
  bool refused = false;
  /// The Russian note the box shows and screen readers hear; empty when the
  /// text goes in as it came.
  std::u16string note;
};

/// What a box of kind |box| takes of |text| arriving by |arrival|, where
/// |before| is the character in front of the selection (0 where nothing
/// may join it).
///
/// A typed character, or what an input method commits, that the file cannot
/// hold is refused whole. A paste, a drop or what assistive technology
/// writes goes in with what the file cannot hold left out, after a few
/// look-alikes (the minus sign, the non-breaking hyphen, the figure dash;
/// the special-width spaces) have become the code page's own; in a
/// single-line box its lines are joined by one blank. Decomposed letters are
/// composed, also with a letter already in the box. NUL is never taken.
Entry Admit(std::u16string_view text, Arrival arrival, Box box, char16_t before = 0);

/// What the user does while a box's note shows.
enum class UserAction {
  kKey,           ///< presses a key that types or moves
  kModifierKey,   ///< presses Shift, Ctrl, Alt or a lock key alone
  kKeyRelease,    ///< lets a key go, the refused one among them
  kClick,         ///< presses a mouse button anywhere in the program
  kFocusLeaves,   ///< the focus leaves the box
  kWindowLeaves,  ///< the window is deactivated or hidden
};

/// Whether the note goes with |action|: it stays while the user reads it,
/// until the next thing the user does.
bool NoteGoesWith(UserAction action);

/// How the note names |character|: by its visible form and code («日»,
/// U+65E5), or, for one that shows nothing, by its name and code.
std::u16string NameOf(char32_t character);

}  // namespace input

#endif  // WINDOW_INPUT_POLICY_H_
