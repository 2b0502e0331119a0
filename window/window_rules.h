// What the window does with the keyboard and its selection controls, as its
// users know it, worked out from the description and what the controls show
// and hold at the moment: written once, for both windows. A window routes
// its keys and clicks here and applies the answer with its own toolkit.
#ifndef WINDOW_WINDOW_RULES_H_
#define WINDOW_WINDOW_RULES_H_

#include <span>
#include <string_view>
#include <vector>

#include "window/form_description.h"

namespace rules {

/// What the window shows and holds at one moment, as its controls say.
struct WindowState {
  /// The window as it opens: page 1 shown, every component as described,
  /// nothing selected.
  WindowState();

  /// The page shown, from 0.
  int shown_page = 0;
  /// For each component, in the description's order: whether it shows
  /// itself (its containers aside; a page's own flag is never read), and
  /// whether it is selected (a radio button) or ticked (the check box).
  std::vector<bool> shown, selected;

  bool Shown(const form::Component& c) const;
  bool Selected(const form::Component& c) const;
  void SetShown(std::string_view name, bool shown);
  void SetSelected(std::string_view name, bool selected);
};

/// The component's place in the description's order.
std::size_t IndexOf(const form::Component& c);

/// The page that |c| lies on, from 0; -1 for what lies above the pages.
int PageOf(const form::Component& c);

/// Whether a component of |kind| can hold the keyboard focus at all.
bool TakesFocus(form::Kind kind);

/// Whether |c| can take the focus now: a kind that takes it, shown, in
/// containers that all show (a page only while it is the page shown).
bool CanFocus(const WindowState& state, const form::Component& c);

/// Whether |c| is one of the window's tab stops, whether or not it can take
/// the focus now. A radio button is a stop while it is selected, and while
/// none of its container is, the first of them, so that the keyboard can
/// reach the group at all.
bool StopsTab(const WindowState& state, const form::Component& c);

/// Whether Tab stops at |c| now: a tab stop that can take the focus.
bool IsTabStop(const WindowState& state, const form::Component& c);

/// Every component that can take the focus, in the window's tab order: the
/// window's children in their order, each container followed at once by its
/// own, a page control by its pages in page order.
std::span<const form::Component* const> FocusWalk();

/// The control Tab (|forward|) or Shift+Tab moves the focus to from |from|,
/// cyclically; from nothing, or from outside the walk, the first or the
/// last stop. Nullptr only when nothing can take the focus.
const form::Component* NextTabStop(const WindowState& state, const form::Component* from,
                                   bool forward);

/// Where the focus goes when the window is first activated.
const form::Component* FirstFocus(const WindowState& state);

/// The keys whose meaning the window decides.
enum class Key { kTab, kLeft, kUp, kRight, kDown, kEnter, kEscape, kPageUp, kPageDown };

/// What the window does with a key.
struct KeyAnswer {
  enum class Action {
    kPassOn,    ///< the focused control uses the key itself
    kNothing,   ///< the key is used up, and nothing happens
    kFocus,     ///< move the focus to |target|, selecting it where |select|
    kShowPage,  ///< show |page|, and where |target| is set move the focus there
                ///< (from a control of the page that goes)
    kPress,     ///< press the focused button
  };
  Action action = Action::kPassOn;
  const form::Component* target = nullptr;
  bool select = false;
  int page = -1;
  /// Where the focus moves: whether |target|'s whole text is selected, so
  /// that a box entered by the keyboard offers its text to be typed over.
  bool select_text = false;
};

/// The answer to |key| (with Shift and Ctrl as given) while |focus| has the
/// keyboard focus; |focus| is null where no control of the window has it.
KeyAnswer AnswerKey(const WindowState& state, const form::Component* focus, Key key, bool shift,
                    bool control);

/// What selecting a radio button does.
struct Selection {
  /// False when it was selected already: nothing changes and no click
  /// event fires.
  bool changed = false;
  /// The other buttons of its container, which are cleared first.
  std::vector<const form::Component*> cleared;
};

/// Selecting radio button |button|, by a click, Space or an arrow key.
Selection Select(const WindowState& state, const form::Component& button);

/// One panel's visibility after an author kind is chosen.
struct PanelShown {
  std::string_view panel;
  bool shown;
};

/// What the click event of author-kind button |button| ("rind" or "rcol")
/// shows and hides; empty for any other component. It moves nothing and
/// clears no field: the hidden panel's boxes keep their texts.
std::span<const PanelShown> AuthorKindPanels(std::string_view button);

/// |state| after selecting |button| and running its click event, as the
/// window would show it.
WindowState AfterSelecting(WindowState state, const form::Component& button);

}  // namespace rules

#endif  // WINDOW_WINDOW_RULES_H_
