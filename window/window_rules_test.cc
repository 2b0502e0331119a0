// The window's keyboard and selection rules, worked without a toolkit over
// the tables that both windows' tests run too.
#include "window/window_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "window/window_cases.h"

namespace {

using rules::Key;
using rules::KeyAnswer;
using rules::WindowState;
using Action = KeyAnswer::Action;

const form::Component& C(std::string_view name) {
  const form::Component* c = form::Find(name);
  if (c == nullptr) throw std::invalid_argument(std::string(name));
  return *c;
}

// The window as a user leaves it: page |page| shown after a click on
// |select| (or on nothing).
WindowState After(int page, std::string_view select) {
  WindowState state;
  state.shown_page = page;
  if (!select.empty()) state = rules::AfterSelecting(state, C(select));
  return state;
}

// The names that Tab (or Shift+Tab) stops at from the page control, until
// it comes round to it.
window_cases::Names Cycle(const WindowState& state, bool forward) {
  window_cases::Names names{"PageControl1"};
  const form::Component* at = &C("PageControl1");
  for (int i = 0; i < 60; ++i) {
    at = rules::NextTabStop(state, at, forward);
    if (at == nullptr || at->name == "PageControl1") break;
    names.push_back(at->name);
  }
  return names;
}

TEST(WindowRulesTest, TabCycles) {
  for (const window_cases::TabCycle& c : window_cases::TabCycles()) {
    SCOPED_TRACE(c.what);
    const WindowState state = After(c.page, c.select);
    EXPECT_EQ(Cycle(state, true), c.cycle);
    window_cases::Names backwards(c.cycle.rbegin(), c.cycle.rend() - 1);
    backwards.insert(backwards.begin(), "PageControl1");
    EXPECT_EQ(Cycle(state, false), backwards);
  }
}

// The stops the window has always had keep their order, whatever is added.
TEST(WindowRulesTest, TabCyclesKeepTheirPinnedStops) {
  for (const window_cases::TabCycle& c : window_cases::TabCycles()) {
    SCOPED_TRACE(c.what);
    window_cases::Names kept;
    for (std::string_view name : c.cycle) {
      if (std::find(c.pinned.begin(), c.pinned.end(), name) != c.pinned.end()) {
        kept.push_back(name);
      }
    }
    EXPECT_EQ(kept, c.pinned);
  }
}

TEST(WindowRulesTest, ArrowKeys) {
  for (const window_cases::ArrowCase& c : window_cases::ArrowCases()) {
    SCOPED_TRACE(c.what);
    WindowState state = After(c.page, c.select);
    const Key key[] = {Key::kLeft, Key::kUp, Key::kRight, Key::kDown};
    const KeyAnswer answer =
        rules::AnswerKey(state, &C(c.from), key[static_cast<int>(c.key)], false, false);
    std::string_view focus = c.from;
    if (answer.action == Action::kFocus) {
      focus = answer.target->name;
      // As the windows apply it: what the answer selects is checked.
      if (answer.select) {
        state = answer.target->kind == form::Kind::kRadioButton
                    ? rules::AfterSelecting(state, *answer.target)
                    : (state.SetSelected(answer.target->name, true), state);
      }
    } else {
      // What does not move the focus goes to the control itself, a box or
      // memo, which keeps its arrows.
      EXPECT_EQ(answer.action, Action::kPassOn);
    }
    EXPECT_EQ(focus, c.to);
    for (const form::Component& radio : form::Components()) {
      if (radio.kind != form::Kind::kRadioButton) continue;
      EXPECT_EQ(state.Selected(radio), radio.name == c.selected) << radio.name;
    }
    EXPECT_FALSE(state.Selected(C("addsub")));
  }
}

TEST(WindowRulesTest, FirstFocusIsTheRowOfTabs) {
  EXPECT_EQ(rules::FirstFocus(WindowState())->name, "PageControl1");
  // From nowhere, or from a control outside the walk, Tab starts at either end.
  EXPECT_EQ(rules::NextTabStop(WindowState(), nullptr, false)->name, "Button1");
  EXPECT_EQ(rules::NextTabStop(WindowState(), &C("Label2"), true)->name, "PageControl1");
}

TEST(WindowRulesTest, PagesOfControls) {
  EXPECT_EQ(rules::PageOf(C("ID")), -1);
  EXPECT_EQ(rules::PageOf(C("Title")), 0);
  EXPECT_EQ(rules::PageOf(C("c6c")), 1);  // in a panel of page 2
  EXPECT_EQ(rules::PageOf(C("tchjob")), 2);
  EXPECT_EQ(rules::PageOf(C("schemail")), 3);
}

TEST(WindowRulesTest, WhatCanTakeTheFocus) {
  WindowState state;
  EXPECT_TRUE(rules::CanFocus(state, C("Title")));
  EXPECT_FALSE(rules::CanFocus(state, C("indf")));  // page 2 is not shown
  EXPECT_FALSE(rules::CanFocus(state, C("Label3")));
  EXPECT_FALSE(rules::CanFocus(state, C("RadioGroup1")));
  EXPECT_FALSE(rules::CanFocus(state, C("TabSheet1")));
  state.shown_page = 1;
  EXPECT_TRUE(rules::CanFocus(state, C("indf")));
  EXPECT_FALSE(rules::CanFocus(state, C("Title")));
  state.SetShown("Panel1", false);
  EXPECT_FALSE(rules::CanFocus(state, C("indf")));
  EXPECT_TRUE(rules::CanFocus(state, C("colname")));
  // A radio button that can take the focus is no tab stop unless it is its
  // group's way in.
  EXPECT_TRUE(rules::CanFocus(state, C("rcol")));
  EXPECT_TRUE(rules::IsTabStop(state, C("rind")));
  EXPECT_FALSE(rules::IsTabStop(state, C("rcol")));
  state.SetSelected("rcol", true);
  EXPECT_FALSE(rules::IsTabStop(state, C("rind")));
  EXPECT_TRUE(rules::IsTabStop(state, C("rcol")));
  // On a page not shown a stop stays a stop, though the focus cannot go there.
  EXPECT_TRUE(rules::StopsTab(state, C("rsub1")));
  EXPECT_FALSE(rules::IsTabStop(state, C("rsub1")));
  EXPECT_FALSE(rules::StopsTab(state, C("rsub2")));
  EXPECT_FALSE(rules::StopsTab(state, C("Panel1")));
}

TEST(WindowRulesTest, PageTurns) {
  for (const window_cases::PageTurn& c : window_cases::PageTurns()) {
    SCOPED_TRACE(c.what);
    const WindowState state = After(c.page, c.select);
    const Key key = c.key == window_cases::PageKey::kTab        ? Key::kTab
                    : c.key == window_cases::PageKey::kPageDown ? Key::kPageDown
                                                                : Key::kPageUp;
    const KeyAnswer answer =
        rules::AnswerKey(state, c.focus.empty() ? nullptr : &C(c.focus), key, c.shift, true);
    if (c.to < 0) {
      EXPECT_EQ(answer.action, Action::kNothing);
      continue;
    }
    EXPECT_EQ(answer.action, Action::kShowPage);
    EXPECT_EQ(answer.page, c.to);
    EXPECT_EQ(answer.target == nullptr ? std::string_view() : answer.target->name, c.target);
  }
  // From nowhere nothing turns; without Ctrl, or with Shift, the paging
  // keys are the focused control's own.
  EXPECT_EQ(rules::AnswerKey(WindowState(), nullptr, Key::kTab, false, true).action,
            Action::kNothing);
  EXPECT_EQ(rules::AnswerKey(WindowState(), &C("descr1"), Key::kPageDown, false, false).action,
            Action::kPassOn);
  EXPECT_EQ(rules::AnswerKey(WindowState(), &C("descr1"), Key::kPageUp, true, true).action,
            Action::kPassOn);
}

// A single-line box entered by the keyboard has its text selected; a memo,
// a button or the row of tabs has none to select.
TEST(WindowRulesTest, EnteringABoxSelectsItsText) {
  const struct {
    const char* what;
    int page;
    std::string_view focus;
    Key key;
    bool shift, control;
    std::string_view target;
    bool select_text;
  } cases[] = {
      {"Tab onto a box", 0, "PageControl1", Key::kTab, false, false, "Title", true},
      {"Shift+Tab onto a box", 0, "descr1", Key::kTab, true, false, "Title", true},
      {"Tab onto a memo", 0, "Title", Key::kTab, false, false, "descr1", false},
      {"Tab onto a radio button", 0, "pubphone", Key::kTab, false, false, "rsub1", false},
      {"Tab onto the save button", 0, "ID", Key::kTab, false, false, "Button1", false},
      {"an arrow round onto a box", 0, "addsub", Key::kDown, false, false, "Title", true},
      {"Ctrl+Tab onto a page's first box", 1, "indf", Key::kTab, false, true, "tchindex", true},
      {"Ctrl+Tab onto a radio button", 0, "Title", Key::kTab, false, true, "rind", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowState state;
    state.shown_page = c.page;
    const KeyAnswer answer = rules::AnswerKey(state, &C(c.focus), c.key, c.shift, c.control);
    ASSERT_NE(answer.target, nullptr);
    EXPECT_EQ(answer.target->name, c.target);
    EXPECT_EQ(answer.select_text, c.select_text);
  }
}

TEST(WindowRulesTest, EnterPressesOnlyTheFocusedButtonAndEscapeNothing) {
  const WindowState state;
  for (const window_cases::EnterCase& c : window_cases::EnterCases()) {
    SCOPED_TRACE(std::string(c.focus) + (c.escape ? ", Escape" : ", Enter"));
    const Action action =
        rules::AnswerKey(state, &C(c.focus), c.escape ? Key::kEscape : Key::kEnter, false, false)
            .action;
    EXPECT_EQ(action, c.presses     ? Action::kPress
                      : c.passed_on ? Action::kPassOn
                                    : Action::kNothing);
  }
  EXPECT_EQ(rules::AnswerKey(state, nullptr, Key::kEnter, false, false).action, Action::kNothing);
}

TEST(WindowRulesTest, SelectingClearsTheOthersOfTheContainerOnly) {
  WindowState state;
  state = rules::AfterSelecting(state, C("rsub3"));
  state = rules::AfterSelecting(state, C("rsub5"));
  state.SetSelected("addsub", true);
  state = rules::AfterSelecting(state, C("rind"));
  EXPECT_FALSE(state.Selected(C("rsub3")));
  EXPECT_TRUE(state.Selected(C("rsub5")));
  EXPECT_TRUE(state.Selected(C("addsub")));
  EXPECT_TRUE(state.Selected(C("rind")));

  // The selected button again: nothing changes, and no click event fires.
  EXPECT_FALSE(rules::Select(state, C("rind")).changed);
  EXPECT_FALSE(rules::Select(state, C("addsub")).changed);  // no radio button
  const rules::Selection other = rules::Select(state, C("rcol"));
  EXPECT_TRUE(other.changed);
  ASSERT_EQ(other.cleared.size(), 1u);
  EXPECT_EQ(other.cleared[0]->name, "rind");
  EXPECT_EQ(rules::Select(state, C("rsub1")).cleared.size(), 6u);
}

TEST(WindowRulesTest, AuthorKindShowsOnePanelAndHidesTheOther) {
  WindowState state;
  state.shown_page = 1;
  EXPECT_TRUE(state.Shown(C("Panel1")));
  EXPECT_TRUE(state.Shown(C("Panel2")));
  state = rules::AfterSelecting(state, C("rcol"));
  EXPECT_FALSE(state.Shown(C("Panel1")));
  EXPECT_TRUE(state.Shown(C("Panel2")));
  state = rules::AfterSelecting(state, C("rind"));
  EXPECT_TRUE(state.Shown(C("Panel1")));
  EXPECT_FALSE(state.Shown(C("Panel2")));
  // Selecting a section or ticking the check box shows and hides nothing.
  EXPECT_TRUE(rules::AuthorKindPanels("rsub1").empty());
  EXPECT_TRUE(rules::AuthorKindPanels("addsub").empty());
  EXPECT_EQ(rules::AuthorKindPanels("rind").size(), 2u);
}

}  // namespace
