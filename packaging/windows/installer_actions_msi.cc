// The custom actions that packaging/windows/passport.wxs calls from the
// DLL in its Binary table. Each writes what it found or did into the
// installer's log.
#include "packaging/windows/installer_actions.h"

#include <msi.h>
#include <msiquery.h>

#include <string>

#include "win32/system_library.h"

namespace {

// Windows Installer's functions, from the msi.dll of the system's folder
// that runs the action, rather than by name from the import table: msi.dll
// is none of the system's known libraries, and the DLL is loaded from a
// temporary folder.
namespace msi {

template <typename Function>
Function Msi(const char* name) {
  return win::SystemFunctionOf<Function>(L"msi.dll", name);
}

MSIHANDLE CreateRecord(UINT fields) {
  const auto create = Msi<MSIHANDLE(WINAPI*)(UINT)>("MsiCreateRecord");
  return create != nullptr ? create(fields) : 0;
}

UINT CloseHandle(MSIHANDLE handle) {
  const auto close = Msi<UINT(WINAPI*)(MSIHANDLE)>("MsiCloseHandle");
  return close != nullptr ? close(handle) : ERROR_INVALID_HANDLE;
}

UINT GetPropertyW(MSIHANDLE install, const wchar_t* name, wchar_t* value, DWORD* size) {
  const auto get = Msi<UINT(WINAPI*)(MSIHANDLE, LPCWSTR, LPWSTR, DWORD*)>("MsiGetPropertyW");
  return get != nullptr ? get(install, name, value, size) : ERROR_INVALID_HANDLE;
}

UINT RecordSetStringW(MSIHANDLE record, UINT field, const wchar_t* value) {
  const auto set = Msi<UINT(WINAPI*)(MSIHANDLE, UINT, LPCWSTR)>("MsiRecordSetStringW");
  return set != nullptr ? set(record, field, value) : ERROR_INVALID_HANDLE;
}

int ProcessMessage(MSIHANDLE install, INSTALLMESSAGE kind, MSIHANDLE record) {
  const auto process = Msi<int(WINAPI*)(MSIHANDLE, INSTALLMESSAGE, MSIHANDLE)>("MsiProcessMessage");
  return process != nullptr ? process(install, kind, record) : -1;
}

}  // namespace msi

// One installer handle, closed on every way out.
class Record {
 public:
  explicit Record(unsigned fields) : handle_(msi::CreateRecord(fields)) {}
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record() {
    if (handle_ != 0) msi::CloseHandle(handle_);
  }
  MSIHANDLE get() const { return handle_; }

 private:
  MSIHANDLE handle_;
};

std::wstring Property(MSIHANDLE install, const wchar_t* name) {
  DWORD size = 0;
  wchar_t empty[1] = L"";
  if (msi::GetPropertyW(install, name, empty, &size) != ERROR_MORE_DATA) return {};
  std::wstring value(size + 1, L'\0');
  size = static_cast<DWORD>(value.size());
  if (msi::GetPropertyW(install, name, value.data(), &size) != ERROR_SUCCESS) return {};
  value.resize(size);
  return value;
}

void Log(MSIHANDLE install, const std::wstring& text) {
  const Record record(0);
  msi::RecordSetStringW(record.get(), 0, text.c_str());
  msi::ProcessMessage(install, INSTALLMESSAGE_INFO, record.get());
}

}  // namespace

/// Refuses to go on while the program file PassportProgram is in use, with
/// the message PassportRunningMessage (shown, or only logged in a run
/// without questions): Windows could neither remove nor replace the file, and
/// closing the program for its user would lose what has not been saved.
extern "C" __declspec(dllexport) UINT __stdcall RefuseWhileRunning(MSIHANDLE install) {
  const std::wstring program = Property(install, L"PassportProgram");
  if (program.empty()) {
    Log(install, L"RefuseWhileRunning: no PassportProgram");
    return ERROR_INSTALL_FAILURE;
  }
  const bool running = installer::ProgramRunning(program);
  Log(install, L"RefuseWhileRunning: " + program + (running ? L" is running" : L" is not running"));
  if (!running) return ERROR_SUCCESS;
  const Record message(0);
  msi::RecordSetStringW(message.get(), 0, Property(install, L"PassportRunningMessage").c_str());
  msi::ProcessMessage(install,
                      static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONERROR),
                      message.get());
  return ERROR_INSTALL_FAILURE;
}

/// Gives the shortcut of CustomActionData "LINK|FOLDER" the working folder
/// FOLDER as written: Windows Installer would write a folder's path as it is
/// for the user who installs, and every other user would start in it.
extern "C" __declspec(dllexport) UINT __stdcall SetShortcutWorkingFolder(MSIHANDLE install) {
  const std::wstring data = Property(install, L"CustomActionData");
  const auto parts = installer::SplitLinkAndFolder(data);
  if (!parts) {
    Log(install, L"SetShortcutWorkingFolder: no link and folder in \"" + data + L"\"");
    return ERROR_INSTALL_FAILURE;
  }
  const HRESULT result = installer::SetLinkWorkingFolder(parts->first, parts->second);
  Log(install, L"SetShortcutWorkingFolder: " + parts->first + L" in " + parts->second + L": " +
                   std::to_wstring(static_cast<unsigned long>(result)));
  return SUCCEEDED(result) ? ERROR_SUCCESS : ERROR_INSTALL_FAILURE;
}
