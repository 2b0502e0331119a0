// The Windows parts of the window program in a program of its own kind: a GUI
// application with the program's resource script and start-up code, run on
// the real Windows API.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "window/startup_show.h"

namespace {

// Started with this argument, the program only reports its show command as
// its exit code.
constexpr std::string_view kReportShowCommand = "--report-show-command";

// An icon group resource as it is laid out in the program file: a header and
// one directory entry for each image.
#pragma pack(push, 2)
struct IconGroupHeader {
  std::uint16_t reserved;
  std::uint16_t type;  // 1 for icons
  std::uint16_t count;
};
struct IconGroupEntry {
  std::uint8_t width;
  std::uint8_t height;
  std::uint8_t colours;
  std::uint8_t reserved;
  std::uint16_t planes;
  std::uint16_t bits_per_pixel;
  std::uint32_t bytes;
  std::uint16_t id;
};
#pragma pack(pop)

TEST(GuiProgramTest, IconResourceIsMainIcon) {
  const HMODULE program = ::GetModuleHandleA(nullptr);
  EXPECT_NE(::LoadIconA(program, "MAINICON"), nullptr);

  const HRSRC found = ::FindResourceA(program, "MAINICON", MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  ASSERT_NE(found, nullptr);
  const auto* group =
      static_cast<const unsigned char*>(::LockResource(::LoadResource(program, found)));
  ASSERT_NE(group, nullptr);
  ASSERT_GE(::SizeofResource(program, found), sizeof(IconGroupHeader) + sizeof(IconGroupEntry));
  IconGroupHeader header;
  std::memcpy(&header, group, sizeof(header));
  EXPECT_EQ(header.type, 1);
  ASSERT_EQ(header.count, 1);
  IconGroupEntry image;
  std::memcpy(&image, group + sizeof(header), sizeof(image));
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(image.height, 32);
  EXPECT_EQ(image.colours, 16);
  EXPECT_EQ(image.bits_per_pixel, 4);
}

TEST(GuiProgramTest, ProgramIsAGuiApplication) {
  const auto* base = reinterpret_cast<const unsigned char*>(::GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// Starts this program again as a launcher would, with |show_command| in its
// start-up information (none when negative), and gives what it reports.
DWORD ShowCommandSeenBy(int show_command) {
  wchar_t path[MAX_PATH] = {};
  EXPECT_NE(::GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  std::wstring command_line = L"\"" + std::wstring(path) + L"\" " +
                              std::wstring(kReportShowCommand.begin(), kReportShowCommand.end());
  STARTUPINFOW info{};
  info.cb = sizeof(info);
  if (show_command >= 0) {
    info.dwFlags = STARTF_USESHOWWINDOW;
    info.wShowWindow = static_cast<WORD>(show_command);
  }
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(path, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &info, &process)) {
    ADD_FAILURE() << "CreateProcessW failed with " << ::GetLastError();
    return 0xFFFFFFFF;
  }
  DWORD exit_code = 0xFFFFFFFF;
  EXPECT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  EXPECT_TRUE(::GetExitCodeProcess(process.hProcess, &exit_code));
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return exit_code;
}

TEST(GuiProgramTest, LaunchersShowCommandReachesTheStart) {
  struct Case {
    int passed;  // Negative: the launcher passes none.
    DWORD seen;
    WindowStart start;
  };
  const Case cases[] = {
      {-1, 10, WindowStart::kNormal},  {3, 3, WindowStart::kMaximized},
      {7, 7, WindowStart::kMinimized}, {1, 1, WindowStart::kNormal},
      {2, 2, WindowStart::kNormal},    {0, 0, WindowStart::kNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passed);
    const DWORD seen = ShowCommandSeenBy(c.passed);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(WindowStartFor(static_cast<int>(seen)), c.start);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && argv[1] == kReportShowCommand) return StartupShowCommand();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
