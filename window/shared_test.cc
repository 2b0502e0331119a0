// The title rule, the failure texts and the input guard that both windows use.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "passport/cp1251.h"
#include "window/failure_text.h"
#include "window/input_policy.h"
#include "window/title.h"

namespace {

std::string W(const char* utf8) { return passport::cp1251::FromUtf8(utf8).value(); }

using input::BoxTakes;
using input::CharacterAt;
using input::FindRefused;
using input::TextForFile;

// What a box takes of a pasted text.
std::u16string Pasted(std::u16string_view text) {
  return input::Admit({text, input::Arrival::kPasted, input::Box::kMemo}).text;
}

TEST(TitleTest, FollowsTheFourSteps) {
  const struct {
    std::u16string path, title;
  } cases[] = {
      {u"C:\\Programs\\PASSPORT.EXE", u"Passport"},
      {u"D:\\my.tool.exe", u"my"},
      {u"/usr/bin/passport", u"passport"},  // the first character keeps its case
      {u"/opt/x/wORK.Passport", u"work"},
      {u"Tool", u"Tool"},
      {u"/tmp/.hidden", u""},
      {u"C:\\a.b\\PASS", u"Pass"},  // a dot in a directory cuts nothing
      {u"/tmp/ПАСПОРТ.exe", u"Паспорт"},
      {u"/tmp/ЁЛКА", u"Ёлка"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ApplicationTitle(c.path), c.title);
  }
}

TEST(FailureTextTest, PeriodOnlyAfterACharacterAboveIt) {
  const struct {
    std::string message, shown;
  } cases[] = {
      {"I/O error 32", "I/O error 32."},
      {"File access denied", "File access denied."},
      {"Done.", "Done."},
      {"Done ", "Done "},
      {"Done!", "Done!"},
      {"(x)", "(x)"},
      {"a/", "a/."},  // "/" lies above "."
      {W("Ошибка"), W("Ошибка.")},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExceptionDisplayText(c.message), c.shown) << c.message;
  }
}

TEST(FailureTextTest, StartupBoxFormat) {
  const void* address = reinterpret_cast<const void*>(std::uintptr_t{0x45A1B2});
  const std::u16string zeros(2 * sizeof(void*) - 6, u'0');
  EXPECT_EQ(StartupFailureText(u"EResNotFound", u"passport", address, "Resource TForm1 not found"),
            u"Exception EResNotFound in module passport at " + zeros +
                u"45A1B2.\r\nResource TForm1 not found.\r\n");
  EXPECT_EQ(StartupFailureText(u"E", u"p", address, "Ends."),
            u"Exception E in module p at " + zeros + u"45A1B2.\r\nEnds.\r\n");
  // Unlike the failure box, a blank or "!" still gets the period here.
  EXPECT_EQ(StartupFailureText(u"E", u"p", address, "Oops!"),
            u"Exception E in module p at " + zeros + u"45A1B2.\r\nOops!.\r\n");
  EXPECT_EQ(StartupFailureText(u"E", u"p", address, ""),
            u"Exception E in module p at " + zeros + u"45A1B2.\r\n\r\n");
  EXPECT_EQ(StartupFailureText(u"E", u"p", address, W("Нет окна")),
            u"Exception E in module p at " + zeros + u"45A1B2.\r\nНет окна.\r\n");
}

TEST(FailureTextTest, ClassNamesAreReadable) {
  EXPECT_EQ(ExceptionClassName(std::runtime_error("x")), u"std::runtime_error");
  const auto current = [](auto thrown) {
    try {
      throw thrown;
    } catch (...) {
      return CurrentExceptionClassName();
    }
  };
  EXPECT_EQ(current(42), u"int");
  EXPECT_EQ(current(std::logic_error("x")), u"std::logic_error");
}

TEST(FailureTextTest, HandlersNeverLetAFailureThrough) {
  std::string seen;
  const auto note = [&seen](const std::exception& failure) { seen = failure.what(); };
  RunHandler([] { throw std::range_error("Out of range"); }, note);
  EXPECT_EQ(seen, "Out of range");
  RunHandler([] { throw 7; }, note);
  EXPECT_EQ(seen, "Unknown exception");
  seen = "untouched";
  RunHandler([] {}, note);
  EXPECT_EQ(seen, "untouched");
}

