// The Windows file layer on the real Windows API: its handles are the
// system's, and every code is the one GetLastError gave, passed on unchanged.
// windows.h comes before the library's headers, so a clash of its macros with
// the library's names shows here first.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h.
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "passport/file_layer_win32.h"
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

// The access list of |name| in the system's text form; empty when unreadable.
std::string AccessList(const char* name) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL dacl = nullptr;
  if (::GetNamedSecurityInfoA(name, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return {};
  }
  LPSTR text = nullptr;
  std::string result;
  if (::ConvertSecurityDescriptorToStringSecurityDescriptorA(
          descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    result = text;
    ::LocalFree(text);
  }
  ::LocalFree(descriptor);
  return result;
}

bool SetAccessList(const char* name, const char* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
    return false;
  }
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
  const DWORD result =
      ::SetNamedSecurityInfoA(const_cast<LPSTR>(name), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, dacl, nullptr);
  ::LocalFree(descriptor);
  return result == ERROR_SUCCESS;
}

std::string Attributes(const char* name) {
  return std::to_string(::GetFileAttributesA(name) & FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
}

std::string CreationTime(const char* name) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExA(name, GetFileExInfoStandard, &data)) return {};
  return std::to_string(data.ftCreationTime.dwHighDateTime) + ":" +
         std::to_string(data.ftCreationTime.dwLowDateTime);
}

// 1 September 2001, 8:00, in the file system's count of 100 ns since 1601.
constexpr FILETIME kFirstOfSeptember2001{0x19224000u, 0x01c132bcu};

bool SetCreationTime(const char* name) {
  const HANDLE file = ::CreateFileA(name, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool set = ::SetFileTime(file, &kFirstOfSeptember2001, nullptr, nullptr);
  ::CloseHandle(file);
  return set;
}

// A teacher who locks a passport down, marks it or keeps it since a date
// finds it so after the next save, as after an edit in place. Wine keeps
// none of these of a file of its own (it answers with the folder's access
// and every file's attributes), so there each is skipped as the earlier
// file shows it was not kept.
TEST_F(Win32LayerTest, ReplacedFileKeepsItsAccessAttributesAndCreationTime) {
  struct Case {
    const char* name;
    std::function<bool(const char*)> give;  // Gives the earlier file the property.
    std::function<std::string(const char*)> read;
    // What the earlier file shows once given it; none: anything but what
    // a new file shows.
    std::optional<std::string> given;
  };
  const Case cases[] = {
      // Everyone may read, nobody else may change it, nothing inherited from the folder.
      {"access list",
       [](const char* name) {
         return SetAccessList(name, "D:P(A;;FA;;;OW)(A;;FA;;;SY)(A;;FR;;;WD)");
       },
       AccessList, std::nullopt},
      {"not indexed",
       [](const char* name) {
         return ::SetFileAttributesA(name, FILE_ATTRIBUTE_NOT_CONTENT_INDEXED) != FALSE;
       },
       Attributes, std::nullopt},
      {"creation time", SetCreationTime, CreationTime,
       std::to_string(kFirstOfSeptember2001.dwHighDateTime) + ":" +
           std::to_string(kFirstOfSeptember2001.dwLowDateTime)},
  };
  std::vector<std::string> not_kept_by_system;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFile("other.txt", "a new file");
    testing::WriteFile("550000.txt", "earlier");
    ASSERT_TRUE(c.give("550000.txt"));
    const std::string earlier = c.read("550000.txt");
    if (earlier.empty() || (c.given ? earlier != *c.given : earlier == c.read("other.txt"))) {
      not_kept_by_system.push_back(c.name);
    } else {
      WorkPassport p;
      p.ID = "550000";
      EXPECT_EQ(testing::WriteAndCatch(p, SystemFileLayer()), std::nullopt);
      EXPECT_EQ(ReadFile("550000.txt"), testing::MinimalFile());
      EXPECT_EQ(c.read("550000.txt"), earlier);
      EXPECT_EQ(testing::DirectoryNames("."),
                (std::vector<std::string>{"550000.txt", "other.txt"}));
    }
    ASSERT_TRUE(::DeleteFileA("550000.txt"));
    ASSERT_TRUE(::DeleteFileA("other.txt"));
  }
  if (not_kept_by_system.size() == std::size(cases)) {
    GTEST_SKIP() << "this system keeps no access list, attribute or creation time of a file's own";
  }
}

