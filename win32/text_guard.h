// What an edit box or memo takes of what comes into it, however it comes,
// as the window's input policy (window/input_policy.h) says.
#ifndef WIN32_TEXT_GUARD_H_
#define WIN32_TEXT_GUARD_H_

#include "win32/handles.h"

/// Lifts |edit|'s length limit, and holds every way into it to the input
/// policy: typed (WM_CHAR, a character outside the basic plane in its two
/// halves), from an input method (WM_IME_CHAR, WM_IME_COMPOSITION), pasted
/// (WM_PASTE) or written by assistive technology and automation
/// (WM_SETTEXT, EM_REPLACESEL). Whatever the policy changed, left out or
/// refused, the box tells in the platform's balloon, with a beep where it
/// took nothing.
void GuardTextInput(HWND edit);

#endif  // WIN32_TEXT_GUARD_H_
