#include "passport/passport_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "passport/in_out_error.h"
#include "passport/test_support.h"

namespace passport {
namespace {

using testing::CompletePassport;
using testing::EntryRow;
using testing::EntryRows;
using testing::LinesByRows;
using testing::MinimalFile;
using testing::MinimalPassport;
using testing::W;
using testing::WriteAndCatch;

using P = WorkPassport;

std::vector<std::string> SplitLines(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(file.substr(at, end - at));
  }
  EXPECT_EQ(at, file.size()) << "bytes after the last CR LF";
  return lines;
}

// A directory and its file layer in memory: records every call and fails
// where it is told.
class FakeLayer : public FileLayer {
 public:
  enum class Step { kNone, kCreate, kWrite, kFlush, kClose, kReplace };

  OpenResult Create(const char* name) override {
    calls.push_back("create " + std::string(name));
    EXPECT_EQ(open, false);
    if (fail == Step::kCreate) return {FileHandle{}, fail_code, {}};
    const std::string path = std::string(name) + "~new";
    EXPECT_EQ(files.count(path), 0u);
    files[path];
    open = true;
    new_file = path;
    return {FileHandle{42}, 0, path};
  }
  std::uint32_t Write(FileHandle file, const char* data, std::size_t size) override {
    EXPECT_EQ(file.value, 42);
    EXPECT_TRUE(open);
    calls.push_back("write " + std::to_string(size));
    ++writes;
    if (fail == Step::kWrite && fail_write == writes) return fail_code;
    content.append(data, size);
    files[new_file].append(data, size);
    return 0;
  }
  std::uint32_t Flush(FileHandle file) override {
    EXPECT_EQ(file.value, 42);
    EXPECT_TRUE(open);
    calls.push_back("flush");
    return fail == Step::kFlush ? fail_code : 0;
  }
  std::uint32_t Close(FileHandle file) override {
    EXPECT_EQ(file.value, 42);
    EXPECT_TRUE(open);
    calls.push_back("close");
    open = false;
    return fail == Step::kClose ? fail_code : 0;
  }
  std::uint32_t Replace(const std::string& path, const char* name) override {
    calls.push_back("replace " + path + " " + name);
    EXPECT_FALSE(open) << "moved while open";
    if (fail == Step::kReplace) return fail_code;
    files[name] = files.at(path);
    files.erase(path);
    return 0;
  }
  std::uint32_t Remove(const std::string& path) override {
    calls.push_back("remove " + path);
    EXPECT_FALSE(open) << "removed while open";
    if (fail_remove != 0) return fail_remove;
    EXPECT_EQ(files.erase(path), 1u);
    return 0;
  }

