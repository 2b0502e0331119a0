#include "win32/system_library.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace win {
namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

// The functions the tests have taken away, and the libraries loaded so far,
// by name as asked for.
std::vector<std::string>& Hidden() {
  static std::vector<std::string> hidden;
  return hidden;
}
std::vector<std::pair<std::wstring, HMODULE>>& Loaded() {
  static std::vector<std::pair<std::wstring, HMODULE>> loaded;
  return loaded;
}

bool IsHidden(const char* name) {
  const std::lock_guard<std::mutex> hold(Lock());
  const auto& hidden = Hidden();
  return std::find(hidden.begin(), hidden.end(), name) != hidden.end();
}

// LoadLibraryExW's search flags came to Windows 7 with the update that
// brought SetDefaultDllDirectories (KB2533623); a Windows without the one
// takes neither.
bool SearchFlagsKnown() {
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  return kernel != nullptr && !IsHidden("SetDefaultDllDirectories") &&
         ::GetProcAddress(kernel, "SetDefaultDllDirectories") != nullptr;
}

// What the system's own libraries load by name as the window is used (its
// theme, its compositor, its pictures, its accessibility): loaded first, and
// from the system's folder, where the search cannot be limited, so that a
// later load by name finds them loaded rather than searching the program's
// folder for them.
constexpr const wchar_t* kLoadedByName[] = {
    L"uxtheme.dll", L"dwmapi.dll",  L"version.dll",   L"windowscodecs.dll",
    L"oleacc.dll",  L"propsys.dll", L"cryptbase.dll", L"msimg32.dll",
};

constexpr const wchar_t* kLoadedByTheControls[] = {L"uxtheme.dll", L"msimg32.dll"};

HMODULE Load(const wchar_t* name) {
  if (SearchFlagsKnown()) return ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // The common controls of version 6, which the manifest asks for, come by
  // name: the manifest's redirection applies before any folder is searched,
  // and by the system folder's path they would be version 5's.
  if (::_wcsicmp(name, L"comctl32.dll") == 0) return ::LoadLibraryW(name);
  // By path, and what it loads by name from its own folder first.
  return ::LoadLibraryExW((SystemFolder() + L'\\' + name).c_str(), nullptr,
                          LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

void SearchOnlySystemFolder() {
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  if (const auto set = SystemFunctionOf<SetDefaultDllDirectoriesFunction>(
          L"kernel32.dll", "SetDefaultDllDirectories")) {
    if (set(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
      // The theme library, which the common controls load at their first
      // window, and the one it draws with, the loader of some systems
      // (Wine's) looks for with its old search whatever the default:
      // loaded here, they are found loaded.
      for (const wchar_t* name : kLoadedByTheControls) SystemLibrary(name);
      return;
    }
  }
  // Windows 7 without KB2533623: the current folder out of the search, and
  // the libraries loaded by name loaded beforehand from the system's folder.
  ::SetDllDirectoryW(L"");
  for (const wchar_t* name : kLoadedByName) SystemLibrary(name);
}

std::wstring SystemFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    const UINT length = ::GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length == 0) return {};
    if (length < folder.size()) {
      folder.resize(length);
      return folder;
    }
    folder.resize(length);
  }
}

HMODULE SystemLibrary(const wchar_t* name) {
  {
    const std::lock_guard<std::mutex> hold(Lock());
    for (const auto& [loaded_name, module] : Loaded()) {
      if (::_wcsicmp(loaded_name.c_str(), name) == 0) return module;
    }
  }
  // Kept for the program's life: its functions are called until the end.
  const HMODULE module = Load(name);
  if (module == nullptr) return nullptr;
  const std::lock_guard<std::mutex> hold(Lock());
  Loaded().emplace_back(name, module);
  return module;
}

FARPROC SystemFunction(const wchar_t* library, const char* name) {
  if (IsHidden(name)) return nullptr;
  const HMODULE module = SystemLibrary(library);
  return module != nullptr ? ::GetProcAddress(module, name) : nullptr;
}

WithoutSystemFunction::WithoutSystemFunction(const char* name) : name_(name) {
  const std::lock_guard<std::mutex> hold(Lock());
  Hidden().push_back(name_);
}

WithoutSystemFunction::~WithoutSystemFunction() {
  const std::lock_guard<std::mutex> hold(Lock());
  auto& hidden = Hidden();
  hidden.erase(std::find(hidden.begin(), hidden.end(), name_));
}

}  // namespace win
