#include "window/russian_plural.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr russian::NounForms kCharacters{u"символ", u"символа", u"символов"};

TEST(RussianPluralTest, FormAfterEachCount) {
  // Written out as a reader says them, not derived from the rule.
  const struct {
    std::uint64_t count;
    std::u16string_view form;
  } rows[] = {
      {0, u"символов"},    {1, u"символ"},     {2, u"символа"},     {3, u"символа"},
      {4, u"символа"},     {5, u"символов"},   {6, u"символов"},    {7, u"символов"},
      {8, u"символов"},    {9, u"символов"},   {10, u"символов"},   {11, u"символов"},
      {12, u"символов"},   {13, u"символов"},  {14, u"символов"},   {15, u"символов"},
      {16, u"символов"},   {17, u"символов"},  {18, u"символов"},   {19, u"символов"},
      {20, u"символов"},   {21, u"символ"},    {22, u"символа"},    {23, u"символа"},
      {24, u"символа"},    {25, u"символов"},  {101, u"символ"},    {102, u"символа"},
      {111, u"символов"},  {112, u"символов"}, {114, u"символов"},  {121, u"символ"},
      {1000, u"символов"}, {1001, u"символ"},  {1011, u"символов"}, {1022, u"символа"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(russian::FormFor(row.count, kCharacters), row.form) << row.count;
  }
}

TEST(RussianPluralTest, CountedKeepsNumberAndNounTogether) {
  EXPECT_EQ(russian::Counted(21, kCharacters), u"21\u00A0символ");
  EXPECT_EQ(russian::Counted(5, kCharacters), u"5\u00A0символов");
  EXPECT_EQ(russian::Counted(1'048'576, kCharacters), u"1048576\u00A0символов");
}

}  // namespace
