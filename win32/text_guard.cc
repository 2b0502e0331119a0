#include "win32/text_guard.h"

#include <imm.h>

#include <string>

#include "window/input_guard.h"

namespace {

constexpr UINT_PTR kGuardId = 1;

bool Takes(std::wstring_view text) { return BoxTakes(win::Utf16(text)); }

bool Takes(const wchar_t* text) { return text == nullptr || Takes(std::wstring_view(text)); }

// A refused text that the box takes composed (и and a combining breve as
// й, as some systems paste it), composed; empty when it stays refused.
std::wstring Composed(std::wstring_view refused) {
  const std::u16string composed = ComposeForBox(win::Utf16(refused));
  return BoxTakes(composed) ? win::Wide(composed) : std::wstring();
}

// What a paste would put in: the clipboard's Unicode text.
std::wstring ClipboardText(HWND edit) {
  std::wstring text;
  if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(edit)) return text;
  if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
      text = chars;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

// The result an input method is about to enter.
bool CompositionTakes(HWND edit) {
  const HIMC context = ::ImmGetContext(edit);
  if (context == nullptr) return true;
  bool takes = true;
  const LONG bytes = ::ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
  if (bytes > 0) {
    std::wstring result(static_cast<std::size_t>(bytes) / sizeof(wchar_t), L'\0');
    ::ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
    takes = Takes(std::wstring_view(result));
  }
  ::ImmReleaseContext(edit, context);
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
    case WM_IME_CHAR:
      if (!Takes(std::wstring_view(reinterpret_cast<const wchar_t*>(&w), 1))) {
        ::MessageBeep(MB_OK);
        return 0;
      }
      break;
    case WM_IME_COMPOSITION:
      // An input method hands the edit control its result itself, past
      // WM_CHAR: it is judged here, whole, and dropped when refused.
      if ((l & GCS_RESULTSTR) != 0 && !CompositionTakes(edit)) {
        ::MessageBeep(MB_OK);
        if (const HIMC context = ::ImmGetContext(edit)) {
          ::ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
          ::ImmReleaseContext(edit, context);
        }
        return 0;
      }
      break;
    case WM_PASTE: {
      const std::wstring pasted = ClipboardText(edit);
      if (Takes(pasted)) break;
      const std::wstring composed = Composed(pasted);
      if (composed.empty()) {
        ::MessageBeep(MB_OK);
        return 0;
      }
      // The edit control would paste the clipboard as it is: the composed
      // text goes in the way a paste does, replacing the selection.
      ::DefSubclassProc(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(composed.c_str()));
      return 0;
    }
    case WM_SETTEXT:
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<const wchar_t*>(l);
      if (Takes(text)) break;
      const std::wstring composed = Composed(text);
      if (composed.empty()) {
        ::MessageBeep(MB_OK);
        return message == WM_SETTEXT ? FALSE : 0;
      }
      return ::DefSubclassProc(edit, message, w, reinterpret_cast<LPARAM>(composed.c_str()));
    }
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