// Stand-ins for ReplaceFileA: each counts its calls and does what Windows
// documents for one way of failing.
int replace_calls = 0;

BOOL WINAPI LackingReplace(LPCSTR, LPCSTR, LPCSTR, DWORD, LPVOID, LPVOID) {
  ++replace_calls;
  ::SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

BOOL WINAPI ReplaceFailingBeforeAnything(LPCSTR, LPCSTR, LPCSTR, DWORD, LPVOID, LPVOID) {
  ++replace_calls;
  ::SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
  return FALSE;
}

// The earlier file has gone to the backup's name, the new one is still at its own.
BOOL WINAPI ReplaceFailingHalfWay(LPCSTR replaced, LPCSTR, LPCSTR backup, DWORD, LPVOID, LPVOID) {
  ++replace_calls;
  if (backup == nullptr || !::MoveFileExA(replaced, backup, MOVEFILE_REPLACE_EXISTING)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ::SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
  return FALSE;
}

TEST_F(Win32LayerTest, WhereTheSystemCannotReplaceTheMoveStillSaves) {
  struct Case {
    const char* name;
    ReplaceFileFunction replace;
  };
  const Case cases[] = {
      {"a file system that lacks it", &LackingReplace},
      {"refused before anything moved", &ReplaceFailingBeforeAnything},
      {"failed with the earlier file at the backup's name", &ReplaceFailingHalfWay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFile("550000.txt", "earlier");
    replace_calls = 0;
    const std::unique_ptr<FileLayer> layer = Win32FileLayerReplacingWith(c.replace);
    WorkPassport p;
    p.ID = "550000";
    EXPECT_EQ(testing::WriteAndCatch(p, *layer), std::nullopt);
    EXPECT_EQ(replace_calls, 1);
    EXPECT_EQ(ReadFile("550000.txt"), testing::MinimalFile());
    EXPECT_EQ(testing::DirectoryNames("."), std::vector<std::string>{"550000.txt"});
    ASSERT_TRUE(::DeleteFileA("550000.txt"));
    // A new passport has nothing to keep and goes straight to its name.
    replace_calls = 0;
    EXPECT_EQ(testing::WriteAndCatch(p, *layer), std::nullopt);
    EXPECT_EQ(replace_calls, 0);
    EXPECT_EQ(testing::DirectoryNames("."), std::vector<std::string>{"550000.txt"});
    ASSERT_TRUE(::DeleteFileA("550000.txt"));
  }
}

// Where the half-way failure leaves the earlier file at the backup's name and
// the passport's name cannot be taken either, the earlier passport is still
// there whole, under the backup's name, and the failure is the move's.
BOOL WINAPI ReplaceFailingHalfWayAndHoldingTheName(LPCSTR replaced, LPCSTR replacement,
                                                   LPCSTR backup, DWORD flags, LPVOID exclude,
                                                   LPVOID reserved) {
  if (!ReplaceFailingHalfWay(replaced, replacement, backup, flags, exclude, reserved) &&
      ::GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
    ::CreateDirectoryA(replaced, nullptr);
    ::SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
  }
  return FALSE;
}

TEST_F(Win32LayerTest, EarlierFileLeftAtTheBackupsNameIsNeverRemoved) {
  testing::WriteFile("550000.txt", "earlier");
  replace_calls = 0;
  const std::unique_ptr<FileLayer> layer =
      Win32FileLayerReplacingWith(&ReplaceFailingHalfWayAndHoldingTheName);
  WorkPassport p;
  p.ID = "550000";
  EXPECT_EQ(testing::WriteAndCatch(p, *layer), 5);
  EXPECT_EQ(replace_calls, 1);
  const std::vector<std::string> names = testing::DirectoryNames(".");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "550000.txt");
  EXPECT_EQ(ReadFile(names[1]), "earlier");
  ASSERT_TRUE(::RemoveDirectoryA("550000.txt"));
  ASSERT_TRUE(::DeleteFileA(names[1].c_str()));
}

}  // namespace
}  // namespace passport
