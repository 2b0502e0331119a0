#include "passport/work_passport.h"

#include <gtest/gtest.h>

#include <set>

namespace passport {
namespace {

TEST(WorkPassportTest, FieldTableCoversTheRecord) {
  std::set<std::string_view> names;
  int lines = 0, memos = 0, flags = 0;
  WorkPassport probe;
  for (const FieldInfo& field : kFields) {
    SCOPED_TRACE(field.name);
    EXPECT_TRUE(names.insert(field.name).second) << "duplicate";
    EXPECT_EQ(FindField(field.name), &field);
    // Each entry reaches its own member: marking it must not touch the others.
    if (field.kind == FieldKind::kFlag) {
      ASSERT_NE(field.flag, nullptr);
      EXPECT_FALSE(probe.*field.flag);
      probe.*field.flag = true;
      ++flags;
    } else {
      ASSERT_NE(field.text, nullptr);
      EXPECT_TRUE((probe.*field.text).empty());
      probe.*field.text = "x";
      field.kind == FieldKind::kMemo ? ++memos : ++lines;
    }
  }
  EXPECT_EQ(lines, 42);
  EXPECT_EQ(memos, 3);
  EXPECT_EQ(flags, 10);
  EXPECT_EQ(FindField("descr1")->kind, FieldKind::kMemo);
  EXPECT_EQ(FindField("coldescr")->kind, FieldKind::kMemo);
  EXPECT_EQ(FindField("Id"), nullptr);
  EXPECT_EQ(FindField("Label1"), nullptr);
}

}  // namespace
}  // namespace passport
