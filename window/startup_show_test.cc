#include "window/startup_show.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(StartupShowTest, OnlyMaximizedAndMinimizedChangeTheStart) {
  const std::pair<int, WindowStart> cases[] = {
      {3, WindowStart::kMaximized},  // SW_SHOWMAXIMIZED
      {7, WindowStart::kMinimized},  // SW_SHOWMINNOACTIVE
      {10, WindowStart::kNormal},    // SW_SHOWDEFAULT, also when the launcher passed none
      {1, WindowStart::kNormal},     // SW_SHOWNORMAL
      {0, WindowStart::kNormal},     // SW_HIDE does not hide the only window
      {2, WindowStart::kNormal},     // SW_SHOWMINIMIZED is not the shortcut's "Minimised"
      {6, WindowStart::kNormal},     // SW_MINIMIZE
      {11, WindowStart::kNormal},    // SW_FORCEMINIMIZE
      {-1, WindowStart::kNormal},
  };
  for (const auto& [command, start] : cases) {
    SCOPED_TRACE(command);
    EXPECT_EQ(WindowStartFor(command), start);
  }
}

}  // namespace
