/*
 * Checks the codec in both directions, first for all 256 bytes against iconv, then on fixed
 * samples of accepted and refused text. The expected Windows-1251 bytes are written as hex
 * escapes, so they do not depend on the codec under test. The last case exercises the compile-time
 * literal.
 */
#include "passport/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace passport::cp1251 {
namespace {

using literals::operator""_cp1251;

// glibc's converter is the independent reference for the code page.
std::optional<std::string> IconvToUtf8(unsigned char byte) {
  iconv_t cd = ::iconv_open("UTF-8", "CP1251");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* in_ptr = in;
  char* out_ptr = out;
  std::size_t in_left = 1;
  std::size_t out_left = sizeof(out);
  const std::size_t result = ::iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  ::iconv_close(cd);
  if (result == static_cast<std::size_t>(-1)) return std::nullopt;
  // iconv lowers out_left by what it wrote, so 0xC0 gives 8 - 6 = 2 bytes. The explicit length
  // also keeps the result for byte 0, a single NUL.
  return std::string(out, sizeof(out) - out_left);
}

TEST(Cp1251Test, EveryByteAgreesWithIconvAndRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    const std::optional<std::string> reference = IconvToUtf8(static_cast<unsigned char>(b));
    if (b == 0x98) {
      // Unassigned in the code page: iconv refuses it, we keep it as U+0098.
      EXPECT_FALSE(reference.has_value());
      EXPECT_EQ(ToUtf8(byte), "\xC2\x98");
    } else {
      // Must stop the test here on failure, because the next line dereferences the optional.
      ASSERT_TRUE(reference.has_value());
      EXPECT_EQ(ToUtf8(byte), *reference);
    }
    EXPECT_EQ(FromUtf8(ToUtf8(byte)), byte);
    EXPECT_EQ(FromUtf16(ToUtf16(byte)), byte);
    EXPECT_EQ(ToUtf16(byte).size(), 1u);
  }
}

TEST(Cp1251Test, RussianLettersAreSingleBytes) {
  EXPECT_EQ(FromUtf8("А"), "\xC0");
  EXPECT_EQ(FromUtf8("я"), "\xFF");
  EXPECT_EQ(FromUtf8("Ёё№"), "\xA8\xB8\xB9");
  EXPECT_EQ(FromUtf16(u"Привет"), "\xCF\xF0\xE8\xE2\xE5\xF2");
}

TEST(Cp1251Test, RefusesWhatTheCodePageCannotHold) {
  struct Case {
    const char* name;
    std::string utf8;
  };
  // The first four are well-formed UTF-8 without a byte in the code page; the other five are
  // ill-formed.
  const Case cases[] = {
      {"Latin e acute", "caf\xC3\xA9"},
      {"CJK", "\xE4\xB8\xAD"},
      {"emoji (four bytes)", "\xF0\x9F\x98\x80"},
      {"Greek alpha", "\xCE\xB1"},
      {"truncated sequence", "\xD0"},
      {"stray continuation byte", "\x80"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong three-byte", "\xE0\x80\xAF"},
      {"encoded surrogate", "\xED\xA0\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FromUtf8(c.utf8), std::nullopt);
  }
  EXPECT_EQ(FromUtf16(u"ab\u00E9"), std::nullopt);
  EXPECT_EQ(FromUtf16(std::u16string(1, char16_t{0xD83D})), std::nullopt);
  // The index counts UTF-16 units: three letters fill 0 to 2.
  EXPECT_EQ(FindUnencodable(u"Имя\u00E9x"), 3u);
  EXPECT_EQ(FindUnencodable(u"Имя"), std::u16string_view::npos);
}

TEST(Cp1251Test, LiteralIsConvertedByTheCompiler) {
  constexpr std::string_view text = "Ёж: №1"_cp1251;
  // Six characters, one byte each; the same text takes ten bytes in UTF-8.
  static_assert(text.size() == 6);
  // The final "1" stands in its own literal, since a hex escape would swallow it as another digit.
  EXPECT_EQ(text,
            "\xA8\xE6: \xB9"
            "1");
}

}  // namespace
}  // namespace passport::cp1251
