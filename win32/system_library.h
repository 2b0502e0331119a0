// What the program takes from Windows at run time rather than from its import
// table: the libraries that are not among the system's known ones, loaded
// from the system's folder alone, and the functions that Windows 7 SP1, the
// oldest Windows the program runs on, lacks, each with what stands in for it
// there.
#ifndef WIN32_SYSTEM_LIBRARY_H_
#define WIN32_SYSTEM_LIBRARY_H_

#include <string>

#include "win32/windows_headers.h"

namespace win {

/// Limits the search for libraries, the program's and those the system's own
/// libraries load by name, to the system's folder; the program's first act.
void SearchOnlySystemFolder();

/// The system's folder, "C:\Windows\System32" or its equivalent.
std::wstring SystemFolder();

/// The library |name| ("oleacc.dll") from the system's folder, loaded once
/// and kept; null where this Windows has none.
HMODULE SystemLibrary(const wchar_t* name);

/// The function |name| of the system library |library|, or null where this
/// Windows lacks it or a test has taken it away.
FARPROC SystemFunction(const wchar_t* library, const char* name);

/// SystemFunction as a pointer of the function's own type.
template <typename Function>
Function SystemFunctionOf(const wchar_t* library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(SystemFunction(library, name)));
}

/// While it lives, SystemFunction answers null for the function |name|, as a
/// Windows from before it would: the tests' way to an older Windows.
class WithoutSystemFunction {
 public:
  explicit WithoutSystemFunction(const char* name);
  WithoutSystemFunction(const WithoutSystemFunction&) = delete;
  WithoutSystemFunction& operator=(const WithoutSystemFunction&) = delete;
  ~WithoutSystemFunction();

 private:
  std::string name_;
};

/// The resolution of the screen for the program as a whole, in dots per inch.
int SystemDpi();

/// The resolution of the screen |window| is on, in dots per inch.
int WindowDpi(HWND window);

/// The desktop's fonts and sizes of window parts (caption, menu, status,
/// message) for the screen |window| is on; false where Windows gives none.
bool NonClientMetrics(HWND window, NONCLIENTMETRICSW& metrics);

// The functions the program takes from libraries outside the system's known
// ones, bound at their first call; each fails as its library would where
// the library cannot be loaded.

/// InitCommonControlsEx of comctl32.dll.
bool InitCommonControls(const INITCOMMONCONTROLSEX& controls);

/// AccessibleObjectFromWindow of oleacc.dll.
HRESULT AccessibleObjectFromWindow(HWND window, DWORD object, REFIID id, void** out);

/// The input method functions of imm32.dll.
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD bytes);
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);

}  // namespace win

#endif  // WIN32_SYSTEM_LIBRARY_H_
