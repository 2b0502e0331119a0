#include "win32/text_guard.h"

#include <string>

#include "window/input_guard.h"

namespace {

constexpr UINT_PTR kGuardId = 1;

bool Takes(std::wstring_view text) { return BoxTakes(win::Utf16(text)); }

bool Takes(const wchar_t* text) { return text == nullptr || Takes(std::wstring_view(text)); }

// What a paste would put in: the clipboard's Unicode text.
bool ClipboardTakes(HWND edit) {
  if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(edit)) return true;
  bool takes = true;
  if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
      takes = Takes(text);
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return takes;
}

LRESULT CALLBACK GuardProc(HWND edit, UINT message, WPARAM w, LPARAM l, UINT_PTR /*id*/,
                           DWORD_PTR /*data*/) {
  switch (message) {
    case WM_CHAR: {
      // Below the blank come the edit control's own commands (Backspace,
      // Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Enter in a memo), no characters.
      // A character outside the basic plane comes in two halves, neither of
      // which the code page holds. NUL is no command: the guard judges it.
      const wchar_t typed = static_cast<wchar_t>(w);
      if ((typed >= L' ' || typed == L'\0') && !Takes(std::wstring_view(&typed, 1))) {
        ::MessageBeep(MB_OK);
        return 0;
      }
      break;
    }
    case WM_PASTE:
      if (!ClipboardTakes(edit)) {
        ::MessageBeep(MB_OK);
        return 0;
      }
      break;
    case WM_SETTEXT:
      if (!Takes(reinterpret_cast<const wchar_t*>(l))) {
        ::MessageBeep(MB_OK);
        return FALSE;
      }
      break;
    case EM_REPLACESEL:
      if (!Takes(reinterpret_cast<const wchar_t*>(l))) {
        ::MessageBeep(MB_OK);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(edit, &GuardProc, kGuardId);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(edit, message, w, l);
}

}  // namespace

void GuardTextInput(HWND edit) { ::SetWindowSubclass(edit, &GuardProc, kGuardId, 0); }
