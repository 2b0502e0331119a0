// The guard on what enters an edit box or memo, however it comes.
#ifndef WIN32_TEXT_GUARD_H_
#define WIN32_TEXT_GUARD_H_

#include "win32/handles.h"

/// Makes |edit| refuse, with a beep, any text with a character that the
/// passport file cannot hold: typed (WM_CHAR), pasted (WM_PASTE) or set by
/// a message (WM_SETTEXT, EM_REPLACESEL) or given by an input method
/// (WM_IME_CHAR, WM_IME_COMPOSITION). A pasted or set text that differs
/// from what the file holds only in its Unicode form is taken composed.
void GuardTextInput(HWND edit);

#endif  // WIN32_TEXT_GUARD_H_
