// What a box takes of what comes into it, the same in both windows: nothing
// that the passport file cannot hold, so that the file never differs from
// what the screen shows; a character it cannot hold spelt in characters it
// can, where there is a conventional spelling; and nothing changed or lost
// without a word.
#ifndef WINDOW_INPUT_POLICY_H_
#define WINDOW_INPUT_POLICY_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace input {

/// How a text comes into a box.
enum class Arrival {
  kTyped,        ///< a key, one character
  kInputMethod,  ///< what an input method commits, composed by the user
  kPasted,       ///< from the clipboard, the selection's middle-click paste among it
  kDropped,      ///< dragged and dropped
  kAssistive,    ///< written by assistive technology or automation
};

/// The kind of box it comes into.
enum class Box { kSingleLine, kMemo };

/// What a renderer knows of a text on its way into a box.
struct Arriving {
  std::u16string_view text;
  Arrival arrival = Arrival::kTyped;
  Box box = Box::kSingleLine;
  /// The character in front of the selection's start (0 at the box's start).
  char16_t before = 0;
  /// Whether the text takes the place of a selection.
  bool selection = false;
};

/// What the box does with it.
struct Entry {
  /// What goes in place of the selection.
  std::u16string text;
  /// Whether |text| also takes the place of the one character before the
  /// selection: a combining mark completes the letter already in the box.
  bool takes_before = false;
  /// Nothing goes in at all: the box beeps.
  bool refused = false;
  /// The Russian note the box shows and screen readers hear, a sentence to a
  /// line; empty when the text goes in as it came.
  std::u16string note;
};

/// Whether a box of kind |box| takes |text| as it is, whatever way it came
/// and whatever is before it: the check that spares the rest for nearly
/// every text, a megabyte paste among them.
bool TakenAsItIs(std::u16string_view text, Box box);

/// What the box takes of |arriving|.
///
/// A typed character, or what an input method commits, that the file cannot
/// hold is refused whole. A paste, a drop or what assistive technology
/// writes goes in with each such character spelt as is usual in what the
/// file holds («×» as «x», «½» as «1/2», «10²» as «10^2», «₽» as «руб.»),
/// and left out only where there is no such spelling; in a single-line box
/// its lines are joined by one blank, and a pasted or dropped tab is a blank. Decomposed letters
/// are composed; a combining mark completes the letter before it where there
/// is no selection. NUL is never taken.
Entry Admit(const Arriving& arriving);

/// What the user does while a box's note shows.
enum class UserAction {
  kKey,             ///< presses a key that changes nothing: a modifier, a move, a shortcut
  kKeyRelease,      ///< lets a key go
  kEscape,          ///< presses Escape
  kTextChanges,     ///< the box's text changes again
  kClickInBox,      ///< presses a mouse button in the note's box
  kClickElsewhere,  ///< presses a mouse button anywhere else in the program
  kFocusLeaves,     ///< the focus leaves the box
  kWindowLeaves,    ///< the window is deactivated or hidden
};

/// Whether the note goes with |action|: it stays while the focus stays in
/// its box and until the box's text changes again, so that it can be read.
bool NoteGoesWith(UserAction action);

/// A key as the note's rule knows it, whatever the platform calls it.
enum class Key {
  kShift,
  kControl,
  kAlt,
  kAltGr,
  kMeta,
  kCapsLock,
  kNumLock,
  kScrollLock,
  kEscape,
  kOther
};

/// What pressing |key| is to the note.
UserAction ActionOfKey(Key key);

/// How the note names |character|, as a teacher reads it: a visible one by
/// its look («日», латинская буква «ë» where it could pass for a Russian
/// one, with its code where it is the very character it is spelt as, «K»
/// (U+212A)), an invisible one by a plain name with its code in brackets.
std::u16string NameOf(char32_t character);

/// The position of the first character of |text| that a box cannot hold (one
/// that has no byte in the file's code page, or NUL), or npos.
std::size_t FindRefused(std::u16string_view text);

/// Whether a box holds every character of |text| as it is.
inline bool BoxTakes(std::u16string_view text) {
  return FindRefused(text) == std::u16string_view::npos;
}

/// The whole character at |position| of |text|, a surrogate pair joined.
char32_t CharacterAt(std::u16string_view text, std::size_t position);

/// |text| in the file's code page, as the passport file holds it. Throws
/// std::range_error naming the field of |control| by its name on the screen
/// and the first character the code page lacks, which the policy makes
/// unreachable: the save then fails with that message rather than writing
/// anything else.
std::string TextForFile(std::u16string_view text, std::string_view control);

}  // namespace input

#endif  // WINDOW_INPUT_POLICY_H_
