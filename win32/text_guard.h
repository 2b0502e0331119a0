// What an edit box or memo takes of what comes into it, however it comes,
// as the window's input policy (window/input_policy.h) says.
#ifndef WIN32_TEXT_GUARD_H_
#define WIN32_TEXT_GUARD_H_

#include "win32/handles.h"

/// The guard on one edit box or memo. It lifts the box's length limit and
/// holds every way into it to the input policy: typed (WM_CHAR, a character
/// outside the basic plane in its two halves), from an input method
/// (WM_IME_CHAR, WM_IME_COMPOSITION), pasted (WM_PASTE, Shift+Insert) or
/// written by assistive technology and automation (WM_SETTEXT,
/// EM_REPLACESEL). Whatever the policy changed, left out or refused, the box
/// tells in a note under it, with a beep where it took nothing; what the
/// policy judged is what goes in.
class TextGuard {
 public:
  /// Guards |edit|, whose own window procedure is |original|.
  TextGuard(HWND edit, WNDPROC original);
  TextGuard(const TextGuard&) = delete;
  TextGuard& operator=(const TextGuard&) = delete;
  ~TextGuard();

  /// Answers |message| as the policy says, with |result|; false where the
  /// edit control's own procedure is to have it as it came.
  bool Handle(UINT message, WPARAM w, LPARAM l, LRESULT& result);

 private:
  HWND edit_;
  WNDPROC original_;
  // The first half of a character outside the basic plane, typed.
  wchar_t pending_high_ = 0;
};

/// Tells the note under a box what the user does anywhere in the program:
/// the message loop hands it every message before it is dispatched.
void NoteSees(const MSG& message);

/// Tells the note that |edit|'s text changed (EN_CHANGE).
void NoteSeesChange(HWND edit);

#endif  // WIN32_TEXT_GUARD_H_
