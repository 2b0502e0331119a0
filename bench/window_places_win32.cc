// Tells a driver on the X side where to click in a window of the Windows
// program: run under Wine in the program's prefix, it finds the top-level
// window with the given title and prints, in screen pixels, which under Wine
// are the X screen's,
//   client X Y     the top-left corner of the window's client area
//   page X Y       the top-left corner of its tab control's page area
//   tab N X Y      the middle of tab N, from 1
// The window description places every control from these corners, so the
// driver needs nothing of the program's own code. Exit code 1 when there is
// no such window, 2 on a wrong call. Used by scripts/win32-passport-driver.sh.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>

namespace {

BOOL CALLBACK FindTabControl(HWND child, LPARAM found) {
  wchar_t name[64] = {};
  GetClassNameW(child, name, 64);
  if (lstrcmpiW(name, WC_TABCONTROLW) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: window_places_win32 TITLE\n", stderr);
    return 2;
  }
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) return 1;
  POINT client{0, 0};
  ClientToScreen(window, &client);
  std::printf("client %ld %ld\n", client.x, client.y);

  HWND tabs = nullptr;
  EnumChildWindows(window, FindTabControl, reinterpret_cast<LPARAM>(&tabs));
  if (tabs == nullptr) return 0;
  RECT page{};
  GetWindowRect(tabs, &page);
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  std::printf("page %ld %ld\n", page.left, page.top);
  const auto count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    RECT tab{};
    if (SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab)) == 0) continue;
    MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&tab), 2);
    std::printf("tab %d %ld %ld\n", i + 1, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  }
  return 0;
}
