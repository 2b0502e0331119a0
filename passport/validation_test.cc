/*
 * Checks number parsing, the identifier range and the validation messages, largely with tables of
 * cases. Most record tests start from CompletePassport, which yields no message, and change a few
 * fields, so the expected text names just the checks those changes trip. Expected messages are
 * written in UTF-8 and converted by W, because ValidatePassport returns Windows-1251. Whole
 * strings are compared, so the order of the messages matters too.
 */
#include "passport/validation.h"

#include <gtest/gtest.h>

#include <functional>

#include "passport/test_support.h"

namespace passport {
namespace {

using testing::CompletePassport;
using testing::W;

TEST(ParseInt32Test, ReadsTheTextByItsRules) {
  // The rows run from plain decimals and their limits through hexadecimal to refused texts.
  // Hexadecimal takes all 32 bits, so "$FFFFFFFF" is -1 and its negation 1, whereas decimal stops
  // at the signed limits. Blanks are skipped in front only, and neither a tab nor the byte A0 is a
  // blank. The explicit length 2 keeps the NUL in the last row.
  const std::pair<std::string, std::optional<std::int32_t>> cases[] = {
      {"0", 0},
      {"00", 0},
      {"550000", 550000},
      {"  550000", 550000},
      {"+7", 7},
      {"-7", -7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      // An eleventh digit is refused before it is taken; leading zeros are free.
      {"21474836470", std::nullopt},
      {"00000000002147483647", 2147483647},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"-$FFFFFFFF", 1},
      {"-$80000000", INT32_MIN},
      {"$100000000", std::nullopt},
      {"$000000000FFFFFFFF", -1},
      {"x1f", 31},
      {"X1F", 31},
      {"0x1f", 31},
      {"0X1F", 31},
      {" +$a", 10},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"x", std::nullopt},
      {"+-1", std::nullopt},
      {"- 1", std::nullopt},
      {"1 ", std::nullopt},
      {"\t1", std::nullopt},
      {"1.0", std::nullopt},
      {"12a", std::nullopt},
      {"$1g", std::nullopt},
      {"0x0x1", std::nullopt},
      {"$$1", std::nullopt},
      {"\xA0"
       "1",
       std::nullopt},
      {"1\xB9", std::nullopt},
      {std::string("1\0", 2), std::nullopt},
  };
  for (const auto& [text, value] : cases) {
    // Brackets make leading and trailing blanks visible in a failure.
    SCOPED_TRACE("text [" + text + "]");
    EXPECT_EQ(ParseInt32(text), value);
  }
}

TEST(IdentifierTest, PassesOnlyTheFestivalRange) {
  const std::string wrong = "\r" + W("Неверный идентификатор работы");
  // The bounds appear in several spellings: hexadecimal 86470 is 550000 and 88B7F is 559999, while
  // 88B80 is one too many. A minus works with hexadecimal through wrap-around: 0 - FFF79B90 is
  // 86470 in 32 bits. A single blank is not empty, so it gets the message for a wrong identifier,
  // not the one for a missing identifier.
  const std::pair<std::string, bool> cases[] = {
      {" ", false},       {"550000", true},      {"559999", true},      {"549999", false},
      {"560000", false},  {"   550000", true},   {"\t550000", false},   {"550000 ", false},
      {"+550000", true},  {"0550000", true},     {"000559999", true},   {"-550000", false},
      {"$86470", true},   {"x86470", true},      {"0X86470", true},     {"$88b7f", true},
      {"X88B80", false},  {"-$FFF79B90", true},  {"-x0FFF77481", true}, {"-$FFF77480", false},
      {"55 0000", false}, {"550000.0", false},   {"$", false},          {"0x", false},
      {"+", false},       {"2147483648", false},
  };
  for (const auto& [id, passes] : cases) {
    SCOPED_TRACE("ID [" + id + "]");
    WorkPassport p = CompletePassport();
    p.ID = id;
    EXPECT_EQ(IsValidWorkId(id), passes);
    // The rest of the record is complete, so the identifier's message stands alone.
    EXPECT_EQ(ValidatePassport(p), passes ? "" : wrong);
  }
}

TEST(ValidatePassportTest, FreshWindowGivesSeventeenMessagesInOrder) {
  // Both kind flags are off, so one message about the kind stands in place of those about author
  // or collective names.
  const std::string expected =
      W("\rНе указан индентификатор работы"
        "\rНе задано название работы"
        "\rНе выбран ни один из разделов"
        "\rНе заполнено поле <Краткое описание работы>"
        "\rНе заполнено поле <Порядок знакомства с работой>"
        "\rНе заполнено ни одно из полей раздела <Публичная контактная информация>"
        "\rНе указан тип работы: индивидуальная или коллективная"
        "\rНе указана фамилия педагога-руководителя"
        "\rНе указано имя педагога-руководителя"
        "\rНе указано отчество педагога-руководителя"
        "\rНе указана должность педагога-руководителя"
        "\rНе указан почтовый индекс педагога-руководителя"
        "\rНе указан почтовый адрес педагога-руководителя"
        "\rНе указано название образовательного учреждения"
        "\rНе указаны фамилия, имя и отчество руководителя образовательного учреждения"
        "\rНе указан почтовый индекс образовательного учреждения"
        "\rНе указан почтовый адрес образовательного учреждения");
  EXPECT_EQ(ValidatePassport(WorkPassport{}), expected);
}

// One row: change is applied to a fresh complete record, and errors is the whole expected result,
// empty for a record that passes.
struct RecordCase {
  const char* name;
  std::function<void(WorkPassport&)> change;
  const char* errors;  // UTF-8; each message preceded by CR.
};

TEST(ValidatePassportTest, EachCheckAndItsBranches) {
  const RecordCase cases[] = {
      {"complete", [](WorkPassport&) {}, ""},
      {"title missing", [](WorkPassport& p) { p.Title.clear(); }, "\rНе задано название работы"},
      {"title and position missing",
       [](WorkPassport& p) {
         p.Title.clear();
         p.tchjob.clear();
       },
       "\rНе задано название работы\rНе указана должность педагога-руководителя"},
      {"blank title and break-only description count as filled",
       [](WorkPassport& p) {
         // The checks test for emptiness and do not trim.
         p.Title = " ";
         p.descr1 = "\r\n";
       },
       ""},
      {"section 7 alone is a section",
       [](WorkPassport& p) {
         // rsub3 is the sample's one section; left on, it would satisfy the check by itself.
         p.rsub3 = false;
         p.rsub7 = true;
       },
       ""},
      {"additional section is no section",
       [](WorkPassport& p) {
         p.rsub3 = false;
         p.addsub = true;
       },
       "\rНе выбран ни один из разделов"},
      {"only the phone among public contacts",
       [](WorkPassport& p) {
         // The sample's e-mail has to go, or it would satisfy the check without the phone.
         p.pubemail.clear();
         p.pubphone = "123";
       },
       ""},
      {"no public contact", [](WorkPassport& p) { p.pubemail.clear(); },
       "\rНе заполнено ни одно из полей раздела <Публичная контактная информация>"},
      {"individual without names tests neither the collective nor the kind",
       [](WorkPassport& p) {
         // rind stays set, so the empty colname is not looked at.
         p.indf.clear();
         p.indi.clear();
         p.colname.clear();
       },
       "\rНе указана фамилия индивидуального автора\rНе указано имя индивидуального автора"},
      {"individual without first name", [](WorkPassport& p) { p.indi.clear(); },
       "\rНе указано имя индивидуального автора"},
      {"collective with a name ignores the individual fields",
       [](WorkPassport& p) {
         // rind is tested first and must be off for the collective branch to be reached.
         p.rind = false;
         p.rcol = true;
         p.indf.clear();
         p.colname = "X";
       },
       ""},
      {"collective without a name",
       [](WorkPassport& p) {
         // colname needs no clearing: the sample leaves it empty.
         p.rind = false;
         p.rcol = true;
       },
       "\rНе указано название авторского коллектива"},
      {"both kinds set is judged as individual",
       [](WorkPassport& p) {
         // colname is empty here too; the absence of its message shows that the collective branch
         // was not taken.
         p.rcol = true;
         p.indf.clear();
       },
       "\rНе указана фамилия индивидуального автора"},
      {"no kind", [](WorkPassport& p) { p.rind = false; },
       "\rНе указан тип работы: индивидуальная или коллективная"},
      {"empty identifier", [](WorkPassport& p) { p.ID.clear(); },
       "\rНе указан индентификатор работы"},
      {"untested fields may stay empty",
       [](WorkPassport& p) {
         p.techno.clear();
         p.indc.clear();
         p.tchphone.clear();
         p.tchemail.clear();
         p.schphone.clear();
         p.schemail.clear();
       },
       ""},
      {"institution block",
       [](WorkPassport& p) {
         p.schname.clear();
         p.schdir.clear();
         p.schindex.clear();
         p.schaddress.clear();
       },
       "\rНе указано название образовательного учреждения"
       "\rНе указаны фамилия, имя и отчество руководителя образовательного учреждения"
       "\rНе указан почтовый индекс образовательного учреждения"
       "\rНе указан почтовый адрес образовательного учреждения"},
      {"teacher block",
       [](WorkPassport& p) {
         // tchjob keeps its value, so five of the six teacher checks fail; the row with title and
         // position covers the sixth.
         p.tchf.clear();
         p.tchi.clear();
         p.tcho.clear();
         p.tchindex.clear();
         p.tchaddress.clear();
       },
       "\rНе указана фамилия педагога-руководителя\rНе указано имя педагога-руководителя"
       "\rНе указано отчество педагога-руководителя"
       "\rНе указан почтовый индекс педагога-руководителя"
       "\rНе указан почтовый адрес педагога-руководителя"},
      {"descriptions",
       [](WorkPassport& p) {
         p.descr1.clear();
         p.descr2.clear();
       },
       "\rНе заполнено поле <Краткое описание работы>"
       "\rНе заполнено поле <Порядок знакомства с работой>"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    WorkPassport p = CompletePassport();
    c.change(p);
    // Copied after the change, so the comparison below shows that validation left the record as it
    // got it.
    const WorkPassport before = p;
    EXPECT_EQ(ValidatePassport(p), W(c.errors));
    EXPECT_EQ(p, before);
  }
}

TEST(ValidatePassportTest, TitleOnlyMissingIsTwentySixBytes) {
  WorkPassport p = CompletePassport();
  p.Title.clear();
  const std::string errors = ValidatePassport(p);
  // One CR and 25 characters of one byte each; in UTF-8 the same text would take 48 bytes, because
  // its 22 Cyrillic letters need two apiece.
  EXPECT_EQ(errors.size(), 26u);
  EXPECT_EQ(errors.front(), '\r');
}

}  // namespace
}  // namespace passport
