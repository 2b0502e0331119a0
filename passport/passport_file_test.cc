#include "passport/passport_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "passport/in_out_error.h"
#include "passport/test_support.h"

namespace passport {
namespace {

using testing::CompletePassport;
using testing::W;
using testing::WriteAndCatch;

// The file exactly as it must be for a passport with only the identifier
// 550000, built line by line from readable text.
std::string MinimalFile() {
  std::string file;
  for (const char* line : {"#v 1.0",
                           "#Электронный паспорт работы 550000",
                           "Название работы:",
                           "Раздел1:FALSE",
                           "Раздел2:FALSE",
                           "Раздел3:FALSE",
                           "Раздел4:FALSE",
                           "Раздел5:FALSE",
                           "Раздел6:FALSE",
                           "Дополнительный раздел:FALSE",
                           "Описание работы:",
                           "Порядок знакомства:",
                           "Требования:",
                           "Контактный адрес:",
                           "Контактный e-mail:",
                           "Контактный телефон:",
                           "Индивидуальная:FALSE",
                           "Коллективная:FALSE",
                           "Фамилия автора:",
                           "Имя автора:",
                           "Класс автора:",
                           "Название коллектива:",
                           "Описание коллектива:",
                           "Фамилия автора 1:",
                           "Имя автора 1:",
                           "Класс автора 1:",
                           "Фамилия автора 2:",
                           "Имя автора 2:",
                           "Класс автора 2:",
                           "Фамилия автора 3:",
                           "Имя автора 3:",
                           "Класс автора 3:",
                           "Фамилия автора 4:",
                           "Имя автора 4:",
                           "Класс автора 4:",
                           "Фамилия автора 5:",
                           "Имя автора 5:",
                           "Класс автора 5:",
                           "Фамилия автора 6:",
                           "Имя автора 6:",
                           "Класс автора 6:",
                           "Фамилия педагога:",
                           "Имя педагога:",
                           "Отчество педагога:",
                           "Должность педагога:",
                           "Почтовый индекс педагога:",
                           "Почтовый адрес педагога:",
                           "Телефон педагога:",
                           "E-mail педагога:",
                           "Название образовательного учреждения:",
                           "Фамилия, имя, отчество директора:",
                           "Почтовый индекс образовательного учреждения:",
                           "Почтовый адрес образовательного учреждения:",
                           "Телефон образовательного учреждения:",
                           "E-mail образовательного учреждения:"}) {
    file += W(line);
    file += "\r\n";
  }
  return file;
}

WorkPassport MinimalPassport() {
  WorkPassport p;
  p.ID = "550000";
  return p;
}

// A file layer in memory that records every call and fails where it is told.
class FakeLayer : public FileLayer {
 public:
  OpenResult Create(const char* name) override {
    calls.push_back("create " + std::string(name));
    if (fail_create) return {FileHandle{}, *fail_create};
    open = true;
    content.clear();
    return {FileHandle{42}, 0};
  }
  std::uint32_t Write(FileHandle file, const char* data, std::size_t size) override {
    EXPECT_EQ(file.value, 42);
    calls.push_back("write " + std::to_string(size));
    ++writes;
    if (fail_write == writes) return fail_code;
    content.append(data, size);
    return 0;
  }
  std::uint32_t Close(FileHandle file) override {
    EXPECT_EQ(file.value, 42);
    EXPECT_TRUE(open);
    calls.push_back("close");
    open = false;
    return fail_close;
  }

  std::optional<std::uint32_t> fail_create;
  int fail_write = 0;  // 1-based number of the write that fails; 0 for none.
  std::uint32_t fail_code = 112;
  std::uint32_t fail_close = 0;
  int writes = 0;
  bool open = false;
  std::string content;
  std::vector<std::string> calls;
};

TEST(PassportFileTest, MinimalPassportLeavesInNineWrites) {
  FakeLayer layer;
  WritePassportFile(MinimalPassport(), layer);
  const std::string expected = MinimalFile();
  ASSERT_EQ(expected.size(), 1135u);
  EXPECT_EQ(layer.content, expected);
  EXPECT_EQ(layer.content.substr(0, 8), "\x23\x76\x20\x31\x2E\x30\x0D\x0A");
  const std::vector<std::string> calls = {
      "create 550000.txt", "write 128", "write 128", "write 128", "write 128", "write 128",
      "write 128",         "write 128", "write 128", "write 111", "close"};
  EXPECT_EQ(layer.calls, calls);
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
  ASSERT_EQ(layer.content.size(), 2135u);
  for (std::size_t i = 1; i + 2 < layer.calls.size(); ++i) EXPECT_EQ(layer.calls[i], "write 128");
  EXPECT_EQ(layer.calls[layer.calls.size() - 2], "write 87");
}

TEST(PassportFileTest, FailuresEndTheWriteAndReleaseTheFile) {
  struct Case {
    const char* name;
    std::function<void(FakeLayer&)> arm;
    int code;
    std::size_t bytes_kept;
    std::vector<std::string> tail;  // The last calls.
  };
  const Case cases[] = {
      {"open refused", [](FakeLayer& l) { l.fail_create = 5; }, 5, 0, {"create 550000.txt"}},
      {"third write",
       [](FakeLayer& l) { l.fail_write = 3; },
       112,
       256,
       {"write 128", "write 128", "write 128", "close"}},
      {"final write",
       [](FakeLayer& l) {
         l.fail_write = 9;
         l.fail_code = 19;
       },
       19,
       1024,
       {"write 111", "close"}},
      {"close after a good final write",
       [](FakeLayer& l) { l.fail_close = 1117; },
       1117,
       1135,
       {"write 111", "close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLayer layer;
    c.arm(layer);
    EXPECT_EQ(WriteAndCatch(MinimalPassport(), layer), c.code);
    EXPECT_EQ(layer.content.size(), c.bytes_kept);
    EXPECT_FALSE(layer.open);
    ASSERT_GE(layer.calls.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(layer.calls.end() - static_cast<long>(c.tail.size()),
                                       layer.calls.end()),
              c.tail);
    // Nothing is carried over: the next write starts afresh and succeeds.
    FakeLayer next;
    EXPECT_EQ(WriteAndCatch(MinimalPassport(), next), std::nullopt);
    EXPECT_EQ(next.content.size(), 1135u);
  }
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
              "Описание работы:Модель солнечных часов из фанеры.\r\n"
              "Показывает местное время.\r\nПорядок знакомства:Осмотреть модель на стенде.\r\n"
              "Требования:\r\n"));
}

}  // namespace
}  // namespace passport
