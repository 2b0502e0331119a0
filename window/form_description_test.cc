// The table made from the form: what the window's fixed description says of
// it, checked against the form the table was made from.
#include "window/form_description.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "passport/work_passport.h"

namespace {

using form::Font;
using form::Kind;

TEST(FormDescriptionTest, WindowPlaceSizeAndCaption) {
  const form::WindowDescription& window = form::Window();
  EXPECT_EQ(window.name, "Form1");
  EXPECT_EQ(window.caption, u"Электронный паспорт работы ");
  EXPECT_EQ(window.left, 249);
  EXPECT_EQ(window.top, 15);
  EXPECT_EQ(window.outer_width, 721);
  EXPECT_EQ(window.outer_height, 734);
  EXPECT_EQ(window.content_width, 713);
  EXPECT_EQ(window.content_height, 697);
}

// The controls the user fills in are the record's fields, one for one and
// of the same kind; the rest of the window is as many as it always was.
TEST(FormDescriptionTest, TheRecordsFieldsAreTheFormsInputs) {
  std::map<Kind, int> count;
  for (const form::Component& c : form::Components()) {
    ++count[c.kind];
    const passport::FieldInfo* field = passport::FindField(c.name);
    switch (c.kind) {
      case Kind::kEdit:
      case Kind::kMemo:
      case Kind::kRadioButton:
      case Kind::kCheckBox: {
        ASSERT_NE(field, nullptr) << c.name << " is in no field";
        const Kind expected = field->kind == passport::FieldKind::kLine   ? Kind::kEdit
                              : field->kind == passport::FieldKind::kMemo ? Kind::kMemo
                              : c.name == "addsub"                        ? Kind::kCheckBox
                                                                          : Kind::kRadioButton;
        EXPECT_EQ(c.kind, expected) << c.name;
        break;
      }
      default:
        EXPECT_EQ(field, nullptr) << c.name << " is no input";
    }
  }
  for (const passport::FieldInfo& field : passport::kFields) {
    EXPECT_NE(form::Find(field.name), nullptr) << field.name << " has no control";
  }
  EXPECT_EQ(count[Kind::kCheckBox], 1);
  EXPECT_EQ(count[Kind::kRadioGroup], 2);
  EXPECT_EQ(count[Kind::kPanel], 2);
  EXPECT_EQ(count[Kind::kPageControl], 1);
  EXPECT_EQ(count[Kind::kPage], 4);
  EXPECT_EQ(count[Kind::kImage], 1);
  EXPECT_EQ(count[Kind::kButton], 1);
}

// Each container is created before what it holds, and each name is unique.
TEST(FormDescriptionTest, ContainersComeFirst) {
  std::set<std::string_view> made{"Form1"};
  for (const form::Component& c : form::Components()) {
    EXPECT_TRUE(made.contains(c.container)) << c.name << " in " << c.container;
    EXPECT_TRUE(made.insert(c.name).second) << c.name;
  }
}

// Within one container no two components share a place in the tab order.
TEST(FormDescriptionTest, TabOrdersUniqueWithinContainer) {
  std::set<std::pair<std::string_view, int>> seen;
  for (const form::Component& c : form::Components()) {
    if (c.tab_order < 0) continue;
    EXPECT_TRUE(seen.insert({c.container, c.tab_order}).second) << c.name;
  }
}

TEST(FormDescriptionTest, RowsAsTheWindowWasDrawn) {
  const struct {
    const char* name;
    Kind kind;
    const char* container;
    int left, top, width, height, tab_order;
    std::u16string_view caption;
    Font font;
    bool visible;
    int columns;
  } cases[] = {
      {"Image1", Kind::kImage, "Form1", 0, 0, 713, 113, -1, u"", Font::kWindow, true, 1},
      {"Label2", Kind::kLabel, "Form1", 232, 112, 182, 16, -1, u"Идентификатор работы:",
       Font::kBold10, true, 1},
      {"PageControl1", Kind::kPageControl, "Form1", 16, 136, 681, 529, 0, u"", Font::kWindow, true,
       1},
      {"TabSheet3", Kind::kPage, "PageControl1", 0, 0, 0, 0, -1, u"Часть 3", Font::kWindow, true,
       1},
      {"Button1", Kind::kButton, "Form1", 208, 672, 329, 25, 2,
       u"Записать файл с электронным паспортом работы", Font::kBold8Red, true, 1},
      {"RadioGroup1", Kind::kRadioGroup, "TabSheet1", 8, 80, 657, 65, 1, u"", Font::kRegular10,
       false, 2},
      {"RadioGroup2", Kind::kRadioGroup, "TabSheet2", 8, 40, 657, 33, 0, u"", Font::kWindow, false,
       1},
      {"descr2", Kind::kMemo, "TabSheet1", 352, 176, 313, 177, 3, u"", Font::kWindow, true, 1},
      {"addsub", Kind::kCheckBox, "TabSheet1", 472, 128, 161, 17, 15, u"8. В помощь учителю",
       Font::kWindow, true, 1},
      {"rcol", Kind::kRadioButton, "TabSheet2", 400, 48, 113, 17, 2, u"Коллективная", Font::kWindow,
       true, 1},
      {"Panel2", Kind::kPanel, "TabSheet2", 8, 144, 657, 353, 4, u"", Font::kWindow, true, 1},
      {"c3i", Kind::kEdit, "Panel2", 288, 208, 129, 21, 7, u"", Font::kWindow, true, 1},
      {"Label14", Kind::kLabel, "Panel1", 192, 8, 314, 13, -1,
       u"2.2. Информация об авторе индивидуальной работы", Font::kBold8, true, 1},
      {"tchindex", Kind::kEdit, "TabSheet3", 176, 168, 57, 21, 0, u"", Font::kWindow, true, 1},
      {"Label54", Kind::kLabel, "TabSheet4", 72, 252, 31, 13, -1, u"E-mail:", Font::kWindow, true,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const form::Component* found = form::Find(c.name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, c.kind);
    EXPECT_EQ(found->container, c.container);
    EXPECT_EQ(found->left, c.left);
    EXPECT_EQ(found->top, c.top);
    EXPECT_EQ(found->width, c.width);
    EXPECT_EQ(found->height, c.height);
    EXPECT_EQ(found->tab_order, c.tab_order);
    EXPECT_EQ(found->caption, c.caption);
    EXPECT_EQ(found->font, c.font);
    EXPECT_EQ(found->visible, c.visible);
    EXPECT_EQ(found->columns, c.columns);
  }
  EXPECT_EQ(form::Find("ClientArea"), nullptr);
  EXPECT_EQ(form::Find("ScrollBox"), nullptr);
}

// The rows stand in the order of creation: on page 1 the hidden radio group
// first, on page 3 the postal code box before the surname box.
TEST(FormDescriptionTest, CreationOrder) {
  std::map<std::string_view, std::size_t> index;
  const auto all = form::Components();
  for (std::size_t i = 0; i < all.size(); ++i) index[all[i].name] = i;
  EXPECT_EQ(all.front().name, "Image1");
  EXPECT_EQ(all.back().name, "Button1");
  EXPECT_LT(index["RadioGroup1"], index["Title"]);
  EXPECT_LT(index["tchindex"], index["tchf"]);
  EXPECT_LT(index["Panel1"], index["Panel2"]);
  EXPECT_LT(index["TabSheet4"], index["ID"]);
}

TEST(FormDescriptionTest, FontSizes) {
  EXPECT_EQ(form::PixelHeight(Font::kWindow), 11);
  EXPECT_EQ(form::PixelHeight(Font::kBold8Red), 11);
  EXPECT_EQ(form::PixelHeight(Font::kBold10), 13);
  EXPECT_EQ(form::PixelHeight(Font::kRegular10), 13);
  EXPECT_FALSE(form::IsBold(Font::kRegular10));
  EXPECT_TRUE(form::IsBold(Font::kBold8Red));
}

}  // namespace
