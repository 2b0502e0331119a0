#include "win32/text_guard.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <string>
#include <utility>

#include "win32/system_library.h"
#include "window/input_guard.h"
#include "window/input_policy.h"

namespace {

bool IsHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

input::Box BoxOf(HWND edit) {
  return (::GetWindowLongPtrW(edit, GWL_STYLE) & ES_MULTILINE) != 0 ? input::Box::kMemo
                                                                    : input::Box::kSingleLine;
}

// The character in front of an empty selection, which a combining mark may
// complete; 0 where there is a selection or nothing before it. The whole
// text is read, so only a text that needs it asks.
char16_t CharacterBefore(HWND edit) {
  DWORD start = 0, end = 0;
  ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start != end || start == 0) return 0;
  const std::wstring text = win::WindowText(edit);
  return start <= text.size() ? static_cast<char16_t>(text[start - 1]) : 0;
}

// What the policy makes of |text| arriving by |arrival|.
input::Entry Judge(HWND edit, std::wstring_view text, input::Arrival arrival) {
  const std::u16string utf16 = win::Utf16(text);
  // Only a text that starts with what the code page lacks can join the
  // character before it.
  const bool may_join = !utf16.empty() && !BoxTakes(std::u16string_view(utf16).substr(0, 1));
  return input::Admit(utf16, arrival, BoxOf(edit), may_join ? CharacterBefore(edit) : 0);
}

// Whether the policy takes |text| as it came, so that the edit control can
// have it as it is.
bool Unchanged(const input::Entry& entry, std::wstring_view text) {
  return !entry.refused && !entry.takes_before && entry.note.empty() &&
         entry.text.size() == text.size() &&
         std::equal(entry.text.begin(), entry.text.end(), text.begin(),
                    [](char16_t a, wchar_t b) { return a == static_cast<char16_t>(b); });
}

// The note under a box: a balloon tooltip of the common controls, as the
// edit control's own balloon is (Wine's edit control shows none, so the
// window shows it itself). One for the window, owned by it; it shows until
// the user's next key, click or change of focus, and a screen reader reads
// it as it shows.
class NoteBalloon {
 public:
  static void Show(HWND edit, const std::wstring& note) {
    const HWND owner = ::GetAncestor(edit, GA_ROOT);
    if (!::IsWindow(tip_) || ::GetWindow(tip_, GW_OWNER) != owner) {
      tip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
      if (tip_ == nullptr) return;
    }
    Hide();
    text_ = note;
    TTTOOLINFOW tool = Tool(edit);
    ::SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Wide enough for a sentence, broken into lines beyond it.
    RECT box;
    ::GetWindowRect(edit, &box);
    ::SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0,
                   std::max<LPARAM>(box.right - box.left, ::MulDiv(400, win::WindowDpi(edit), 96)));
    ::SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(box.left + 8, box.bottom - 2));
    ::SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    edit_ = edit;
  }

  // Takes the balloon away where it shows for |edit| and |action| ends it.
  static void After(HWND edit, input::UserAction action) {
    if (edit == edit_ && input::NoteGoesWith(action)) Hide();
  }

 private:
  static TTTOOLINFOW Tool(HWND edit) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = edit;
    tool.uId = reinterpret_cast<UINT_PTR>(edit);
    tool.lpszText = text_.data();
    return tool;
  }
  static void Hide() {
    if (edit_ == nullptr || !::IsWindow(tip_)) return;
    TTTOOLINFOW tool = Tool(edit_);
    ::SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    edit_ = nullptr;
  }

  static inline HWND tip_ = nullptr;
  static inline HWND edit_ = nullptr;
  static inline std::wstring text_;
};

// Tells the user what the box made of a text: a beep where it took
// nothing, and the note.
void Tell(HWND edit, const input::Entry& entry) {
  if (entry.refused) ::MessageBeep(MB_OK);
  if (!entry.note.empty()) NoteBalloon::Show(edit, win::Wide(entry.note));
}

