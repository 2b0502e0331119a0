#include "win32/text_guard.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "win32/system_library.h"
#include "window/input_policy.h"

namespace {

bool IsHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

input::Box BoxOf(HWND edit) {
  return (::GetWindowLongPtrW(edit, GWL_STYLE) & ES_MULTILINE) != 0 ? input::Box::kMemo
                                                                    : input::Box::kSingleLine;
}

// The facts the policy decides from: the character in front of the
// selection's start and whether there is a selection. The whole text is
// read, so only a text the box does not take as it is asks.
input::Entry Judge(HWND edit, std::wstring_view text, input::Arrival arrival) {
  const std::u16string utf16 = win::Utf16(text);
  input::Arriving arriving{utf16, arrival, BoxOf(edit)};
  if (!input::TakenAsItIs(utf16, arriving.box)) {
    DWORD start = 0, end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    arriving.selection = start != end;
    if (start > 0) {
      const std::wstring held = win::WindowText(edit);
      if (start <= held.size()) arriving.before = static_cast<char16_t>(held[start - 1]);
    }
  }
  return input::Admit(arriving);
}

input::Key KeyOf(WPARAM key) {
  switch (key) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
      return input::Key::kShift;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
      return input::Key::kControl;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
      return input::Key::kAlt;
    case VK_LWIN:
    case VK_RWIN:
      return input::Key::kMeta;
    case VK_CAPITAL:
      return input::Key::kCapsLock;
    case VK_NUMLOCK:
      return input::Key::kNumLock;
    case VK_SCROLL:
      return input::Key::kScrollLock;
    case VK_ESCAPE:
      return input::Key::kEscape;
    default:
      return input::Key::kOther;
  }
}

// The note under a box: a balloon tooltip of the common controls, as the
// edit control's own balloon is (Wine's edit control shows none, so the
// window shows it itself). One for the window, owned by it; it stays while
// the focus stays in its box and until the box's text changes again, and a
// screen reader reads it as it shows.
class InputNote {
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
    SetFont(edit, note);
    text_ = note;
    TTTOOLINFOW tool = Tool(edit);
    ::SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Broken into lines within the window and the screen's work area, so
    // that no part of it is ever off the screen.
    RECT box, window;
    ::GetWindowRect(edit, &box);
    ::GetWindowRect(owner, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    RECT area = window;
    if (::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
      ::IntersectRect(&area, &window, &monitor.rcWork);
      if (::IsRectEmpty(&area)) area = monitor.rcWork;
    }
    const int dpi = static_cast<int>(win::WindowDpi(edit));
    const int margin = ::MulDiv(24, dpi, 96);  // the balloon's own frame and stem
    const LONG width = std::max<LONG>(area.right - area.left - margin, ::MulDiv(120, dpi, 96));
    ::SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, width);
    const LONG x = std::clamp<LONG>(box.left + 8, area.left, std::max(area.left, area.right - 16));
    ::SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(x, box.bottom - 2));
    ::SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    // Now that its size is known: moved left where it would pass the
    // window's right edge, and above the box where there is no room below.
    RECT shown;
    if (::GetWindowRect(tip_, &shown)) {
      const LONG left = std::max(area.left, x - std::max<LONG>(0, shown.right - area.right));
      const LONG height = shown.bottom - shown.top;
      const LONG top = shown.bottom > area.bottom && box.top - height >= area.top ? box.top - height
                                                                                  : box.bottom - 2;
      if (left != x || top != box.bottom - 2) {
        ::SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(left, top));
      }
    }
    edit_ = edit;
  }

  // Takes the note away where it shows for |edit| and |action| ends it.
  static void After(HWND edit, input::UserAction action) {
    if (edit_ != nullptr && edit == edit_ && input::NoteGoesWith(action)) Hide();
  }
  static HWND Box() { return edit_; }

 private:
  // The window's own font has no «₽», «✓» or «≤»: the note takes the
  // desktop's status font (Segoe UI on Windows), or where that lacks a
  // character the note names, the first face at hand that has them all.
  static void SetFont(HWND edit, const std::wstring& note) {
    NONCLIENTMETRICSW metrics;
    if (!win::NonClientMetrics(edit, metrics)) return;
    const LOGFONTW face = metrics.lfStatusFont;
    const wchar_t* const faces[] = {face.lfFaceName, L"Segoe UI", L"Arial Unicode MS",
                                    L"DejaVu Sans"};
    win::Font chosen;
    for (const wchar_t* name : faces) {
      LOGFONTW tried = face;
      ::lstrcpynW(tried.lfFaceName, name, LF_FACESIZE);
      win::Font font(::CreateFontIndirectW(&tried));
      if (!font) continue;
      chosen = std::move(font);
      if (Shows(chosen.get(), note)) break;
    }
    if (!chosen) return;
    ::SendMessageW(tip_, WM_SETFONT, reinterpret_cast<WPARAM>(chosen.get()), FALSE);
    font_ = std::move(chosen);
  }
  // Whether |font| has a glyph for every character of |text| in the basic
  // plane (emoji come from the system's own fallback, if at all).
  static bool Shows(HFONT font, const std::wstring& text) {
    std::wstring plain;
    for (const wchar_t c : text) {
      if (c >= 0x20 && (c < 0xD800 || c > 0xDFFF)) plain.push_back(c);
    }
    const win::ScreenDc dc(::GetDC(nullptr));
    const win::Selected selected(dc.get(), font);
    std::vector<WORD> glyphs(plain.size());
    const bool all = ::GetGlyphIndicesW(dc.get(), plain.c_str(), static_cast<int>(plain.size()),
                                        glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
                     std::find(glyphs.begin(), glyphs.end(), WORD{0xFFFF}) == glyphs.end();
    return all;
  }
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
    if (edit_ == nullptr || !::IsWindow(tip_)) {
      edit_ = nullptr;
      return;
    }
    TTTOOLINFOW tool = Tool(edit_);
    ::SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    edit_ = nullptr;
  }

  static inline HWND tip_ = nullptr;
  static inline HWND edit_ = nullptr;
  static inline win::Font font_;
  static inline std::wstring text_;
};

