// The installer's own actions on the real Windows API: a running program
// told from an idle copy of it, and a shell link's working folder.
#include "packaging/windows/installer_actions.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <filesystem>
#include <string>

namespace installer {
namespace {

std::wstring OwnPath() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

class InstallerActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("installer-actions-" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

TEST_F(InstallerActionsTest, RunningProgramToldFromAnIdleCopy) {
  const std::filesystem::path copy = dir_ / L"passport.exe";
  std::filesystem::copy_file(OwnPath(), copy);
  EXPECT_TRUE(ProgramRunning(OwnPath()));
  EXPECT_FALSE(ProgramRunning(copy.wstring()));
  EXPECT_FALSE(ProgramRunning((dir_ / L"missing.exe").wstring()));

  // Started, even before it runs a single instruction, the copy is in use;
  // ended, it is free again.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring command = L"\"" + copy.wstring() + L"\" --gtest_list_tests";
  ASSERT_TRUE(::CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE,
                               CREATE_SUSPENDED, nullptr, nullptr, &startup, &process));
  EXPECT_TRUE(ProgramRunning(copy.wstring()));
  ::TerminateProcess(process.hProcess, 0);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  EXPECT_FALSE(ProgramRunning(copy.wstring()));

  // A reader that lets others write does not make it a running program.
  const HANDLE reader = ::CreateFileW(copy.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ProgramRunning(copy.wstring()));
  ::CloseHandle(reader);
}

// A link as Windows Installer writes it: the program, its folder written out.
void MakeLink(const std::wstring& link, const std::wstring& target, const std::wstring& folder) {
  ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  IShellLinkW* shell_link = nullptr;
  ASSERT_TRUE(
      SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shell_link))));
  shell_link->SetPath(target.c_str());
  shell_link->SetWorkingDirectory(folder.c_str());
  shell_link->SetDescription(L"Электронный паспорт работы");
  IPersistFile* file = nullptr;
  ASSERT_TRUE(
      SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
  EXPECT_TRUE(SUCCEEDED(file->Save(link.c_str(), TRUE)));
  file->Release();
  shell_link->Release();
  ::CoUninitialize();
}

// The link's target and description, as the shell reads them.
std::wstring TargetAndDescription(const std::wstring& link) {
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* shell_link = nullptr;
  ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                     reinterpret_cast<void**>(&shell_link));
  IPersistFile* file = nullptr;
  shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  std::wstring result = L"<unreadable>";
  if (SUCCEEDED(file->Load(link.c_str(), STGM_READ))) {
    wchar_t target[MAX_PATH] = {};
    wchar_t description[INFOTIPSIZE] = {};
    shell_link->GetPath(target, MAX_PATH, nullptr, 0);
    shell_link->GetDescription(description, INFOTIPSIZE);
    result = std::wstring(target) + L"|" + description;
  }
  file->Release();
  shell_link->Release();
  ::CoUninitialize();
  return result;
}

TEST_F(InstallerActionsTest, WorkingFolderKeptAsWrittenAndNothingElseChanged) {
  const std::wstring link = (dir_ / L"Электронный паспорт работы.lnk").wstring();
  const std::wstring installer_documents = L"C:\\users\\admin\\Documents\\";
  MakeLink(link, OwnPath(), installer_documents);
  ASSERT_EQ(LinkWorkingFolder(link), installer_documents);
  const std::wstring before = TargetAndDescription(link);

  ASSERT_EQ(SetLinkWorkingFolder(link, L"%USERPROFILE%\\Documents"), S_OK);
  EXPECT_EQ(LinkWorkingFolder(link), L"%USERPROFILE%\\Documents");
  EXPECT_EQ(TargetAndDescription(link), before);
  EXPECT_EQ(before, OwnPath() + L"|Электронный паспорт работы");
}

TEST_F(InstallerActionsTest, MissingLinkIsAFailureAndMadeNowhere) {
  const std::wstring link = (dir_ / L"missing.lnk").wstring();
  EXPECT_TRUE(FAILED(SetLinkWorkingFolder(link, L"%USERPROFILE%\\Documents")));
  EXPECT_EQ(LinkWorkingFolder(link), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST(SplitLinkAndFolderTest, LinkBeforeTheBarFolderAfterIt) {
  using Parts = std::optional<std::pair<std::wstring, std::wstring>>;
  const std::pair<const wchar_t*, Parts> cases[] = {
      {L"C:\\Start Menu\\a.lnk|%USERPROFILE%\\Documents",
       Parts({L"C:\\Start Menu\\a.lnk", L"%USERPROFILE%\\Documents"})},
      {L"a.lnk|", std::nullopt},
      {L"|%USERPROFILE%", std::nullopt},
      {L"a.lnk", std::nullopt},
      {L"", std::nullopt},
  };
  for (const auto& [data, parts] : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(data)));
    EXPECT_EQ(SplitLinkAndFolder(data), parts);
  }
}

}  // namespace
}  // namespace installer
