// passport.exe itself, started as a launcher starts it: its title from its
// file's name, its show command, and how it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "win32/handles.h"

namespace {

// The program, built beside this test, copied under |name| into a directory
// of its own: Windows' names ignore case.
std::filesystem::path ProgramCopy(const wchar_t* name) {
  static int copies = 0;
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::filesystem::path dir = std::filesystem::path(self).parent_path();
  const std::filesystem::path copy = dir / "program-test" / std::to_wstring(++copies) / name;
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::remove(copy);
  std::filesystem::copy_file(dir / "passport.exe", copy);
  return copy;
}

struct Found {
  DWORD process;
  HWND application = nullptr;  // the unowned window with the taskbar button
  HWND main = nullptr;         // the window it owns
};

BOOL CALLBACK FindWindows(HWND window, LPARAM l) {
  auto* found = reinterpret_cast<Found*>(l);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process != found->process) return TRUE;
  wchar_t cls[64] = {};
  ::GetClassNameW(window, cls, 64);
  if (std::wstring(cls) == L"TForm1") found->main = window;
  if (::GetWindow(window, GW_OWNER) == nullptr &&
      (::GetWindowLongW(window, GWL_STYLE) & WS_CAPTION)) {
    found->application = window;
  }
  return TRUE;
}

// A running copy of the program.
class Running {
 public:
  Running(const std::filesystem::path& program, int show_command,
          const std::filesystem::path& start_folder = {}) {
    std::wstring command = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW info{};
    info.cb = sizeof(info);
    if (show_command >= 0) {
      info.dwFlags = STARTF_USESHOWWINDOW;
      info.wShowWindow = static_cast<WORD>(show_command);
    }
    started_ = ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                                nullptr, start_folder.empty() ? nullptr : start_folder.c_str(),
                                &info, &process_) != FALSE;
    if (!started_) {
      error_ = ::GetLastError();
      return;
    }
    ::WaitForInputIdle(process_.hProcess, 20000);
    // Start-up ends by showing the application's button and then the main
    // window in its first state, or by minimising the button alone. The
    // button shows first, so its being visible says nothing of the main
    // window's state yet: the wait is for the last step.
    for (int i = 0; i < 200 && !Shown(); ++i) {
      found_ = Found{process_.dwProcessId};
      ::EnumWindows(&FindWindows, reinterpret_cast<LPARAM>(&found_));
      if (!Shown()) ::Sleep(50);
    }
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  ~Running() {
    if (!started_) return;
    if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      ::TerminateProcess(process_.hProcess, 99);
    }
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
  }
  bool started() const { return started_; }
  DWORD error() const { return error_; }
  // The main window shown (maximised if it is to be), or the application
  // minimised to its button.
  bool Shown() const {
    return found_.main != nullptr && found_.application != nullptr &&
           (::IsWindowVisible(found_.main) || ::IsIconic(found_.application));
  }
  const Found& windows() const { return found_; }
  // Waits for the end; the exit code, or -1 when it does not end.
  long ExitCode() {
    if (::WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    ::GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<long>(code);
  }

 private:
  bool started_ = false;
  DWORD error_ = 0;
  PROCESS_INFORMATION process_{};
  Found found_{0};
};

TEST(ProgramTest, TitleFromTheFileNameOnTheTaskbarButton) {
  const struct {
    const wchar_t* file;
    const wchar_t* title;
  } cases[] = {
      {L"PASSPORT.EXE", L"Passport"}, {L"my.tool.exe", L"my"}, {L"passport.exe", L"passport"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.title, c.title + wcslen(c.title)));
    Running program(ProgramCopy(c.file), -1);
    ASSERT_TRUE(program.started());
    ASSERT_NE(program.windows().main, nullptr);
    ASSERT_NE(program.windows().application, nullptr);
    EXPECT_EQ(win::WindowText(program.windows().application), c.title);
    EXPECT_EQ(win::Utf16(win::WindowText(program.windows().main)), u"Электронный паспорт работы ");
    EXPECT_EQ(::GetWindow(program.windows().main, GW_OWNER), program.windows().application);
    ::PostMessageW(program.windows().main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
  }
}

