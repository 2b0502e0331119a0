#include "passport/work_passport.h"

#include <gtest/gtest.h>

#include <set>

namespace passport {
namespace {

TEST(WorkPassportTest, FieldTableCoversTheRecord) {
  std::set<std::string_view> names;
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
    } else {
      ASSERT_NE(field.text, nullptr);
      EXPECT_TRUE((probe.*field.text).empty());
      EXPECT_EQ(field.flag, nullptr);
      probe.*field.text = "x";
    }
  }
  EXPECT_EQ(FindField("descr1")->kind, FieldKind::kMemo);
  EXPECT_EQ(FindField("coldescr")->kind, FieldKind::kMemo);
  EXPECT_EQ(FindField("Id"), nullptr);
  EXPECT_EQ(FindField("Label1"), nullptr);
}

}  // namespace
}  // namespace passport
