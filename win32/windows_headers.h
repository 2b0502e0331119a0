// The Windows headers as every part of the window includes them: without
// the rarely used parts, which slow each build, and without the min and max
// macros, which would break the standard library's.
#ifndef WIN32_WINDOWS_HEADERS_H_
#define WIN32_WINDOWS_HEADERS_H_

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <imm.h>

#endif  // WIN32_WINDOWS_HEADERS_H_
