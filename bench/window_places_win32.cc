// Tells a driver on the X side where to click in a window of the Windows
// program: run under Wine in the program's prefix, it finds the top-level
// window with the given title and prints, in screen pixels, which under Wine
// are the X screen's,
//   client X Y     the top-left corner of the window's client area
//   page X Y       the top-left corner of its tab control's page area
//   tab N X Y      the middle of tab N, from 1
// The window description places every control from these corners, so the
// driver needs nothing of the program's own code. Exit code 1 when there is
// no such window or its tab control does not answer, 2 on a wrong call. Used by
// scripts/win32-passport-driver.sh.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdio>

namespace {

// The tab control's messages carry a pointer to a RECT, which Windows does not
// carry over into another process: the RECT lives in the program's memory.
class RemoteRect {
 public:
  explicit RemoteRect(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    if (process_ != nullptr) {
      memory_ = VirtualAllocEx(process_, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    }
  }
  RemoteRect(const RemoteRect&) = delete;
  RemoteRect& operator=(const RemoteRect&) = delete;
  ~RemoteRect() {
    if (memory_ != nullptr) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    if (process_ != nullptr) CloseHandle(process_);
  }

  // Sends the message with the RECT in the program's memory, in and out.
  bool Send(HWND window, UINT message, WPARAM wparam, RECT& rect) const {
    if (memory_ == nullptr) return false;
    if (WriteProcessMemory(process_, memory_, &rect, sizeof rect, nullptr) == 0) return false;
    const LRESULT result = SendMessageW(window, message, wparam, reinterpret_cast<LPARAM>(memory_));
    if (ReadProcessMemory(process_, memory_, &rect, sizeof rect, nullptr) == 0) return false;
    return message != TCM_GETITEMRECT || result != 0;
  }

 private:
  HANDLE process_ = nullptr;
  void* memory_ = nullptr;
};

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
  const RemoteRect remote(tabs);
  RECT page{};
  GetWindowRect(tabs, &page);
  if (!remote.Send(tabs, TCM_ADJUSTRECT, FALSE, page)) return 1;
  std::printf("page %ld %ld\n", page.left, page.top);
  const auto count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    RECT tab{};
    if (!remote.Send(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), tab)) return 1;
    MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&tab), 2);
    std::printf("tab %d %ld %ld\n", i + 1, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  }
  return 0;
}