  Step fail = Step::kNone;
  int fail_write = 0;  // 1-based number of the write that fails.
  std::uint32_t fail_code = 112;
  std::uint32_t fail_remove = 0;
  int writes = 0;
  bool open = false;
  std::string new_file;
  std::string content;  // Every byte the writes handed over.
  std::map<std::string, std::string> files;
  std::vector<std::string> calls;
};

// The writes of a file of |size| bytes: blocks of 128, then the rest.
std::vector<std::string> Writes(std::size_t size) {
  std::vector<std::string> writes;
  for (std::size_t at = 0; at < size; at += 128) {
    writes.push_back("write " + std::to_string(std::min<std::size_t>(128, size - at)));
  }
  return writes;
}

TEST(PassportFileTest, MinimalPassportLeavesInBlocksAndThenTakesItsName) {
  FakeLayer layer;
  WritePassportFile(MinimalPassport(), layer);
  const std::string expected = MinimalFile();
  // The pinned entries alone come to 1135 bytes: eight blocks and 111.
  std::size_t pinned = 0;
  const std::vector<std::string> lines = LinesByRows(MinimalPassport());
  for (std::size_t entry = 0; entry < lines.size(); ++entry) {
    if (testing::IsPinned(EntryRows()[entry])) pinned += lines[entry].size() + 2;
  }
  ASSERT_EQ(pinned, 1135u);
  EXPECT_EQ(expected.substr(0, 8), "\x23\x76\x20\x31\x2E\x30\x0D\x0A");
  EXPECT_EQ(layer.content, expected);
  std::vector<std::string> calls = {"create 550000.txt"};
  for (const std::string& write : Writes(expected.size())) calls.push_back(write);
  calls.insert(calls.end(), {"flush", "close", "replace 550000.txt~new 550000.txt"});
  EXPECT_EQ(layer.calls, calls);
  const std::map<std::string, std::string> files = {{"550000.txt", expected}};
  EXPECT_EQ(layer.files, files);
}

TEST(PassportFileTest, EachFieldIsWrittenUnderItsOwnLabel) {
  const std::vector<std::string> minimal = LinesByRows(MinimalPassport());
  for (std::size_t entry = 0; entry < EntryRows().size(); ++entry) {
    const EntryRow& row = EntryRows()[entry];
    if (row.text == nullptr && row.flag == nullptr) continue;
    SCOPED_TRACE(row.label);
    WorkPassport p = MinimalPassport();
    std::vector<std::string> expected = minimal;
    if (row.text != nullptr) {
      // Distinct from every other value, and the identifier still names the file.
      p.*row.text = row.text == &P::ID ? "0550000" : "Q";
      expected[entry] = W(row.label) + p.*row.text;
    } else {
      p.*row.flag = true;
      expected[entry] = W(row.label) + "TRUE";
    }
    FakeLayer layer;
    WritePassportFile(p, layer);
    EXPECT_EQ(SplitLines(layer.content), expected);
  }
}

TEST(PassportFileTest, EntriesCarryValuesUnchanged) {
  struct Case {
    const char* name;
    std::function<void(WorkPassport&)> change;
    const char* from;  // UTF-8 lines of the minimal file to replace...
    const char* to;    // ...by these.
  };
  const Case cases[] = {
      {"section 3", [](WorkPassport& p) { p.rsub3 = true; }, "Раздел3:FALSE\r\n",
       "Раздел3:TRUE\r\n"},
      {"section 7 leaves no trace", [](WorkPassport& p) { p.rsub7 = true; }, "", ""},
      {"additional section", [](WorkPassport& p) { p.addsub = true; },
       "Дополнительный раздел:FALSE", "Дополнительный раздел:TRUE"},
      {"two-line description", [](WorkPassport& p) { p.descr1 = "ab\r\nc"; },
       "Описание работы:\r\n", "Описание работы:ab\r\nc\r\n"},
      {"description ending in a break", [](WorkPassport& p) { p.descr1 = "ab\r\n"; },
       "Описание работы:\r\n", "Описание работы:ab\r\n\r\n"},
      {"description of a break only", [](WorkPassport& p) { p.descr1 = "\r\n"; },
       "Описание работы:\r\n", "Описание работы:\r\n\r\n"},
      {"colons and hashes stay", [](WorkPassport& p) { p.Title = W("Часы: модель"); },
       "Название работы:\r\n", "Название работы:Часы: модель\r\n"},
      {"memo line beginning with a hash", [](WorkPassport& p) { p.descr2 = "x\r\n#y"; },
       "Порядок знакомства:\r\n", "Порядок знакомства:x\r\n#y\r\n"},
      {"blanks are not trimmed", [](WorkPassport& p) { p.techno = "  a  "; }, "Требования:\r\n",
       "Требования:  a  \r\n"},
      {"hidden collective panel is written for an individual work",
       [](WorkPassport& p) {
         p.rind = true;
         p.colname = W("Звезда");
       },
       "Индивидуальная:FALSE\r\nКоллективная:FALSE\r\nФамилия автора:\r\nИмя автора:\r\n"
       "Класс автора:\r\nНазвание коллектива:\r\n",
       "Индивидуальная:TRUE\r\nКоллективная:FALSE\r\nФамилия автора:\r\nИмя автора:\r\n"
       "Класс автора:\r\nНазвание коллектива:Звезда\r\n"},
      {"member 6 class", [](WorkPassport& p) { p.c6c = "9"; }, "Класс автора 6:\r\n",
       "Класс автора 6:9\r\n"},
      {"identifier as typed", [](WorkPassport& p) { p.ID = "0550000"; },
       "#Электронный паспорт работы 550000", "#Электронный паспорт работы 0550000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkPassport p = MinimalPassport();
    c.change(p);
    std::string expected = MinimalFile();
    const std::string from = W(c.from);
    if (!from.empty()) {
      const std::size_t at = expected.find(from);
      ASSERT_NE(at, std::string::npos);
      expected.replace(at, from.size(), W(c.to));
    }
    FakeLayer layer;
    WritePassportFile(p, layer);
    EXPECT_EQ(layer.content, expected);
    EXPECT_EQ(layer.calls.front(), "create " + p.ID + ".txt");
  }
}

TEST(PassportFileTest, SectionThreeEntryBytes) {
  WorkPassport p = MinimalPassport();
  p.rsub3 = true;
  FakeLayer layer;
  WritePassportFile(p, layer);
  EXPECT_NE(layer.content.find("\r\n\xD0\xE0\xE7\xE4\xE5\xEB\x33\x3A\x54\x52\x55\x45\x0D\x0A"),
            std::string::npos);
}

TEST(PassportFileTest, LongValueLeavesInFullBlocks) {
  WorkPassport p = MinimalPassport();
  p.coldescr = std::string(1000, 'z');
  FakeLayer layer;
  WritePassportFile(p, layer);
  const std::size_t size = MinimalFile().size() + 1000;
  ASSERT_EQ(layer.content.size(), size);
  // create, the full blocks, the rest, flush, close, replace.
  const std::vector<std::string> writes = Writes(size);
  ASSERT_EQ(layer.calls.size(), writes.size() + 4);
  EXPECT_EQ(std::vector<std::string>(layer.calls.begin() + 1, layer.calls.end() - 3), writes);
}

// A failure at any step leaves the directory exactly as it was: the earlier
// file byte for byte, or no file at all, and never the new one.
TEST(PassportFileTest, FailureAtEachStepLeavesTheDirectoryAsItWas) {
  using Step = FakeLayer::Step;
  struct Case {
    std::string name;
    Step step;
    int write = 0;
    std::vector<std::string> tail;  // The last calls.
  };
  const std::vector<std::string> writes = Writes(MinimalFile().size());
  std::vector<Case> cases = {
      {"create", Step::kCreate, 0, {"create 550000.txt"}},
      {"flush", Step::kFlush, 0, {writes.back(), "flush", "close", "remove 550000.txt~new"}},
      {"close", Step::kClose, 0, {"flush", "close", "remove 550000.txt~new"}},
      {"replace",
       Step::kReplace,
       0,
       {"close", "replace 550000.txt~new 550000.txt", "remove 550000.txt~new"}},
  };
  for (int write = 1; write <= static_cast<int>(writes.size()); ++write) {
    cases.push_back({"write " + std::to_string(write),
                     Step::kWrite,
                     write,
                     {writes[write - 1], "close", "remove 550000.txt~new"}});
  }
  const std::optional<std::string> earlier_files[] = {std::nullopt, "earlier\r\n"};
  for (const std::optional<std::string>& earlier : earlier_files) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (earlier ? " over an earlier file" : " of a new file"));
      FakeLayer layer;
      if (earlier) layer.files["550000.txt"] = *earlier;
      const std::map<std::string, std::string> before = layer.files;
      layer.fail = c.step;
      layer.fail_write = c.write;
      layer.fail_code = 19;
      EXPECT_EQ(WriteAndCatch(MinimalPassport(), layer), 19);
      EXPECT_EQ(layer.files, before);
      EXPECT_FALSE(layer.open);
      ASSERT_GE(layer.calls.size(), c.tail.size());
      EXPECT_EQ(std::vector<std::string>(layer.calls.end() - static_cast<long>(c.tail.size()),
                                         layer.calls.end()),
                c.tail);
      // Each call was made once; the failing write was the last one.
      EXPECT_EQ(std::count(layer.calls.begin(), layer.calls.end(), "close"),
                c.step == Step::kCreate ? 0 : 1);
      if (c.step == Step::kWrite) {
        EXPECT_EQ(layer.writes, c.write);
      }
      // Nothing is carried over: the next save starts afresh and succeeds.
      FakeLayer next;
      EXPECT_EQ(WriteAndCatch(MinimalPassport(), next), std::nullopt);
      EXPECT_EQ(next.files.at("550000.txt"), MinimalFile());
    }
  }
}

