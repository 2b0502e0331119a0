// The platform's text controls with large texts, side by side, as the
// passport window's boxes would be made of them: the standard edit control
// (its limit raised) and the rich edit control in plain-text mode, of the
// msftedit.dll class and of the riched20.dll one, each single-line like the
// title box and multi-line, word-wrapped, like the description memo, in the
// box's own size, font and styles. bench/run-windows runs one case per
// process under Wine and prints the figures.
//
//   text_controls_win32 case CONTROL BOX MIB SHAPE LIMIT_S LIMIT_MIB
//       CONTROL edit, msftedit or riched20; BOX line or memo; SHAPE words,
//       word, lines or wordlines (bench/shaped_text.h). Pastes MIB MiB of
//       text from the clipboard with WM_PASTE, then at the text's end and at
//       its start a letter, Backspace (end) or Delete (start), a Left arrow
//       and a repaint, each timed to the end of the WM_PAINT it causes, and
//       prints one "name=value" line per figure as it is taken. A step that
//       keeps the control busy for over LIMIT_S seconds ends the process
//       with "frozen=STEP", one that makes it grow by over LIMIT_MIB MiB
//       with "memory_over=STEP".
//   text_controls_win32 clip MIB SHAPE
//       puts the text on the clipboard and ends, so that the case pastes
//       from another program, as a user does, and keeps no copy of its own.
//   text_controls_win32 behaviour
//       what each control does where the window depends on it: line ends,
//       undo, the messages a guard on input sees, drops, balloons, the
//       accessible object; one "control box probe=value" line each.
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <psapi.h>
#include <richedit.h>

// The rich edit control's interfaces, with their identifiers defined here.
#include <initguid.h>

#include <richole.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>

#include "bench/shaped_text.h"
#include "bench/win32_bench.h"
#include "window/form_description.h"

namespace {

using namespace bench;

// --- The box ------------------------------------------------------------------

enum class Control { kEdit, kMsftedit, kRiched20 };

bool ParseControl(std::string_view name, Control& control) {
  if (name == "edit") {
    control = Control::kEdit;
  } else if (name == "msftedit") {
    control = Control::kMsftedit;
  } else if (name == "riched20") {
    control = Control::kRiched20;
  } else {
    return false;
  }
  return true;
}

const wchar_t* ClassOf(Control control) {
  switch (control) {
    case Control::kEdit:
      return L"EDIT";
    case Control::kMsftedit:
      return MSFTEDIT_CLASS;
    case Control::kRiched20:
      return RICHEDIT_CLASSW;
  }
  return L"EDIT";
}

bool IsRich(Control control) { return control != Control::kEdit; }

// The change notices the box's parent receives.
int changes_seen = 0;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_COMMAND && HIWORD(w) == EN_CHANGE) ++changes_seen;
  return DefWindowProcW(window, message, w, l);
}