TEST(InputGuardTest, RefusesWhatTheFileCannotHold) {
  EXPECT_TRUE(BoxTakes(u"Проверка: № 5, «ёлка» — €"));
  EXPECT_TRUE(BoxTakes(u"tab\tand\r\nbreaks"));
  EXPECT_EQ(FindRefused(u"Проверка 日本"), 9u);
  EXPECT_EQ(FindRefused(u"Гөлнара"), 1u);
  EXPECT_EQ(FindRefused(u"☺"), 0u);
}

TEST(InputGuardTest, RefusesNulButNoOtherControlCharacter) {
  using namespace std::string_view_literals;
  EXPECT_EQ(FindRefused(u"ab\0c"sv), 2u);
  EXPECT_EQ(FindRefused(u"\0"sv), 0u);
  EXPECT_EQ(FindRefused(u"日\0"sv), 0u);  // the first refused one counts
  EXPECT_EQ(FindRefused(u"a\0日"sv), 1u);
  std::u16string controls;
  for (char16_t c = 1; c < 0x20; ++c) controls += c;
  controls += u'\x7F';
  EXPECT_TRUE(BoxTakes(controls));
}

TEST(InputGuardTest, ComposesOnlyIntoTheCodePage) {
  const struct {
    std::u16string typed, taken;
  } cases[] = {
      {u"\u0438\u0306", u"й"},
      {u"\u0418\u0306\u0426", u"ЙЦ"},
      {u"\u0435\u0308\u043B\u043A\u0430", u"ёлка"},
      {u"\u0415\u0308", u"Ё"},
      {u"\u0443\u0306 \u0423\u0306", u"ў Ў"},
      {u"\u0456\u0308\u0406\u0308", u"їЇ"},
      {u"\u0433\u0301\u043A\u0301\u0413\u0301\u041A\u0301", u"ѓќЃЌ"},
      {u"\u037E\u0387\u1FEF\u212A", u";·`K"},
      // Composed already: nothing to do.
      {u"йЁ", u"йЁ"},
      // A breve on a letter whose composition the code page lacks is left
      // out, and so is a mark with nothing before it or a second mark.
      {u"\u0430\u0306", u"\u0430"},
      {u"\u0306\u0438", u"\u0438"},
      {u"\u0438\u0306\u0306", u"й"},
      {u"\u0438\u0301", u"\u0438"},
      // Latin letters with marks are not in the code page, composed or not.
      {u"e\u0301", u"e"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pasted(c.typed), c.taken);
  }
  EXPECT_EQ(Pasted(u"Сергеи\u0306 Ёлкин"), u"Сергей Ёлкин");
}

TEST(InputGuardTest, TextForTheFileOrAFailureThatNamesTheField) {
  EXPECT_EQ(TextForFile(u"Ёж", "Title"), W("Ёж"));
  try {
    TextForFile(u"ab\U0001F600", "descr1");
    FAIL() << "no failure";
  } catch (const std::range_error& failure) {
    EXPECT_EQ(std::string(failure.what()),
              W("В поле «Краткое описание работы» есть символ U+1F600, который нельзя "
                "сохранить в файле паспорта"));
  }
  // A character the code page cannot show is told by what it looks like.
  try {
    TextForFile(u"2\u22123", "Title");
    FAIL() << "no failure";
  } catch (const std::range_error& failure) {
    EXPECT_EQ(std::string(failure.what()),
              W("В поле «Название работы» есть символ, похожий на «-» (U+2212), который "
                "нельзя сохранить в файле паспорта"));
  }
}

TEST(InputGuardTest, CharactersWholeWithTheirSurrogates) {
  EXPECT_EQ(CharacterAt(u"a\U0001F600b", 1), char32_t{0x1F600});
  EXPECT_EQ(CharacterAt(u"Гөл", 1), char32_t{0x04E9});
  EXPECT_EQ(CharacterAt(u"\xD800x", 0), char32_t{0xD800});  // a lone half stays itself
}

}  // namespace
