#include "packaging/windows/installer_actions.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <utility>

#include "win32/com.h"

namespace installer {
namespace {

using win::ComScope;
template <typename Interface>
using Com = win::ComPtr<Interface>;

// The shell link in the file |link|, loaded with |mode|.
HRESULT LoadLink(const std::wstring& link, DWORD mode, Com<IShellLinkW>& shell_link,
                 Com<IPersistFile>& file) {
  HRESULT result = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, shell_link.out_void());
  if (FAILED(result)) return result;
  result = shell_link->QueryInterface(IID_IPersistFile, file.out_void());
  if (FAILED(result)) return result;
  return file->Load(link.c_str(), mode);
}

}  // namespace

bool ProgramRunning(const std::wstring& path) {
  // Windows keeps every writer from the file of a running program's image,
  // whatever the writer shares; nothing else of a program file's use does so
  // while sharing everything.
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    ::CloseHandle(file);
    return false;
  }
  return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

HRESULT SetLinkWorkingFolder(const std::wstring& link, const std::wstring& folder) {
  const ComScope com;
  if (!com.ready()) return com.result();
  Com<IShellLinkW> shell_link;
  Com<IPersistFile> file;
  HRESULT result = LoadLink(link, STGM_READWRITE, shell_link, file);
  if (FAILED(result)) return result;
  // Stored as it stands: the shell expands the variables when it starts the
  // link, for whoever starts it.
  result = shell_link->SetWorkingDirectory(folder.c_str());
  if (FAILED(result)) return result;
  return file->Save(nullptr, TRUE);
}

std::optional<std::wstring> LinkWorkingFolder(const std::wstring& link) {
  const ComScope com;
  if (!com.ready()) return std::nullopt;
  Com<IShellLinkW> shell_link;
  Com<IPersistFile> file;
  if (FAILED(LoadLink(link, STGM_READ, shell_link, file))) return std::nullopt;
  wchar_t folder[MAX_PATH + 1] = {};
  if (FAILED(shell_link->GetWorkingDirectory(folder, MAX_PATH + 1))) return std::nullopt;
  return std::wstring(folder);
}

std::optional<std::pair<std::wstring, std::wstring>> SplitLinkAndFolder(std::wstring_view data) {
  const std::size_t bar = data.find(L'|');
  if (bar == std::wstring_view::npos || bar == 0 || bar + 1 == data.size()) return std::nullopt;
  return std::pair(std::wstring(data.substr(0, bar)), std::wstring(data.substr(bar + 1)));
}

}  // namespace installer
