// The title rule, the failure texts and the input guard that both windows use.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "passport/cp1251.h"
#include "window/failure_text.h"
#include "window/input_guard.h"
#include "window/title.h"

namespace {

std::string W(const char* utf8) { return passport::cp1251::FromUtf8(utf8).value(); }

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

}  // namespace