TEST(PassportFileTest, NewFileThatCannotBeRemovedDoesNotHideTheFailure) {
  FakeLayer layer;
  layer.fail = FakeLayer::Step::kWrite;
  layer.fail_write = 3;
  layer.fail_remove = 5;
  EXPECT_EQ(WriteAndCatch(MinimalPassport(), layer), 112);
  EXPECT_EQ(layer.calls.back(), "remove 550000.txt~new");
  EXPECT_EQ(std::count(layer.calls.begin(), layer.calls.end(), "remove 550000.txt~new"), 1);
}

TEST(PassportFileTest, NamesThatCannotBeMadeAreRefusedBeforeAnyCall) {
  const std::pair<std::string, int> cases[] = {
      {std::string(256, ' ') + "1", 206},
      {std::string(300, '0'), 206},
      {"../550000", 123},
      {"a/b", 123},
      {"a\\b", 123},
      {"c:550000", 123},
      {std::string("55\0", 3), 123},
  };
  for (const auto& [id, code] : cases) {
    SCOPED_TRACE(id);
    WorkPassport p = MinimalPassport();
    p.ID = id;
    FakeLayer layer;
    EXPECT_EQ(WriteAndCatch(p, layer), code);
    EXPECT_TRUE(layer.calls.empty());
  }
  // 255 bytes still fit the name's room.
  WorkPassport p = MinimalPassport();
  p.ID = std::string(249, ' ') + "550000";
  FakeLayer layer;
  EXPECT_EQ(WriteAndCatch(p, layer), std::nullopt);
  EXPECT_EQ(layer.calls.front(), "create " + p.ID + ".txt");
}

TEST(PassportFileTest, CompletePassportFileStartsAsTheExample) {
  FakeLayer layer;
  WritePassportFile(CompletePassport(), layer);
  EXPECT_EQ(layer.content.substr(0, layer.content.find(W("Требования:\r\n")) + 13),
            W("#v 1.0\r\n#Электронный паспорт работы 550000\r\nНазвание работы:Солнечные часы\r\n"
              "Раздел1:FALSE\r\nРаздел2:FALSE\r\nРаздел3:TRUE\r\nРаздел4:FALSE\r\nРаздел5:FALSE\r\n"
              "Раздел6:FALSE\r\nДополнительный раздел:FALSE\r\n"
              "Описание работы:ab\r\nc\r\nПорядок знакомства:Осмотреть модель\r\n"
              "Требования:\r\n"));
}

}  // namespace
}  // namespace passport