// The top-level window the box lies in, and the box, made as passport.exe
// makes the title box (single-line) or the description memo.
class Box {
 public:
  Box(Control control, bool memo) : control_(control) {
    static const bool ready = [] {
      INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
      InitCommonControlsEx(&common);
      // The rich edit classes come with their libraries.
      LoadLibraryW(L"msftedit.dll");
      LoadLibraryW(L"riched20.dll");
      WNDCLASSEXW host{};
      host.cbSize = sizeof host;
      host.lpfnWndProc = HostProc;
      host.hInstance = GetModuleHandleW(nullptr);
      host.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
      host.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      host.lpszClassName = L"TextControlsHost";
      return RegisterClassExW(&host) != 0;
    }();
    if (!ready) return;
    const form::Component* c = form::Find(memo ? "descr1" : "Title");
    if (c == nullptr) return;
    host_ = CreateWindowExW(0, L"TextControlsHost", L"Text controls", WS_OVERLAPPEDWINDOW, 0, 0,
                            c->width + 64, c->height + 96, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | WS_TABSTOP;
    style |= memo ? WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN : ES_AUTOHSCROLL;
    box_ = CreateWindowExW(WS_EX_CLIENTEDGE, ClassOf(control), L"", style, 8, 8, c->width,
                           c->height, host_, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (box_ == nullptr) return;
    if (IsRich(control)) {
      // Plain text is set while the control is empty; the limit is in
      // characters, and 0 would mean the default of 32 767.
      SendMessageW(box_, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE, 0);
      SendMessageW(box_, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    } else {
      SendMessageW(box_, EM_SETLIMITTEXT, 0, 0);
    }
    // The window font of the description, at 96 dpi.
    font_ = CreateFontW(-form::PixelHeight(c->font), 0, 0, 0,
                        form::IsBold(c->font) ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                        RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
    SendMessageW(box_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    ShowWindow(host_, SW_SHOW);
    SetForegroundWindow(host_);
    SetFocus(box_);
    Settle();
  }
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;
  ~Box() {
    if (host_ != nullptr) DestroyWindow(host_);
    if (font_ != nullptr) DeleteObject(font_);
  }

  HWND get() const { return box_; }

  // Every message waiting, the paint that they leave last among them.
  void Settle() const {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    UpdateWindow(host_);
  }

  // A key pressed and let go, through the queue as the keyboard delivers
  // it: the translation makes its character between the two.
  void Press(UINT key) const {
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    const bool extended =
        key == VK_DELETE || key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END;
    const LPARAM down = 1 | static_cast<LPARAM>(scan) << 16 | (extended ? 1 << 24 : 0);
    PostMessageW(box_, WM_KEYDOWN, key, down);
    Settle();
    PostMessageW(box_, WM_KEYUP, key, down | static_cast<LPARAM>(0xC0000000u));
    Settle();
  }

  // The same with Ctrl or Shift held, as GetKeyState tells the control.
  void PressWith(UINT modifier, UINT key) const {
    BYTE state[256];
    GetKeyboardState(state);
    BYTE saved[256];
    std::copy(std::begin(state), std::end(state), saved);
    state[modifier] = 0x80;
    SetKeyboardState(state);
    Press(key);
    SetKeyboardState(saved);
  }

  // The caret at the text's end or start, shown.
  void CaretTo(bool end) const {
    const WPARAM at = end ? 0x7FFFFFFE : 0;
    SendMessageW(box_, EM_SETSEL, at, static_cast<LPARAM>(at));
    SendMessageW(box_, EM_SCROLLCARET, 0, 0);
    Settle();
  }

  // The length of the text in characters, CR LF as two.
  std::size_t Length() const {
    if (!IsRich(control_)) {
      return static_cast<std::size_t>(SendMessageW(box_, WM_GETTEXTLENGTH, 0, 0));
    }
    GETTEXTLENGTHEX length{GTL_USECRLF | GTL_PRECISE | GTL_NUMCHARS, 1200};
    return static_cast<std::size_t>(
        SendMessageW(box_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
  }

  // The text as the window reads it for a save, CR LF between lines.
  std::u16string Text() const {
    std::u16string text;
    if (IsRich(control_)) {
      GETTEXTLENGTHEX length{GTL_USECRLF | GTL_PRECISE | GTL_NUMCHARS, 1200};
      const auto units =
          SendMessageW(box_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
      if (units <= 0) return text;
      text.resize(static_cast<std::size_t>(units) + 1);
      GETTEXTEX get{};
      get.cb = static_cast<DWORD>(text.size() * sizeof(char16_t));
      get.flags = GT_USECRLF;
      get.codepage = 1200;
      const auto got = SendMessageW(box_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                    reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
    } else {
      const auto units = SendMessageW(box_, WM_GETTEXTLENGTH, 0, 0);
      text.resize(static_cast<std::size_t>(units) + 1);
      const auto got =
          SendMessageW(box_, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
    }
    return text;
  }

 private:
  Control control_;
  HWND host_ = nullptr;
  HWND box_ = nullptr;
  HFONT font_ = nullptr;
};

// --- The clipboard ----------------------------------------------------------------

// Runs this program again to put the text on the clipboard, and waits.
bool ClipboardFromAnotherProgram(const wchar_t* mib, const wchar_t* shape) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" clip " + mib + L" " + shape;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  const bool ended = WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0;
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ended && code == 0 && IsClipboardFormatAvailable(CF_UNICODETEXT);
}

// A short piece of text for a line of output, in UTF-8: line ends, the
// blank and every other character that shows nothing by its code.
std::string Escaped(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    if (c == u'\r') {
      out += "\\r";
    } else if (c == u'\n') {
      out += "\\n";
    } else if (c > 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c >= 0xA0 && c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      char code[12];
      std::snprintf(code, sizeof code, "<%X>", static_cast<unsigned>(c));
      out += code;
    }
  }
  return out;
}

// How the text read back stands to the text pasted.
std::string Compare(std::u16string_view got, std::u16string_view pasted) {
  if (got == pasted) return "whole";
  const std::size_t line_end = pasted.find_first_of(u"\r\n");
  if (line_end != std::u16string_view::npos && got == pasted.substr(0, line_end)) {
    return "first-line";
  }
  std::u16string cr_only;
  for (std::size_t i = 0; i < pasted.size(); ++i) {
    if (pasted[i] == u'\r' && i + 1 < pasted.size() && pasted[i + 1] == u'\n') ++i;
    cr_only += pasted[i];
  }
  if (got == cr_only) return "cr-only";
  const auto differ = std::mismatch(got.begin(), got.end(), pasted.begin(), pasted.end());
  const auto at = static_cast<std::size_t>(differ.first - got.begin());
  return "differs-at-" + std::to_string(at) + "-of-" + std::to_string(got.size()) +
         ":got:" + Escaped(got.substr(at - std::min<std::size_t>(at, 8), 24)) +
         ":pasted:" + Escaped(pasted.substr(at - std::min<std::size_t>(at, 8), 24));
}

// --- What each control does -----------------------------------------------------------

// The messages of input that a guard on the box sees, as the window's guard
// subclasses its boxes; a refused paste is swallowed there as the guard
// swallows one.
struct Seen {
  int pastes = 0;
  int characters = 0;
  int replacements = 0;
  int set_texts = 0;
  bool refuse_paste = false;
};

LRESULT CALLBACK RecordProc(HWND box, UINT message, WPARAM w, LPARAM l, UINT_PTR /*id*/,
                            DWORD_PTR data) {
  auto* seen = reinterpret_cast<Seen*>(data);
  switch (message) {
    case WM_PASTE:
      ++seen->pastes;
      if (seen->refuse_paste) return 0;
      break;
    case WM_CHAR:
      if (w >= L' ') ++seen->characters;
      break;
    case EM_REPLACESEL:
      ++seen->replacements;
      break;
    case WM_SETTEXT:
      ++seen->set_texts;
      break;
    default:
      break;
  }
  return DefSubclassProc(box, message, w, l);
}

// The rich edit control's own question before it takes data from the
// clipboard or a drop; answered no when |refuse| is set.
class AcceptCallback : public IRichEditOleCallback {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (id == IID_IUnknown || id == IID_IRichEditOleCallback) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetNewStorage(LPSTORAGE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetInPlaceContext(LPOLEINPLACEFRAME*, LPOLEINPLACEUIWINDOW*,
                                              LPOLEINPLACEFRAMEINFO) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ShowContainerUI(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryInsertObject(LPCLSID, LPSTORAGE, LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeleteObject(LPOLEOBJECT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE QueryAcceptData(LPDATAOBJECT, CLIPFORMAT*, DWORD, BOOL,
                                            HGLOBAL) override {
    ++asked;
    return refuse ? E_FAIL : S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(CHARRANGE*, DWORD, LPDATAOBJECT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetDragDropEffect(BOOL, DWORD, LPDWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetContextMenu(WORD, LPOLEOBJECT, CHARRANGE*, HMENU*) override {
    return E_NOTIMPL;
  }

  int asked = 0;
  bool refuse = false;
};

std::u16string WindowText(HWND window) {
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(
      window, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()))));
  return text;
}

void SetText(const Box& box, std::u16string_view text) {
  const std::u16string copy(text);
  SendMessageW(box.get(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
  SendMessageW(box.get(), EM_EMPTYUNDOBUFFER, 0, 0);
  box.Settle();
}

// The popup menu a right click would open, closed again as soon as it shows.
HWND menu_seen = nullptr;
int menu_items = -1;

void CALLBACK CloseMenu(HWND, UINT, UINT_PTR, DWORD) {
  if (const HWND menu = FindWindowW(L"#32768", nullptr); menu != nullptr && IsWindowVisible(menu)) {
    menu_seen = menu;
    const auto handle = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
    menu_items = handle != nullptr ? GetMenuItemCount(handle) : -1;
    EndMenu();
  }
}

void Behaviour(Control control, bool memo) {
  const Box box(control, memo);
  const std::string prefix = std::string(control == Control::kEdit       ? "edit"
                                         : control == Control::kMsftedit ? "msftedit"
                                                                         : "riched20") +
                             (memo ? " memo " : " line ");
  const auto say = [&](const char* probe, const std::string& value) {
    Say(prefix + probe + "=" + value);
  };
  if (box.get() == nullptr) {
    say("created", "no");
    return;
  }
  const HWND h = box.get();

  // Line ends: a paste and WM_SETTEXT of CR LF, LF and CR, read back.
  const std::u16string ends = u"a\r\nb\nc\rd";
  SetText(box, u"");
  PutOnClipboard(ends);
  SendMessageW(h, WM_PASTE, 0, 0);
  box.Settle();
  say("paste_line_ends_gettext", Escaped(WindowText(h)));
  if (IsRich(control)) {
    say("paste_line_ends_gettextex_crlf", Escaped(box.Text()));
    std::u16string plain(64, u'\0');
    GETTEXTEX get{static_cast<DWORD>(plain.size() * 2), GT_DEFAULT, 1200, nullptr, nullptr};
    plain.resize(static_cast<std::size_t>(SendMessageW(
        h, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(plain.data()))));
    say("paste_line_ends_gettextex_default", Escaped(plain));
  }
  SetText(box, ends);
  say("settext_line_ends_gettext", Escaped(WindowText(h)));

  // A paste with the caret inside the text.
  SetText(box, u"abc");
  SendMessageW(h, EM_SETSEL, 1, 1);
  PutOnClipboard(u"XY");
  SendMessageW(h, WM_PASTE, 0, 0);
  box.Settle();
  say("paste_xy_at_caret_1_of_abc", Escaped(WindowText(h)));

  // Undo: two letters typed, a paste, a letter, then three undos.
  SetText(box, u"");
  box.Press('A');
  box.Press('B');
  PutOnClipboard(u"XY");
  SendMessageW(h, WM_PASTE, 0, 0);
  box.Settle();
  box.Press('C');
  std::string undone = Escaped(WindowText(h));
  for (int i = 0; i < 3; ++i) {
    SendMessageW(h, EM_UNDO, 0, 0);
    box.Settle();
    undone += ">" + Escaped(WindowText(h));
  }
  say("undo_3_times", undone);

  // What a guard that subclasses the box sees of each way in, and whether a
  // refused WM_PASTE keeps the clipboard out.
  Seen seen;
  SetWindowSubclass(h, RecordProc, 1, reinterpret_cast<DWORD_PTR>(&seen));
  PutOnClipboard(u"P");
  const auto way = [&](const char* probe, const auto& action) {
    SetText(box, u"");
    seen = Seen{0, 0, 0, 0, true};
    changes_seen = 0;
    action();
    box.Settle();
    say(probe,
        "wm_paste=" + std::to_string(seen.pastes) + ",wm_char=" + std::to_string(seen.characters) +
            ",em_replacesel=" + std::to_string(seen.replacements) +
            ",wm_settext=" + std::to_string(seen.set_texts) +
            ",en_change=" + std::to_string(changes_seen) + ",text=" + Escaped(WindowText(h)));
  };
  way("guard_ctrl_v_paste_refused", [&] { box.PressWith(VK_CONTROL, 'V'); });
  way("guard_shift_insert_paste_refused", [&] { box.PressWith(VK_SHIFT, VK_INSERT); });
  way("guard_wm_paste_refused", [&] { SendMessageW(h, WM_PASTE, 0, 0); });
  way("guard_typed_letter", [&] { box.Press('Q'); });
  way("guard_ime_char", [&] { SendMessageW(h, WM_IME_CHAR, 0x439, 1); });
  way("guard_wm_settext", [&] { SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"S")); });
  way("guard_em_replacesel",
      [&] { SendMessageW(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"R")); });
  RemoveWindowSubclass(h, RecordProc, 1);

  if (IsRich(control)) {
    // The rich edit control's own hook on what it takes in.
    AcceptCallback callback;
    callback.refuse = true;
    SendMessageW(h, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(&callback));
    SetText(box, u"");
    box.PressWith(VK_CONTROL, 'V');
    say("accept_callback_refusing_ctrl_v",
        "asked=" + std::to_string(callback.asked) + ",text=" + Escaped(WindowText(h)));
    SendMessageW(h, EM_SETOLECALLBACK, 0, 0);
  }

  say("drop_target", GetPropW(h, L"OleDropTargetInterface") != nullptr ? "yes" : "no");

  EDITBALLOONTIP tip{sizeof tip, L"Title", L"Text", TTI_INFO};
  say("em_showballoontip",
      SendMessageW(h, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip)) ? "shown" : "refused");
  SendMessageW(h, EM_HIDEBALLOONTIP, 0, 0);

  SetText(box, u"abc");
  IAccessible* object = nullptr;
  const HRESULT found = AccessibleObjectFromWindow(
      h, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, reinterpret_cast<void**>(&object));
  if (SUCCEEDED(found)) {
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    std::string value = "role=";
    value += SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4
                 ? std::to_string(role.lVal)
                 : "none";
    BSTR text = nullptr;
    value += ",value=";
    if (SUCCEEDED(object->get_accValue(self, &text)) && text != nullptr) {
      value +=
          Escaped(std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)));
      SysFreeString(text);
    } else {
      value += "none";
    }
    object->Release();
    say("accessible_object", value);
  } else {
    char code[32];
    std::snprintf(code, sizeof code, "none,hresult=%08lX", static_cast<unsigned long>(found));
    say("accessible_object", code);
  }

  menu_seen = nullptr;
  menu_items = -1;
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, CloseMenu);
  POINT centre{10, 10};
  ClientToScreen(h, &centre);
  SendMessageW(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(centre.x, centre.y));
  KillTimer(nullptr, timer);
  say("context_menu", menu_seen != nullptr ? "shown,items=" + std::to_string(menu_items) : "none");
}

// --- One case -----------------------------------------------------------------------

int Case(Control control, bool memo, const wchar_t* mib_text, const wchar_t* shape_text,
         double limit_s, double limit_mib) {
  const double mib = _wtof(mib_text);
  char shape[16] = {};
  std::snprintf(shape, sizeof shape, "%ls", shape_text);
  bool blanks = false, lines = false;
  if (!ParseShape(shape, blanks, lines) || mib <= 0 || limit_s <= 0 || limit_mib <= 0) return 2;

  Box box(control, memo);
  if (box.get() == nullptr) {
    Say("error=no-control");
    return 1;
  }
  {
    wchar_t name[64] = {};
    GetClassNameW(box.get(), name, 64);
    // Which library's procedure the control runs: with the manifest's
    // common controls 6 the edit control is comctl32's, not user32's.
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(GetClassLongPtrW(box.get(), GCLP_WNDPROC)), &module);
    wchar_t path[MAX_PATH] = {};
    if (module != nullptr) GetModuleFileNameW(module, path, MAX_PATH);
    const wchar_t* file = std::wcsrchr(path, L'\\');
    char line[160];
    std::snprintf(line, sizeof line, "class=%ls module=%ls limit=%lld", name,
                  file != nullptr ? file + 1 : path,
                  static_cast<long long>(SendMessageW(box.get(), EM_GETLIMITTEXT, 0, 0)));
    Say(line);
  }
  if (!ClipboardFromAnotherProgram(mib_text, shape_text)) {
    Say("error=no-clipboard");
    return 1;
  }
  box.Settle();
  const Memory before = ProcessMemory();

  Watchdog watchdog(limit_s * 1000, before.working_kib + limit_mib * 1024);
  const auto timed = [&](std::string_view step, const auto& action) {
    watchdog.Start(step);
    const double t0 = Now();
    action();
    box.Settle();
    const double ms = Now() - t0;
    watchdog.Stop();
    Say(std::string(step) + "_ms=" + Format("%.1f", ms));
  };

  timed("paste", [&] { SendMessageW(box.get(), WM_PASTE, 0, 0); });
  // What a save reads from the box.
  std::u16string read;
  timed("read", [&] { read = box.Text(); });
  Say("kept_chars=" + std::to_string(read.size()));

  // Each step at the end, then at the start; a letter, then the key that
  // takes it away again, so that the text is as pasted once more. Each key
  // must have changed the text by its one character.
  std::string keys;
  const auto count = [&](const char* step, std::size_t expected) {
    if (box.Length() != expected) keys += std::string(keys.empty() ? "" : ",") + step;
  };
  for (const bool end : {true, false}) {
    const std::string at = end ? "end" : "start";
    box.CaretTo(end);
    timed("letter_" + at, [&] { box.Press('X'); });
    count(end ? "letter_end" : "letter_start", read.size() + 1);
    if (end) {
      timed("back_end", [&] { box.Press(VK_BACK); });
      count("back_end", read.size());
    } else {
      box.CaretTo(false);
      timed("delete_start", [&] { box.Press(VK_DELETE); });
      count("delete_start", read.size());
    }
  }
  for (const bool end : {true, false}) {
    box.CaretTo(end);
    timed(end ? "move_end" : "move_start", [&] { box.Press(VK_LEFT); });
  }
  for (const bool end : {true, false}) {
    box.CaretTo(end);
    timed(end ? "repaint_end" : "repaint_start", [&] { InvalidateRect(box.get(), nullptr, TRUE); });
  }
  const Memory after = ProcessMemory();
  Say("growth_kib=" + Format("%.0f", after.peak_kib - before.working_kib));
  Say("held_kib=" + Format("%.0f", after.working_kib - before.working_kib));

  // Compared only now: the text to compare with would have been in the
  // memory measured.
  const std::u16string pasted = Shaped(mib, shape);
  Say("pasted=" + Compare(read, pasted));
  Say("keys=" + (keys.empty() ? std::string("ok") : "lost-" + keys));
  Say("after_keys=" + Compare(box.Text(), read));
  Say("done=1");
  return 0;
}

int Clip(const wchar_t* mib, const wchar_t* shape_text) {
  char shape[16] = {};
  std::snprintf(shape, sizeof shape, "%ls", shape_text);
  bool blanks = false, lines = false;
  if (!ParseShape(shape, blanks, lines)) return 2;
  return PutOnClipboard(Shaped(_wtof(mib), shape)) ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring_view mode = argc > 1 ? argv[1] : L"";
  if (mode == L"clip" && argc == 4) return Clip(argv[2], argv[3]);
  if (mode == L"case" && argc == 8) {
    Control control;
    char name[16] = {};
    std::snprintf(name, sizeof name, "%ls", argv[2]);
    const std::wstring_view box = argv[3];
    if (!ParseControl(name, control) || (box != L"line" && box != L"memo")) return 2;
    return Case(control, box == L"memo", argv[4], argv[5], _wtof(argv[6]), _wtof(argv[7]));
  }
  if (mode == L"behaviour" && argc == 2) {
    // The rich edit control registers for drops only where OLE is running.
    OleInitialize(nullptr);
    Watchdog watchdog(60000, 4 << 20);
    watchdog.Start("behaviour");
    for (const Control control : {Control::kEdit, Control::kMsftedit, Control::kRiched20}) {
      for (const bool memo : {false, true}) Behaviour(control, memo);
    }
    OleUninitialize();
    return 0;
  }
  std::fputs(
      "usage: text_controls_win32 case edit|msftedit|riched20 line|memo MIB "
      "words|word|lines|wordlines LIMIT_S LIMIT_MIB | clip MIB SHAPE | behaviour\n",
      stderr);
  return 2;
}
