#include "window/startup_show.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#endif

namespace {
constexpr int kShowMaximized = 3;
constexpr int kShowMinNoActive = 7;
#ifdef _WIN32
static_assert(kShowMaximized == SW_SHOWMAXIMIZED && kShowMinNoActive == SW_SHOWMINNOACTIVE);
#endif
}  // namespace

WindowStart WindowStartFor(int show_command) {
  switch (show_command) {
    case kShowMaximized:
      return WindowStart::kMaximized;
    case kShowMinNoActive:
      return WindowStart::kMinimized;
    default:
      return WindowStart::kNormal;
  }
}

#ifdef _WIN32
int StartupShowCommand() {
  STARTUPINFOW info{};
  info.cb = sizeof(info);
  ::GetStartupInfoW(&info);
  return (info.dwFlags & STARTF_USESHOWWINDOW) != 0 ? info.wShowWindow : SW_SHOWDEFAULT;
}
#endif