// Puts what the policy took in place of the selection, as one undoable
// step, past the guard: straight to the edit control's own procedure.
void Put(HWND edit, WNDPROC original, const input::Entry& entry) {
  if (entry.takes_before) {
    DWORD start = 0, end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    ::SendMessageW(edit, EM_SETSEL, start - 1, end);
  }
  const std::wstring text = win::Wide(entry.text);
  ::CallWindowProcW(original, edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

// What a paste would put in: the clipboard's Unicode text.
std::wstring ClipboardText(HWND edit) {
  std::wstring text;
  if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(edit)) return text;
  if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
      // Up to the NUL, but never past the block: any program may put a text
      // on the clipboard without one.
      const std::size_t room = ::GlobalSize(data) / sizeof(wchar_t);
      text.assign(chars, std::find(chars, chars + room, L'\0'));
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

// The result an input method is about to enter.
std::wstring CompositionResult(HWND edit) {
  std::wstring result;
  const HIMC context = win::ImmGetContext(edit);
  if (context == nullptr) return result;
  const LONG bytes = win::ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
  if (bytes > 0) {
    result.resize(static_cast<std::size_t>(bytes) / sizeof(wchar_t));
    win::ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
  }
  win::ImmReleaseContext(edit, context);
  return result;
}

void CancelComposition(HWND edit) {
  if (const HIMC context = win::ImmGetContext(edit)) {
    win::ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    win::ImmReleaseContext(edit, context);
  }
}

// A typed text the box takes as it came goes on to the edit control;
// anything else the guard puts in itself, or nothing. True when the edit
// control is to handle the message as it is.
bool TakeTyped(HWND edit, WNDPROC original, std::wstring_view typed, input::Arrival arrival) {
  if (BoxTakes(win::Utf16(typed))) return true;
  const input::Entry entry = Judge(edit, typed, arrival);
  Tell(edit, entry);
  if (!entry.refused) Put(edit, original, entry);
  return false;
}

}  // namespace

TextGuard::TextGuard(HWND edit, WNDPROC original) : edit_(edit), original_(original) {
  // Every box takes text of any length: without this Windows stops it at
  // 32 767 characters and Wine at 30 000, and cuts a longer paste; 0 is the
  // control's largest limit.
  ::CallWindowProcW(original_, edit_, EM_SETLIMITTEXT, 0, 0);
}

TextGuard::~TextGuard() { NoteBalloon::After(edit_, input::UserAction::kWindowLeaves); }

bool TextGuard::Handle(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
  const HWND edit = edit_;
  result = 0;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const bool modifier = w == VK_SHIFT || w == VK_CONTROL || w == VK_MENU || w == VK_CAPITAL ||
                            w == VK_NUMLOCK || w == VK_SCROLL;
      NoteBalloon::After(edit,
                         modifier ? input::UserAction::kModifierKey : input::UserAction::kKey);
      // Shift+Insert pastes too, and Wine's edit control does it without
      // asking itself for WM_PASTE: the paste goes through the guard here.
      if (message == WM_KEYDOWN && w == VK_INSERT && (::GetKeyState(VK_SHIFT) & 0x8000) != 0 &&
          (::GetKeyState(VK_CONTROL) & 0x8000) == 0) {
        ::SendMessageW(edit, WM_PASTE, 0, 0);
        return true;
      }
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      NoteBalloon::After(edit, input::UserAction::kClick);
      break;
    case WM_KILLFOCUS:
      NoteBalloon::After(edit, input::UserAction::kFocusLeaves);
      break;
    case WM_CHAR: {
      // Below the blank come the edit control's own commands (Backspace,
      // Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Enter in a memo), no characters.
      // NUL is no command: the policy judges it.
      const auto typed = static_cast<wchar_t>(w);
      if (IsHigh(typed)) {
        pending_high_ = typed;
        return true;
      }
      const wchar_t high = std::exchange(pending_high_, 0);
      if (IsLow(typed) && high != 0) {
        const wchar_t pair[] = {high, typed};
        TakeTyped(edit, original_, std::wstring_view(pair, 2), input::Arrival::kTyped);
        return true;
      }
      if ((typed >= L' ' || typed == L'\0') &&
          !TakeTyped(edit, original_, std::wstring_view(&typed, 1), input::Arrival::kTyped)) {
        return true;
      }
      break;
    }
    case WM_IME_CHAR: {
      const auto typed = static_cast<wchar_t>(w);
      if (!TakeTyped(edit, original_, std::wstring_view(&typed, 1), input::Arrival::kInputMethod)) {
        return true;
      }
      break;
    }
    case WM_IME_COMPOSITION: {
      // An input method hands the edit control its result itself, past
      // WM_CHAR: it is judged here, whole.
      if ((l & GCS_RESULTSTR) == 0) break;
      const std::wstring committed = CompositionResult(edit);
      if (committed.empty() || BoxTakes(win::Utf16(committed))) break;
      CancelComposition(edit);
      TakeTyped(edit, original_, committed, input::Arrival::kInputMethod);
      return true;
    }
    case WM_PASTE: {
      const std::wstring pasted = ClipboardText(edit);
      const input::Entry entry = Judge(edit, pasted, input::Arrival::kPasted);
      // What the policy leaves as it is, the edit control pastes itself.
      if (Unchanged(entry, pasted)) break;
      Tell(edit, entry);
      if (!entry.refused) Put(edit, original_, entry);
      return true;
    }
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const wchar_t*>(l);
      if (text == nullptr) break;
      const std::u16string utf16 = win::Utf16(text);
      const input::Entry entry = input::Admit(utf16, input::Arrival::kAssistive, BoxOf(edit));
      if (Unchanged(entry, text)) break;
      Tell(edit, entry);
      if (entry.refused) return true;  // FALSE: nothing was set
      const std::wstring taken = win::Wide(entry.text);
      result =
          ::CallWindowProcW(original_, edit, message, w, reinterpret_cast<LPARAM>(taken.c_str()));
      return true;
    }
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<const wchar_t*>(l);
      if (text == nullptr) break;
      const input::Entry entry = Judge(edit, text, input::Arrival::kAssistive);
      if (Unchanged(entry, text)) break;
      Tell(edit, entry);
      if (!entry.refused) Put(edit, original_, entry);
      return true;
    }
    default:
      break;
  }
  return false;
}
