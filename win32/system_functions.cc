// The functions of win32/system_library.h that the window alone needs: the
// screen's resolution and the libraries outside the system's known ones.
#include "win32/system_library.h"

namespace win {
namespace {

int ScreenDeviceDpi() {
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

int SystemDpi() {
  // Windows 10 from version 1607 on.
  using GetDpiForSystemFunction = UINT(WINAPI*)();
  if (const auto get =
          SystemFunctionOf<GetDpiForSystemFunction>(L"user32.dll", "GetDpiForSystem")) {
    return static_cast<int>(get());
  }
  // Before it the screen's device context has the system's.
  return ScreenDeviceDpi();
}

int WindowDpi(HWND window) {
  // Windows 10 from version 1607 on.
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  if (const auto get =
          SystemFunctionOf<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow")) {
    if (const UINT dpi = get(window)) return static_cast<int>(dpi);
  }
  // Windows 8.1 gives each screen its own (MDT_EFFECTIVE_DPI, 0).
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  if (const auto get =
          SystemFunctionOf<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor")) {
    UINT x = 0, y = 0;
    if (SUCCEEDED(get(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), 0, &x, &y)) &&
        y != 0) {
      return static_cast<int>(y);
    }
  }
  // Windows 7 and 8 have one resolution for every screen.
  return ScreenDeviceDpi();
}

bool NonClientMetrics(HWND window, NONCLIENTMETRICSW& metrics) {
  metrics = NONCLIENTMETRICSW{};
  metrics.cbSize = sizeof(metrics);
  const int dpi = WindowDpi(window);
  // Windows 10 from version 1607 on, where each screen has its own scale.
  using ForDpiFunction = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
  if (const auto get =
          SystemFunctionOf<ForDpiFunction>(L"user32.dll", "SystemParametersInfoForDpi")) {
    return get(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, static_cast<UINT>(dpi)) !=
           FALSE;
  }
  // Before it the metrics are the system's resolution's; the fonts are
  // scaled to the window's screen, which differs only on Windows 8.1 and
  // early Windows 10 with screens of different scales.
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    return false;
  }
  const int system = SystemDpi();
  if (system != dpi && system > 0) {
    for (LOGFONTW* font : {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont,
                           &metrics.lfStatusFont, &metrics.lfMessageFont}) {
      font->lfHeight = ::MulDiv(font->lfHeight, dpi, system);
    }
  }
  return true;
}

bool InitCommonControls(const INITCOMMONCONTROLSEX& controls) {
  using Function = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  const auto init = SystemFunctionOf<Function>(L"comctl32.dll", "InitCommonControlsEx");
  return init != nullptr && init(&controls) != FALSE;
}

HRESULT AccessibleObjectFromWindow(HWND window, DWORD object, REFIID id, void** out) {
  using Function = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
  const auto get = SystemFunctionOf<Function>(L"oleacc.dll", "AccessibleObjectFromWindow");
  if (get == nullptr) {
    *out = nullptr;
    return E_NOTIMPL;
  }
  return get(window, object, id, out);
}

HIMC ImmGetContext(HWND window) {
  using Function = HIMC(WINAPI*)(HWND);
  const auto get = SystemFunctionOf<Function>(L"imm32.dll", "ImmGetContext");
  return get != nullptr ? get(window) : nullptr;
}

BOOL ImmReleaseContext(HWND window, HIMC context) {
  using Function = BOOL(WINAPI*)(HWND, HIMC);
  const auto release = SystemFunctionOf<Function>(L"imm32.dll", "ImmReleaseContext");
  return release != nullptr ? release(window, context) : FALSE;
}

LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD bytes) {
  using Function = LONG(WINAPI*)(HIMC, DWORD, void*, DWORD);
  const auto get = SystemFunctionOf<Function>(L"imm32.dll", "ImmGetCompositionStringW");
  return get != nullptr ? get(context, index, buffer, bytes) : IMM_ERROR_GENERAL;
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value) {
  using Function = BOOL(WINAPI*)(HIMC, DWORD, DWORD, DWORD);
  const auto notify = SystemFunctionOf<Function>(L"imm32.dll", "ImmNotifyIME");
  return notify != nullptr ? notify(context, action, index, value) : FALSE;
}

}  // namespace win
