// What the installer does beyond Windows Installer's own tables: it tells a
// running program from an idle one, and it gives the Start menu shortcut a
// working folder that each user's start fills in.
#ifndef PACKAGING_WINDOWS_INSTALLER_ACTIONS_H_
#define PACKAGING_WINDOWS_INSTALLER_ACTIONS_H_

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace installer {

/// Whether a running process has the program file |path| loaded, so that it
/// can be neither removed nor replaced; false for a missing file.
bool ProgramRunning(const std::wstring& path);

/// Sets the working folder of the shell link |link| to |folder| as written,
/// environment variables unexpanded; S_OK or the failure.
HRESULT SetLinkWorkingFolder(const std::wstring& link, const std::wstring& folder);

/// The working folder the shell link |link| holds, as written; nothing when
/// the link cannot be read.
std::optional<std::wstring> LinkWorkingFolder(const std::wstring& link);

/// The link and the folder of the deferred action's data "LINK|FOLDER"
/// (a bar is in no Windows path); nothing when either is missing.
std::optional<std::pair<std::wstring, std::wstring>> SplitLinkAndFolder(std::wstring_view data);

}  // namespace installer

#endif  // PACKAGING_WINDOWS_INSTALLER_ACTIONS_H_
