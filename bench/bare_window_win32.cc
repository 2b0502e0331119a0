// The floor of the Windows API: one empty top-level window of the passport
// window's size, registered, created, shown and served as a program of that
// kind does it, with nothing in it: the outer size 721 x 734 of the passport
// window. bench/run-windows starts it under Wine beside passport.exe, so that
// the ratio shows what the program adds to what any window costs there.
//
// With --controls the window also holds as many standard controls of each
// kind as the passport window has (121: labels, edit boxes and memos, radio
// buttons, check box, push button, group boxes, panels, tab control, pages,
// image), empty and side by side: what the controls alone cost, the floor
// for a window of that many controls, since under Wine every child window
// is a round trip to its server.
//
// Built a second time as bare_window_themed_win32 with passport.exe's own
// manifest, the same controls are common controls 6, drawn with the
// system's visual style, and the process is as aware of the screen's
// resolution as passport.exe: what the passport window's kind of controls
// costs on top of the floor.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cwchar>

namespace {

LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

struct ControlKind {
  const wchar_t* window_class;
  DWORD style;
  int count;
};

// The passport window's 121 components by kind.
constexpr ControlKind kPassportControls[] = {
    {L"STATIC", SS_LEFT, 55},                             // labels
    {L"EDIT", WS_BORDER | ES_AUTOHSCROLL, 42},            // edit boxes
    {L"EDIT", WS_BORDER | WS_VSCROLL | ES_MULTILINE, 3},  // memos
    {L"BUTTON", BS_AUTORADIOBUTTON, 9},                   // radio buttons
    {L"BUTTON", BS_AUTOCHECKBOX, 1},                      // check box
    {L"BUTTON", BS_PUSHBUTTON, 1},                        // save button
    {L"BUTTON", BS_GROUPBOX, 2},                          // radio groups
    {L"STATIC", SS_ETCHEDFRAME, 2},                       // panels
    {WC_TABCONTROLW, 0, 1},                               // page control
    {L"STATIC", SS_LEFT, 4},                              // pages
    {L"STATIC", SS_BITMAP, 1},                            // banner
};

void AddControls(HWND window, HINSTANCE instance) {
  // Loaded here, not linked: the bare window pays for no library it lacks.
  HMODULE common_controls = LoadLibraryW(L"comctl32.dll");
  if (common_controls == nullptr) return;
  using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  const auto init = reinterpret_cast<InitFunction>(
      reinterpret_cast<void*>(GetProcAddress(common_controls, "InitCommonControlsEx")));
  if (init == nullptr) return;
  INITCOMMONCONTROLSEX common{sizeof common, ICC_TAB_CLASSES};
  init(&common);
  int index = 0;
  for (const ControlKind& kind : kPassportControls) {
    for (int i = 0; i < kind.count; ++i, ++index) {
      CreateWindowExW(0, kind.window_class, L"", WS_CHILD | WS_VISIBLE | kind.style,
                      8 + (index % 8) * 86, 8 + (index / 8) * 40, 80, 21, window, nullptr, instance,
                      nullptr);
    }
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR command_line, int show) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = BareWindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = L"BareWindow";
  if (RegisterClassExW(&window_class) == 0) return 1;
  HWND window =
      CreateWindowExW(0, L"BareWindow", L"Bare window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, 721, 734, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  if (std::wcscmp(command_line, L"--controls") == 0) AddControls(window, instance);
  ShowWindow(window, show);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
