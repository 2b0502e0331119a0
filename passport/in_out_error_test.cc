/*
 * Checks that an EInOutError keeps the code it was built from and that its text is the fixed
 * message for that code or, failing one, the bare number.
 */
#include "passport/in_out_error.h"

#include <gtest/gtest.h>

namespace passport {
namespace {

TEST(InOutErrorTest, MessageIsChosenByCode) {
  // From 32 on, the rows have no words of their own and take the default branch.
  const std::pair<int, const char*> cases[] = {
      {2, "File not found"},
      {3, "Invalid filename"},
      {4, "Too many open files"},
      {5, "File access denied"},
      {100, "Read beyond end of file"},
      {101, "Disk full"},
      {106, "Invalid numeric input"},
      {32, "I/O error 32"},
      {112, "I/O error 112"},
      {19, "I/O error 19"},
      {206, "I/O error 206"},
      {0, "I/O error 0"},
      {-1, "I/O error -1"},
  };
  for (const auto& [code, message] : cases) {
    SCOPED_TRACE(code);
    const EInOutError error(code);
    EXPECT_EQ(error.code(), code);
    EXPECT_STREQ(error.what(), message);
  }
}

}  // namespace
}  // namespace passport