// Puts what the policy took in place of the selection, as one undoable step
// unless the caller asked otherwise, past the guard: straight to the edit
// control's own procedure. Then tells the user what the box made of it: a
// beep where it took nothing, and the note, which is about this change and
// so not ended by it.
void Enter(HWND edit, WNDPROC original, const input::Entry& entry, BOOL can_undo = TRUE) {
  if (!entry.refused) {
    if (entry.takes_before) {
      DWORD start = 0, end = 0;
      ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
      ::SendMessageW(edit, EM_SETSEL, start - 1, end);
    }
    const std::wstring text = win::Wide(entry.text);
    ::CallWindowProcW(original, edit, EM_REPLACESEL, can_undo,
                      reinterpret_cast<LPARAM>(text.c_str()));
  }
  if (entry.refused) ::MessageBeep(MB_OK);
  if (!entry.note.empty()) InputNote::Show(edit, win::Wide(entry.note));
}

// What a paste puts in: the clipboard's Unicode text, read once.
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
  if (input::TakenAsItIs(win::Utf16(typed), BoxOf(edit))) return true;
  Enter(edit, original, Judge(edit, typed, arrival));
  return false;
}

}  // namespace

TextGuard::TextGuard(HWND edit, WNDPROC original) : edit_(edit), original_(original) {
  // Every box takes text of any length: without this Windows stops it at
  // 32 767 characters and Wine at 30 000, and cuts a longer paste; 0 is the
  // control's largest limit.
  ::CallWindowProcW(original_, edit_, EM_SETLIMITTEXT, 0, 0);
}

TextGuard::~TextGuard() { InputNote::After(edit_, input::UserAction::kWindowLeaves); }

void NoteSees(const MSG& message) {
  const HWND box = InputNote::Box();
  if (box == nullptr) return;
  using input::UserAction;
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      InputNote::After(box, input::ActionOfKey(KeyOf(message.wParam)));
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
      InputNote::After(box,
                       message.hwnd == box ? UserAction::kClickInBox : UserAction::kClickElsewhere);
      break;
    default:
      break;
  }
}

void NoteSeesChange(HWND edit) { InputNote::After(edit, input::UserAction::kTextChanges); }

bool TextGuard::Handle(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
  const HWND edit = edit_;
  result = 0;
  switch (message) {
    case WM_KEYDOWN: {
      // Shift+Insert pastes too, and Wine's edit control does it without
      // asking itself for WM_PASTE: the paste goes through the guard here.
      if (w == VK_INSERT && (::GetKeyState(VK_SHIFT) & 0x8000) != 0 &&
          (::GetKeyState(VK_CONTROL) & 0x8000) == 0) {
        ::SendMessageW(edit, WM_PASTE, 0, 0);
        return true;
      }
      break;
    }
    case WM_KILLFOCUS:
      InputNote::After(edit, input::UserAction::kFocusLeaves);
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
      if (committed.empty() || input::TakenAsItIs(win::Utf16(committed), BoxOf(edit))) break;
      CancelComposition(edit);
      TakeTyped(edit, original_, committed, input::Arrival::kInputMethod);
      return true;
    }
    case WM_PASTE: {
      // What the policy judged is what goes in: the clipboard is read once.
      if ((::GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY) != 0) break;
      Enter(edit, original_, Judge(edit, ClipboardText(edit), input::Arrival::kPasted));
      return true;
    }
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const wchar_t*>(l);
      if (text == nullptr) break;
      const std::u16string utf16 = win::Utf16(text);
      if (input::TakenAsItIs(utf16, BoxOf(edit))) break;
      const input::Entry entry = input::Admit({utf16, input::Arrival::kAssistive, BoxOf(edit)});
      if (entry.refused) {
        Enter(edit, original_, entry);
        return true;  // FALSE: nothing was set
      }
      const std::wstring taken = win::Wide(entry.text);
      result =
          ::CallWindowProcW(original_, edit, message, w, reinterpret_cast<LPARAM>(taken.c_str()));
      if (!entry.note.empty()) InputNote::Show(edit, win::Wide(entry.note));
      return true;
    }
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<const wchar_t*>(l);
      if (text == nullptr || input::TakenAsItIs(win::Utf16(text), BoxOf(edit))) break;
      Enter(edit, original_, Judge(edit, text, input::Arrival::kAssistive), w != 0);
      return true;
    }
    default:
      break;
  }
  return false;
}
