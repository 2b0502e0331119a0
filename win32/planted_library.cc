// A library as someone might plant it where the program could load it from:
// loaded, it leaves a marker beside itself, named after the file it was
// loaded as ("oleacc.dll.loaded"), and does nothing else.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, void* /*reserved*/) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  std::wstring marker(MAX_PATH, L'\0');
  marker.resize(::GetModuleFileNameW(self, marker.data(), static_cast<DWORD>(marker.size())));
  marker += L".loaded";
  const HANDLE file =
      ::CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  return TRUE;
}