TEST(ProgramTest, EveryWayOfClosingEndsWithZeroAndAsksNothing) {
  const struct {
    const char* way;
    bool to_application;
    UINT message;
    WPARAM w;
  } cases[] = {
      {"close box, Alt+F4", false, WM_SYSCOMMAND, SC_CLOSE},
      {"close message", false, WM_CLOSE, 0},
      {"Close on the taskbar button", true, WM_SYSCOMMAND, SC_CLOSE},
  };
  const std::filesystem::path program_file = ProgramCopy(L"passport.exe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    Running program(program_file, -1);
    ASSERT_NE(program.windows().main, nullptr);
    ::PostMessageW(c.to_application ? program.windows().application : program.windows().main,
                   c.message, c.w, 0);
    EXPECT_EQ(program.ExitCode(), 0);
  }
}

TEST(ProgramTest, EndOfSessionIsAgreedTo) {
  Running program(ProgramCopy(L"passport.exe"), -1);
  ASSERT_NE(program.windows().main, nullptr);
  DWORD_PTR answer = 0;
  ASSERT_TRUE(::SendMessageTimeoutW(program.windows().main, WM_QUERYENDSESSION, 0, 0,
                                    SMTO_ABORTIFHUNG, 10000, &answer));
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
  ::PostMessageW(program.windows().main, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.ExitCode(), 0);
}

