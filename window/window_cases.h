// What the window must do with the keyboard, as tables that the rules' own
// test and both windows' tests run: one list, so that the rules and the two
// windows that apply them are held to the same behaviour.
#ifndef WINDOW_WINDOW_CASES_H_
#define WINDOW_WINDOW_CASES_H_

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "window/form_description.h"

namespace window_cases {

using Names = std::vector<std::string_view>;

/// The focus cycle that Tab walks from the page control, with page |page|
/// (from 0) shown after the radio button |select| (or none) was clicked.
/// Shift+Tab walks it backwards. |cycle| is laid out from the description
/// (DescribedCycle); |pinned| are the stops the window has always had, which
/// must come in that order, so that a field added anywhere changes no row.
struct TabCycle {
  const char* what;
  int page;
  std::string_view select;
  Names cycle;
  Names pinned;
};

inline Names Join(std::initializer_list<Names> parts) {
  Names all;
  for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

/// Adds the stops of |container|, by the description's tabOrder: a page
/// control followed by its page |page|'s stops, a panel by its own (unless
/// it is |hidden|), of the container's radio buttons |select| where it is one
/// of them and else the first; what the description hides, and what takes no
/// focus, passed over. Written apart from the rules, which are held to it.
inline void AddDescribedStops(Names& stops, std::string_view container, int page,
                              std::string_view select, std::string_view hidden) {
  std::vector<const form::Component*> children;
  for (const form::Component& c : form::Components()) {
    if (c.container == container && c.tab_order >= 0 && c.visible && c.name != hidden) {
      children.push_back(&c);
    }
  }
  std::stable_sort(children.begin(), children.end(),
                   [](const form::Component* a, const form::Component* b) {
                     return a->tab_order < b->tab_order;
                   });
  const bool selected_here = std::any_of(children.begin(), children.end(), [&](auto* c) {
    return c->kind == form::Kind::kRadioButton && c->name == select;
  });
  bool first_radio = true;
  for (const form::Component* c : children) {
    switch (c->kind) {
      case form::Kind::kPageControl: {
        stops.push_back(c->name);
        int index = 0;
        for (const form::Component& p : form::Components()) {
          if (p.kind == form::Kind::kPage && p.container == c->name && index++ == page) {
            AddDescribedStops(stops, p.name, page, select, hidden);
          }
        }
        break;
      }
      case form::Kind::kPanel:
        AddDescribedStops(stops, c->name, page, select, hidden);
        break;
      case form::Kind::kRadioButton:
        if (selected_here ? c->name == select : first_radio) stops.push_back(c->name);
        first_radio = false;
        break;
      case form::Kind::kEdit:
      case form::Kind::kMemo:
      case form::Kind::kCheckBox:
      case form::Kind::kButton:
        stops.push_back(c->name);
        break;
      default:
        break;
    }
  }
}

/// The window's Tab cycle with page |page| shown, |select| selected and the
/// panel |hidden| hidden, as the description lays it out.
inline Names DescribedCycle(int page, std::string_view select, std::string_view hidden) {
  Names stops;
  AddDescribedStops(stops, "Form1", page, select, hidden);
  return stops;
}

inline const std::vector<TabCycle>& TabCycles() {
  static const Names tail = {"ID", "Button1"};
  static const Names page1 = {"PageControl1", "Title",      "descr1",   "descr2",
                              "techno",       "pubaddress", "pubemail", "pubphone"};
  static const Names members = {"c1f", "c1i", "c1c", "c3f", "c5f", "c3i", "c5i", "c3c", "c5c",
                                "c2f", "c2i", "c2c", "c4f", "c4i", "c4c", "c6f", "c6i", "c6c"};
  // Choosing the author kind hides the other kind's panel.
  static const std::vector<TabCycle> cycles = {
      // While a group has no selected button, its first one is its stop.
      {"page 1, no section", 0, "", DescribedCycle(0, "", ""),
       Join({page1, {"rsub1", "addsub"}, tail})},
      {"page 1, section 5", 0, "rsub5", DescribedCycle(0, "rsub5", ""),
       Join({page1, {"rsub5", "addsub"}, tail})},
      {"page 2, no kind", 1, "", DescribedCycle(1, "", ""),
       Join({{"PageControl1", "rind", "indf", "indi", "indc", "colname", "coldescr"},
             members,
             tail})},
      {"page 2, individual", 1, "rind", DescribedCycle(1, "rind", "Panel2"),
       Join({{"PageControl1", "rind", "indf", "indi", "indc"}, tail})},
      {"page 2, collective", 1, "rcol", DescribedCycle(1, "rcol", "Panel1"),
       Join({{"PageControl1", "rcol", "colname", "coldescr"}, members, tail})},
      {"page 3", 2, "", DescribedCycle(2, "", ""),
       Join({{"PageControl1", "tchindex", "tchf", "tchi", "tcho", "tchaddress", "tchphone",
              "tchemail", "tchjob"},
             tail})},
      {"page 4", 3, "", DescribedCycle(3, "", ""),
       Join(
           {{"PageControl1", "schname", "schdir", "schindex", "schaddress", "schphone", "schemail"},
            tail})},
  };
  return cycles;
}

/// An arrow key.
enum class Arrow { kLeft, kUp, kRight, kDown };

/// An arrow key pressed on |from|, on page |page| shown after |select| (or
/// nothing) was clicked: the focus goes to |to|, and afterwards the radio
/// button |selected| alone is selected (or none), the check box stays clear.
struct ArrowCase {
  const char* what;
  int page;
  std::string_view select;
  std::string_view from;
  Arrow key;
  std::string_view to;
  std::string_view selected;
};

inline const std::vector<ArrowCase>& ArrowCases() {
  static const std::vector<ArrowCase> cases = {
      {"down from section 1 selects section 2", 0, "", "rsub1", Arrow::kDown, "rsub2", "rsub2"},
      {"right from section 1", 0, "", "rsub1", Arrow::kRight, "rsub2", "rsub2"},
      {"up from section 4", 0, "", "rsub4", Arrow::kUp, "rsub3", "rsub3"},
      {"right from section 7 to the check box", 0, "", "rsub7", Arrow::kRight, "addsub", ""},
      {"down from the check box comes round, past the hidden group", 0, "", "addsub", Arrow::kDown,
       "Title", ""},
      {"left from the check box", 0, "", "addsub", Arrow::kLeft, "rsub7", "rsub7"},
      {"up from section 1 leaves the group without selecting", 0, "", "rsub1", Arrow::kUp,
       "pubphone", ""},
      {"down from a selected section", 0, "rsub5", "rsub5", Arrow::kDown, "rsub6", "rsub6"},
      {"a box keeps its arrows", 0, "", "Title", Arrow::kDown, "Title", ""},
      {"a memo keeps its arrows", 0, "", "descr1", Arrow::kUp, "descr1", ""},
      {"right from the save button", 0, "", "Button1", Arrow::kRight, "PageControl1", ""},
      {"left from the save button", 0, "", "Button1", Arrow::kLeft, "ID", ""},
      {"right from the individual", 1, "", "rind", Arrow::kRight, "rcol", "rcol"},
      {"down from the collective passes over the panels", 1, "rcol", "rcol", Arrow::kDown, "rind",
       "rind"},
      {"right from the collective", 1, "rcol", "rcol", Arrow::kRight, "rind", "rind"},
      {"left from the collective", 1, "rcol", "rcol", Arrow::kLeft, "rind", "rind"},
      {"up from the individual", 1, "rind", "rind", Arrow::kUp, "rcol", "rcol"},
      {"up in a box of a panel", 1, "rind", "indf", Arrow::kUp, "indf", "rind"},
      {"down in a box of the collective", 1, "rcol", "c1f", Arrow::kDown, "c1f", "rcol"},
  };
  return cases;
}

/// A key that turns the pages: Ctrl+Tab, or Ctrl+PageDown and Ctrl+PageUp,
/// which tabbed windows of both platforms take for the same.
enum class PageKey { kTab, kPageDown, kPageUp };

/// Ctrl with |key| (and Shift where |shift|) pressed while |focus| has the
/// focus (empty: nothing has it), on page |page| shown after |select| (or
/// nothing) was clicked: page |to| is shown (-1: the pages stay), and the
/// focus goes to |target| (empty: it stays where it was). |select| is
/// clicked on its own page, before page |page| is shown.
struct PageTurn {
  const char* what;
  int page;
  std::string_view select;
  std::string_view focus;
  PageKey key;
  bool shift;
  int to;
  std::string_view target;
};

inline const std::vector<PageTurn>& PageTurns() {
  static const std::vector<PageTurn> cases = {
      {"from the row of tabs", 0, "", "PageControl1", PageKey::kTab, false, 1, ""},
      {"after the last page the first", 3, "", "PageControl1", PageKey::kTab, false, 0, ""},
      {"backwards before the first the last", 0, "", "PageControl1", PageKey::kTab, true, 3, ""},
      {"from a memo, to the first stop of the next page", 0, "", "descr1", PageKey::kTab, false, 1,
       "rind"},
      // The group's stop is its selected button, not its first one.
      {"from a memo, to the selected author kind", 0, "rcol", "descr1", PageKey::kTab, false, 1,
       "rcol"},
      {"from a box of a panel, back", 1, "", "c3i", PageKey::kTab, true, 0, "Title"},
      {"from the last page round to the first", 3, "", "schemail", PageKey::kTab, false, 0,
       "Title"},
      {"not from the identifier", 1, "", "ID", PageKey::kTab, false, -1, ""},
      {"not from the save button", 2, "", "Button1", PageKey::kTab, false, -1, ""},
      {"page down from the row of tabs", 0, "", "PageControl1", PageKey::kPageDown, false, 1, ""},
      {"page up from the row of tabs", 0, "", "PageControl1", PageKey::kPageUp, false, 3, ""},
      {"page down from a box", 2, "", "tchjob", PageKey::kPageDown, false, 3, "schname"},
      {"page up from a box, to the selected author kind", 2, "rcol", "tchf", PageKey::kPageUp,
       false, 1, "rcol"},
      {"page down after the last page the first", 3, "", "PageControl1", PageKey::kPageDown, false,
       0, ""},
      {"page down not from the identifier", 0, "", "ID", PageKey::kPageDown, false, -1, ""},
  };
  return cases;
}

/// Enter or Escape (|escape|) pressed while |focus| has the focus: whether
/// it presses the focused button (and saves), and whether the control
/// takes it itself (a memo starts a new line). Nothing else happens: the
/// check box stays as it was.
struct EnterCase {
  std::string_view focus;
  bool escape;
  bool presses;
  bool passed_on;
};

inline const std::vector<EnterCase>& EnterCases() {
  static const std::vector<EnterCase> cases = {
      {"Button1", false, true, false}, {"descr1", false, false, true},
      {"Title", false, false, false},  {"rsub1", false, false, false},
      {"addsub", false, false, false}, {"PageControl1", false, false, false},
      {"Button1", true, false, false}, {"descr2", true, false, false},
      {"addsub", true, false, false},
  };
  return cases;
}

}  // namespace window_cases

#endif  // WINDOW_WINDOW_CASES_H_
