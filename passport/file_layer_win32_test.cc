// The Windows file layer on the real Windows API: its handles are the
// system's, and every code is the one GetLastError gave, passed on unchanged.
// windows.h comes before the library's headers, so a clash of its macros with
// the library's names shows here first.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "passport/passport.h"
#include "passport/test_support.h"

namespace passport {
namespace {

using testing::ReadFile;

HANDLE Handle(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }
FileHandle Wrap(HANDLE handle) { return FileHandle{reinterpret_cast<std::intptr_t>(handle)}; }

class Win32LayerTest : public testing::TempDirTest {};

TEST_F(Win32LayerTest, HandleIsTheSystemsOwnAndWriteOnly) {
  FileLayer& layer = SystemFileLayer();
  const OpenResult opened = layer.Create("550000.txt");
  ASSERT_EQ(opened.error, 0u);
  EXPECT_EQ(::GetFileType(Handle(opened.handle)), static_cast<DWORD>(FILE_TYPE_DISK));
  char byte = 0;
  DWORD read = 0;
  EXPECT_FALSE(::ReadFile(Handle(opened.handle), &byte, 1, &read, nullptr));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(layer.Flush(opened.handle), 0u);
  EXPECT_EQ(layer.Close(opened.handle), 0u);
  DWORD flags = 0;
  EXPECT_FALSE(::GetHandleInformation(Handle(opened.handle), &flags));
  EXPECT_EQ(layer.Replace(opened.path, "550000.txt"), 0u);
  // A plain file, as Windows marks every new one.
  EXPECT_EQ(::GetFileAttributesA("550000.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(testing::DirectoryNames("."), std::vector<std::string>{"550000.txt"});
}

TEST_F(Win32LayerTest, OthersMayReadButNotWriteTheNewFileWhileItIsOpen) {
  FileLayer& layer = SystemFileLayer();
  const OpenResult opened = layer.Create("550000.txt");
  ASSERT_EQ(opened.error, 0u);
  struct Case {
    const char* name;
    DWORD access;
    DWORD error;  // 0: the other program gets the file.
  };
  const Case cases[] = {
      {"reader", GENERIC_READ, 0},
      {"writer", GENERIC_WRITE, ERROR_SHARING_VIOLATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The other program shares everything, so only this program's share mode can refuse it.
    const HANDLE other = ::CreateFileA(opened.path.c_str(), c.access,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = other == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    if (other != INVALID_HANDLE_VALUE) ::CloseHandle(other);
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(layer.Close(opened.handle), 0u);
  EXPECT_EQ(layer.Remove(opened.path), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(Win32LayerTest, CodeLeftBehindBySuccessIsNotReported) {
  // Opening an existing file succeeds with ERROR_ALREADY_EXISTS left behind,
  // and a code from before stays behind every successful call.
  testing::WriteFile("550000.txt", "old");
  FileLayer& layer = SystemFileLayer();
  ::SetLastError(ERROR_IO_DEVICE);
  const OpenResult opened = layer.Create("550000.txt");
  ASSERT_EQ(opened.error, 0u);
  ::SetLastError(ERROR_IO_DEVICE);
  EXPECT_EQ(layer.Write(opened.handle, "new", 3), 0u);
  ::SetLastError(ERROR_IO_DEVICE);
  EXPECT_EQ(layer.Flush(opened.handle), 0u);
  ::SetLastError(ERROR_IO_DEVICE);
  EXPECT_EQ(layer.Close(opened.handle), 0u);
  ::SetLastError(ERROR_IO_DEVICE);
  EXPECT_EQ(layer.Replace(opened.path, "550000.txt"), 0u);
  EXPECT_EQ(ReadFile("550000.txt"), "new");
}

// What the direct rewrite of the file refused, the save still refuses with
// the same code, and the earlier file stays.
TEST_F(Win32LayerTest, EarlierFileRefusedAsTheRewriteRefusedIt) {
  struct Case {
    const char* name;
    DWORD attributes;
    DWORD holder_access;  // Another program's open; 0 for none.
    DWORD holder_share;
    int code;
  };
  constexpr DWORD kReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
  const Case cases[] = {
      {"hidden", FILE_ATTRIBUTE_HIDDEN, 0, 0, 5},
      {"system", FILE_ATTRIBUTE_SYSTEM, 0, 0, 5},
      {"read-only and hidden", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, 0, 0, 5},
      {"read by a program that lets nobody write", FILE_ATTRIBUTE_NORMAL, GENERIC_READ,
       FILE_SHARE_READ, 32},
      // The file cannot be replaced while it is open without leave to delete
      // it, however freely the holder shares reading and writing: it is in
      // use, not read-only.
      {"read by a program that lets others read and write", FILE_ATTRIBUTE_NORMAL, GENERIC_READ,
       kReadWrite, 32},
      {"written by a program that lets others read and write", FILE_ATTRIBUTE_NORMAL, GENERIC_WRITE,
       kReadWrite, 32},
      {"read by a program that lets others only delete", FILE_ATTRIBUTE_NORMAL, GENERIC_READ,
       FILE_SHARE_DELETE, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFile("550000.txt", "earlier");
    ASSERT_TRUE(::SetFileAttributesA("550000.txt", c.attributes));
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (c.holder_access != 0) {
      holder = ::CreateFileA("550000.txt", c.holder_access, c.holder_share, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    }
    WorkPassport p;
    p.ID = "550000";
    EXPECT_EQ(testing::WriteAndCatch(p, SystemFileLayer()), c.code);
    if (holder != INVALID_HANDLE_VALUE) ::CloseHandle(holder);
    EXPECT_EQ(ReadFile("550000.txt"), "earlier");
    EXPECT_EQ(testing::DirectoryNames("."), std::vector<std::string>{"550000.txt"});
    ASSERT_TRUE(::SetFileAttributesA("550000.txt", FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(::DeleteFileA("550000.txt"));
  }
}

TEST_F(Win32LayerTest, ReaderSharingEverythingGetsTheEarlierOrTheNewFileWhole) {
  // The rewrite wrote into a file that a reader held sharing everything; a
  // move may not replace an open file (Wine's does not), and then the save is
  // refused as the file is in use.
  testing::WriteFile("550000.txt", "earlier");
  const HANDLE reader = ::CreateFileA("550000.txt", GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  WorkPassport p;
  p.ID = "550000";
  const std::optional<int> code = testing::WriteAndCatch(p, SystemFileLayer());
  ::CloseHandle(reader);
  EXPECT_EQ(testing::DirectoryNames("."), std::vector<std::string>{"550000.txt"});
  if (code) {
    EXPECT_EQ(*code, 32);
    EXPECT_EQ(ReadFile("550000.txt"), "earlier");
  } else {
    EXPECT_EQ(ReadFile("550000.txt"), testing::MinimalFile());
  }
}

TEST_F(Win32LayerTest, SystemCodesPassUnchanged) {
  FileLayer& layer = SystemFileLayer();

  // A name Windows forbids but POSIX systems take.
  EXPECT_EQ(layer.Create("55*000.txt").error, static_cast<std::uint32_t>(ERROR_INVALID_NAME));

  testing::WriteFile("550000.txt", "old");
  const HANDLE reading =
      ::CreateFileA("550000.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reading, INVALID_HANDLE_VALUE);
  EXPECT_EQ(layer.Write(Wrap(reading), "new", 3), static_cast<std::uint32_t>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(layer.Close(Wrap(reading)), 0u);
  EXPECT_EQ(ReadFile("550000.txt"), "old");

  // The handle is gone after the first close.
  const OpenResult opened = layer.Create("550001.txt");
  ASSERT_EQ(opened.error, 0u);
  ASSERT_EQ(layer.Close(opened.handle), 0u);
  EXPECT_EQ(layer.Write(opened.handle, "x", 1), static_cast<std::uint32_t>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(layer.Flush(opened.handle), static_cast<std::uint32_t>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(layer.Close(opened.handle), static_cast<std::uint32_t>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(layer.Remove(opened.path), 0u);
  // A removed file cannot be moved or removed again.
  EXPECT_EQ(layer.Replace(opened.path, "550001.txt"),
            static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(layer.Remove(opened.path), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Win32LayerTest, EachNameInThePathHasRoomFor255Characters) {
  ASSERT_TRUE(::CreateDirectoryA("sub", nullptr));
  struct Case {
    std::string name;
    DWORD error;
  };
  const Case cases[] = {
      {std::string(251, 'x') + ".txt", ERROR_SUCCESS},
      {std::string(252, 'x') + ".txt", ERROR_FILENAME_EXCED_RANGE},
      {std::string(255, 'x') + ".txt", ERROR_FILENAME_EXCED_RANGE},
      // The limit is the name's, not the path's: 259 bytes in all are taken.
      {"sub\\" + std::string(251, 'x') + ".txt", ERROR_SUCCESS},
      {"sub\\" + std::string(252, 'x') + ".txt", ERROR_FILENAME_EXCED_RANGE},
      {"sub/" + std::string(252, 'x') + ".txt", ERROR_FILENAME_EXCED_RANGE},
  };
  FileLayer& layer = SystemFileLayer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenResult opened = layer.Create(c.name.c_str());
    EXPECT_EQ(opened.error, c.error);
    if (opened.error != 0) continue;
    EXPECT_EQ(layer.Close(opened.handle), 0u);
    EXPECT_EQ(layer.Replace(opened.path, c.name.c_str()), 0u);
    EXPECT_EQ(ReadFile(c.name), "");
    EXPECT_TRUE(::DeleteFileA(c.name.c_str()));
  }
  EXPECT_TRUE(std::filesystem::is_empty("sub"));
  EXPECT_EQ(testing::DirectoryNames("."), std::vector<std::string>{"sub"});
}

TEST_F(Win32LayerTest, WriterReportsTheSystemsCode) {
  WorkPassport p;
  p.ID = "55*000";
  try {
    WritePassportFile(p);
    ADD_FAILURE() << "the name was taken";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.code(), ERROR_INVALID_NAME);
    EXPECT_STREQ(error.what(), "I/O error 123");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

}  // namespace
}  // namespace passport