TEST(ProgramTest, ShowCommandOfTheLauncher) {
  const std::filesystem::path program_file = ProgramCopy(L"passport.exe");
  {
    Running program(program_file, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(program.started()) << "CreateProcess failed with " << program.error();
    ASSERT_NE(program.windows().main, nullptr);
    EXPECT_TRUE(::IsZoomed(program.windows().main));
    ::PostMessageW(program.windows().main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
  }
  {
    Running program(program_file, SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(program.started()) << "CreateProcess failed with " << program.error();
    ASSERT_NE(program.windows().main, nullptr);
    // Only the taskbar button shows.
    EXPECT_TRUE(::IsIconic(program.windows().application));
    EXPECT_FALSE(::IsWindowVisible(program.windows().main));
    ::PostMessageW(program.windows().main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
  }
  {
    Running program(program_file, SW_SHOWNORMAL);
    ASSERT_TRUE(program.started()) << "CreateProcess failed with " << program.error();
    ASSERT_NE(program.windows().main, nullptr);
    EXPECT_FALSE(::IsZoomed(program.windows().main));
    EXPECT_TRUE(::IsWindowVisible(program.windows().main));
    // Minimising the window minimises the application to its button.
    ::SendMessageW(program.windows().main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(::IsIconic(program.windows().application));
    EXPECT_FALSE(::IsWindowVisible(program.windows().main));
    ::SendMessageW(program.windows().application, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(::IsWindowVisible(program.windows().main));
    ::PostMessageW(program.windows().main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
  }
}

// The control with the keyboard focus in the program's window thread.
HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// Waits a little for the program to handle what was posted to it.
HWND SettledFocus(HWND window) {
  HWND focus = FocusOf(window);
  for (int i = 0; i < 20; ++i) {
    ::Sleep(50);
    const HWND now = FocusOf(window);
    if (now == focus && i >= 4) break;
    focus = now;
  }
  return focus;
}

// However the window goes to its taskbar button or to full screen and comes
// back, the focus is where the user left it, so that the next key goes on
// into the same box.
TEST(ProgramTest, RestoredWindowKeepsTheFocus) {
  struct Step {
    bool to_application;  // the taskbar button's window, else the main window
    WPARAM command;
  };
  const struct {
    const char* route;
    std::vector<Step> steps;
  } cases[] = {
      {"minimise box or Alt+Space's Minimise, then the taskbar button",
       {{false, SC_MINIMIZE}, {true, SC_RESTORE}}},
      {"minimised from the taskbar button, restored by it",
       {{true, SC_MINIMIZE}, {true, SC_RESTORE}}},
      {"maximise box, then restore box or Alt+Space's Restore",
       {{false, SC_MAXIMIZE}, {false, SC_RESTORE}}},
      {"maximised, minimised, restored by the taskbar button",
       {{false, SC_MAXIMIZE}, {false, SC_MINIMIZE}, {true, SC_RESTORE}}},
  };
  const std::filesystem::path program_file = ProgramCopy(L"passport.exe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    Running program(program_file, -1);
    const HWND main = program.windows().main;
    ASSERT_NE(main, nullptr);
    ASSERT_NE(SettledFocus(main), nullptr);
    // Tab leaves the row of tabs for the first box of page 1.
    const HWND tabs = FocusOf(main);
    ::PostMessageW(tabs, WM_KEYDOWN, VK_TAB, 1);
    ::PostMessageW(tabs, WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC0000001u));
    const HWND box = SettledFocus(main);
    ASSERT_NE(box, tabs);
    wchar_t cls[16] = {};
    ::GetClassNameW(box, cls, 16);
    ASSERT_EQ(_wcsicmp(cls, L"Edit"), 0);
    for (const Step& step : c.steps) {
      ::SendMessageW(step.to_application ? program.windows().application : main, WM_SYSCOMMAND,
                     step.command, 0);
    }
    EXPECT_TRUE(::IsWindowVisible(main));
    EXPECT_EQ(SettledFocus(main), box);
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), 0);
  }
}

TEST(ProgramTest, OneFileNeedingOnlySystemLibraries) {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::filesystem::path program = std::filesystem::path(self).parent_path() / "passport.exe";
  EXPECT_LE(std::filesystem::file_size(program), 2u * 1024 * 1024);
  // Loaded as data, its import table names only Windows' own libraries.
  const HMODULE image = ::LoadLibraryExW(program.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(image, nullptr);
  const auto* base = reinterpret_cast<const unsigned char*>(image);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::vector<std::string> names;
  for (const auto* entry =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       entry->Name != 0; ++entry) {
    std::string name = reinterpret_cast<const char*>(base + entry->Name);
    for (char& ch : name) ch = static_cast<char>(::tolower(static_cast<unsigned char>(ch)));
    names.push_back(name);
  }
  // The system's known libraries, which Windows loads from its own folder
  // whatever lies beside the program; every other one the program loads
  // itself, from there.
  // advapi32 gives the stack protector its random canary.
  const std::vector<std::string> system = {"advapi32.dll", "gdi32.dll", "kernel32.dll",
                                           "msvcrt.dll",   "ole32.dll", "oleaut32.dll",
                                           "user32.dll"};
  for (const std::string& name : names) {
    EXPECT_NE(std::find(system.begin(), system.end(), name), system.end()) << name;
  }
  EXPECT_NE(::FindResourceW(image, L"MAINICON", RT_GROUP_ICON), nullptr);
  EXPECT_NE(::FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST), nullptr);
  EXPECT_NE(::FindResourceW(image, MAKEINTRESOURCEW(1), RT_VERSION), nullptr);
  EXPECT_NE(::FindResourceW(image, L"BANNER", RT_BITMAP), nullptr);
  ::FreeLibrary(image);
}

// The file's version, as Explorer shows it, is the project's: rebuilt
// whenever the project's version changes.
TEST(ProgramTest, FileVersionIsTheProjects) {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring program =
      (std::filesystem::path(self).parent_path() / "passport.exe").wstring();
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<unsigned char> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(program.c_str(), 0, size, info.data()));
  const std::string project = PASSPORT_PROJECT_VERSION;
  for (const wchar_t* name : {L"FileVersion", L"ProductVersion"}) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\041904B0\\") + name;
    ASSERT_TRUE(::VerQueryValueW(info.data(), key.c_str(), &value, &length));
    const std::wstring text(static_cast<const wchar_t*>(value));
    EXPECT_EQ(std::string(text.begin(), text.end()), project)
        << testing::PrintToString(std::wstring(name));
  }
  void* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", &fixed, &length));
  const auto* numbers = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  const std::string file_version = std::to_string(HIWORD(numbers->dwFileVersionMS)) + "." +
                                   std::to_string(LOWORD(numbers->dwFileVersionMS)) + "." +
                                   std::to_string(HIWORD(numbers->dwFileVersionLS));
  EXPECT_EQ(file_version, project);
  EXPECT_EQ(LOWORD(numbers->dwFileVersionLS), 0);
}

// Every library the program loads while it is used, and those the system's
// own libraries load for it by name.
constexpr const wchar_t* kLoadedByName[] = {
    L"comctl32.dll", L"oleacc.dll",  L"imm32.dll",     L"shcore.dll",
    L"uxtheme.dll",  L"dwmapi.dll",  L"version.dll",   L"windowscodecs.dll",
    L"propsys.dll",  L"msimg32.dll", L"cryptbase.dll", L"userenv.dll",
};

// A folder in which a library of each of those names is planted.
std::filesystem::path PlantedFolder(const std::filesystem::path& folder) {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::filesystem::path planted =
      std::filesystem::path(self).parent_path() / "planted_library.dll";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const wchar_t* name : kLoadedByName) std::filesystem::copy_file(planted, folder / name);
  return folder;
}

// The markers the planted libraries left, by file name.
std::vector<std::string> Markers(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".loaded") found.push_back(entry.path().filename().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

BOOL CALLBACK FindSaveButton(HWND window, LPARAM l) {
  wchar_t text[16] = {};
  ::GetWindowTextW(window, text, 16);
  if (std::wstring(text).starts_with(
          L"\u0417\u0430\u043f\u0438\u0441\u0430\u0442\u044c")) {  // «Записать…»
    *reinterpret_cast<HWND*>(l) = window;
    return FALSE;
  }
  return TRUE;
}

// The button «Записать файл с электронным паспортом работы».
HWND SaveButton(HWND main) {
  HWND button = nullptr;
  ::EnumChildWindows(main, &FindSaveButton, reinterpret_cast<LPARAM>(&button));
  return button;
}

BOOL CALLBACK FindMessageBox(HWND window, LPARAM l) {
  wchar_t cls[16] = {};
  ::GetClassNameW(window, cls, 16);
  if (std::wstring(cls) == L"#32770" && ::IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(l) = window;
    return FALSE;
  }
  return TRUE;
}

// The message box the thread shows, if any.
HWND MessageBoxOf(DWORD thread) {
  HWND box = nullptr;
  ::EnumThreadWindows(thread, &FindMessageBox, reinterpret_cast<LPARAM>(&box));
  return box;
}

// Libraries planted beside passport.exe and in the folder it starts in,
// where a pupil can put them, never run inside it: neither at start-up nor
// as the window is used (keys, a paste, a screen reader's question, a save
// and its box). The same libraries are loaded by a program that searches as
// Windows does by default, so the planted ones are what Wine would load.
TEST(ProgramTest, PlantedLibrariesAreNeverLoaded) {
  const std::filesystem::path program = ProgramCopy(L"passport.exe");
  const std::filesystem::path beside = program.parent_path();
  PlantedFolder(beside / "probe");
  for (const wchar_t* name : kLoadedByName) {
    std::filesystem::remove(beside / name);
    std::filesystem::copy_file(beside / "probe" / name, beside / name);
    std::filesystem::remove(beside / (std::wstring(name) + L".loaded"));
  }
  const std::filesystem::path start = PlantedFolder(beside / "start");
  {
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::filesystem::path probe = beside / "probe" / "planted_library_probe.exe";
    std::filesystem::copy_file(
        std::filesystem::path(self).parent_path() / "planted_library_probe.exe", probe);
    std::wstring command = L"\"" + probe.wstring() + L"\"";
    for (const wchar_t* name : kLoadedByName) command += std::wstring(L" ") + name;
    STARTUPINFOW info{};
    info.cb = sizeof(info);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(probe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &info, &process));
    ::WaitForSingleObject(process.hProcess, 30000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // What the probe loaded from its own folder, where Windows would not
    // look for a known library.
    EXPECT_GE(Markers(beside / "probe").size(), 8u) << "the planted libraries are never taken";
  }

  Running running(program, -1, start);
  ASSERT_TRUE(running.started()) << "CreateProcess failed with " << running.error();
  const HWND main = running.windows().main;
  ASSERT_NE(main, nullptr);
  // A key, then a paste into the first box of page 1.
  const HWND tabs = FocusOf(main);
  ::PostMessageW(tabs, WM_KEYDOWN, VK_TAB, 1);
  ::PostMessageW(tabs, WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC0000001u));
  const HWND box = SettledFocus(main);
  ASSERT_NE(box, nullptr);
  ::PostMessageW(box, WM_CHAR, L'1', 1);
  const std::wstring text = L"\u0416\u200B";  // a letter and a zero-width space, which goes
  if (::OpenClipboard(nullptr)) {
    ::EmptyClipboard();
    const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(::GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_UNICODETEXT, block);
    ::CloseClipboard();
  }
  ::SendMessageW(box, WM_PASTE, 0, 0);
  // A screen reader's question.
  DWORD_PTR answer = 0;
  ::SendMessageTimeoutW(box, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT), SMTO_ABORTIFHUNG,
                        10000, &answer);
  // The save, whose box lists what is missing; OK closes it.
  ::PostMessageW(SaveButton(main), BM_CLICK, 0, 0);
  HWND box_shown = nullptr;
  for (int i = 0; i < 100 && box_shown == nullptr; ++i) {
    ::Sleep(50);
    box_shown = MessageBoxOf(::GetWindowThreadProcessId(main, nullptr));
  }
  EXPECT_NE(box_shown, nullptr) << "the save showed no box";
  if (box_shown != nullptr) ::PostMessageW(box_shown, WM_COMMAND, IDOK, 0);
  SettledFocus(main);
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(running.ExitCode(), 0);

  EXPECT_EQ(Markers(beside), std::vector<std::string>{});
  EXPECT_EQ(Markers(start), std::vector<std::string>{});
}

