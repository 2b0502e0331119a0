// The codec against Windows' own conversion of code page 1251, the reference
// on Windows where glibc's converter is not at hand.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "passport/cp1251.h"

namespace passport::cp1251 {
namespace {

TEST(Cp1251Win32Test, EveryByteAgreesWithWindows) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char byte = static_cast<char>(b);
    wchar_t wide = 0;
    ASSERT_EQ(::MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &byte, 1, &wide, 1), 1);
    const std::u16string ours = ToUtf16(std::string(1, byte));
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_EQ(static_cast<unsigned>(ours[0]), static_cast<unsigned>(wide));

    char back = 0;
    BOOL lossy = FALSE;
    ASSERT_EQ(::WideCharToMultiByte(1251, 0, &wide, 1, &back, 1, nullptr, &lossy), 1);
    EXPECT_FALSE(lossy);
    EXPECT_EQ(FromUtf16(ours), std::string(1, back));
  }
}

}  // namespace
}  // namespace passport::cp1251