// The same where Windows 7 lacks its update KB2533623 and the search can be
// limited only in part: the window's own program (the window tests, with
// passport.exe's resources) started that way beside the planted libraries.
TEST(ProgramTest, PlantedLibrariesAreNeverLoadedOnWindows7WithoutItsUpdate) {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::filesystem::path built = std::filesystem::path(self).parent_path();
  const std::filesystem::path beside = PlantedFolder(built / "program-test" / "windows-7");
  const std::filesystem::path start = PlantedFolder(beside / "start");
  const std::filesystem::path program = beside / "window_tests.exe";
  std::filesystem::copy_file(built / "window_tests.exe", program);
  std::wstring command = L"\"" + program.wstring() + L"\" --as-windows-7-without-kb2533623";
  STARTUPINFOW info{};
  info.cb = sizeof(info);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               start.c_str(), &info, &process));
  const bool ended = ::WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
  DWORD code = 99;
  ::GetExitCodeProcess(process.hProcess, &code);
  if (!ended) ::TerminateProcess(process.hProcess, 99);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  EXPECT_TRUE(ended);
  EXPECT_EQ(code, 0u) << "the window was not made, shown and typed into";
  EXPECT_EQ(Markers(beside), std::vector<std::string>{});
  EXPECT_EQ(Markers(start), std::vector<std::string>{});
}

}  // namespace
