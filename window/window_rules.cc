#include "window/window_rules.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <string>

namespace rules {

using form::Component;
using form::Kind;

namespace {

const Component& Named(std::string_view name) {
  const Component* c = form::Find(name);
  if (c == nullptr) throw std::invalid_argument("No component named " + std::string(name));
  return *c;
}

// The description's order within each container: the components that have
// a place in it by that place, a page control's pages as they were made.
struct Orders {
  std::map<std::string_view, std::vector<const Component*>> children;
  std::vector<const Component*> walk;

  Orders() {
    for (const Component& c : form::Components()) {
      if (c.tab_order >= 0 || c.kind == Kind::kPage) children[c.container].push_back(&c);
    }
    for (auto& [container, list] : children) {
      std::stable_sort(list.begin(), list.end(), [](const Component* a, const Component* b) {
        return a->tab_order < b->tab_order;
      });
    }
    Visit(form::Window().name);
  }

  void Visit(std::string_view container) {
    const auto found = children.find(container);
    if (found == children.end()) return;
    for (const Component* child : found->second) {
      if (TakesFocus(child->kind)) walk.push_back(child);
      Visit(child->name);
    }
  }

  std::span<const Component* const> Of(std::string_view container) const {
    const auto found = children.find(container);
    if (found == children.end()) return {};
    return found->second;
  }
};

const Orders& Order() {
  static const Orders orders;
  return orders;
}

// The index of page |page| among its page control's pages.
int PageIndex(const Component& page) {
  int index = 0;
  for (const Component* sibling : Order().Of(page.container)) {
    if (sibling == &page) return index;
    ++index;
  }
  return -1;
}

// Whether |c| lies, at any depth, in container |container|.
bool Inside(const Component& c, std::string_view container) {
  for (const Component* at = &c; at->container != form::Window().name;) {
    if (at->container == container) return true;
    at = &Named(at->container);
  }
  return false;
}

const Component* ShownPage(const WindowState& state) {
  for (const Component& c : form::Components()) {
    if (c.kind == Kind::kPage && PageIndex(c) == state.shown_page) return &c;
  }
  return nullptr;
}

// The radio buttons that share |c|'s container, in its order.
std::vector<const Component*> RadioGroupOf(const Component& c) {
  std::vector<const Component*> group;
  for (const Component* sibling : Order().Of(c.container)) {
    if (sibling->kind == Kind::kRadioButton) group.push_back(sibling);
  }
  return group;
}

// The answer that moves the focus to |target| by the keyboard: a single-line
// box offers its text to be typed over, as in a dialog; a memo keeps its
// caret, for its text is written line by line.
KeyAnswer FocusOn(const Component* target, bool select) {
  KeyAnswer answer{KeyAnswer::Action::kFocus, target, select};
  answer.select_text = target->kind == Kind::kEdit;
  return answer;
}

constexpr std::array<PanelShown, 2> kIndividual = {{{"Panel1", true}, {"Panel2", false}}};
constexpr std::array<PanelShown, 2> kCollective = {{{"Panel1", false}, {"Panel2", true}}};

}  // namespace

WindowState::WindowState() : shown(form::Components().size()), selected(form::Components().size()) {
  for (const Component& c : form::Components()) shown[IndexOf(c)] = c.visible;
}

bool WindowState::Shown(const Component& c) const { return shown.at(IndexOf(c)); }
bool WindowState::Selected(const Component& c) const { return selected.at(IndexOf(c)); }
void WindowState::SetShown(std::string_view name, bool value) {
  shown.at(IndexOf(Named(name))) = value;
}
void WindowState::SetSelected(std::string_view name, bool value) {
  selected.at(IndexOf(Named(name))) = value;
}

std::size_t IndexOf(const Component& c) {
  const auto all = form::Components();
  if (&c < all.data() || &c >= all.data() + all.size()) {
    throw std::invalid_argument("Not a component of the description: " + std::string(c.name));
  }
  return static_cast<std::size_t>(&c - all.data());
}

int PageOf(const Component& c) {
  for (const Component* at = &c; at->container != form::Window().name;) {
    at = &Named(at->container);
    if (at->kind == Kind::kPage) return PageIndex(*at);
  }
  return -1;
}

bool TakesFocus(Kind kind) {
  switch (kind) {
    case Kind::kEdit:
    case Kind::kMemo:
    case Kind::kRadioButton:
    case Kind::kCheckBox:
    case Kind::kButton:
    case Kind::kPageControl:
      return true;
    default:
      return false;
  }
}

bool CanFocus(const WindowState& state, const Component& c) {
  if (!TakesFocus(c.kind)) return false;
  for (const Component* at = &c;;) {
    if (at->kind == Kind::kPage ? PageIndex(*at) != state.shown_page : !state.Shown(*at)) {
      return false;
    }
    if (at->container == form::Window().name) return true;
    at = &Named(at->container);
  }
}

bool IsTabStop(const WindowState& state, const Component& c) {
  return CanFocus(state, c) && StopsTab(state, c);
}

bool StopsTab(const WindowState& state, const Component& c) {
  if (!TakesFocus(c.kind)) return false;
  if (c.kind != Kind::kRadioButton) return true;
  if (state.Selected(c)) return true;
  const std::vector<const Component*> group = RadioGroupOf(c);
  const bool any = std::any_of(group.begin(), group.end(),
                               [&state](const Component* b) { return state.Selected(*b); });
  return !any && group.front() == &c;
}

std::span<const Component* const> FocusWalk() { return Order().walk; }

const Component* NextTabStop(const WindowState& state, const Component* from, bool forward) {
  const auto walk = FocusWalk();
  const auto count = static_cast<std::ptrdiff_t>(walk.size());
  const auto at = std::find(walk.begin(), walk.end(), from);
  std::ptrdiff_t index = at == walk.end() ? (forward ? -1 : count) : at - walk.begin();
  for (std::ptrdiff_t step = 0; step < count; ++step) {
    index = (index + (forward ? 1 : -1) + count) % count;
    const Component* candidate = walk[static_cast<std::size_t>(index)];
    if (IsTabStop(state, *candidate)) return candidate;
  }
  return nullptr;
}

const Component* FirstFocus(const WindowState& state) { return NextTabStop(state, nullptr, true); }

KeyAnswer AnswerKey(const WindowState& state, const Component* focus, Key key, bool shift,
                    bool control) {
  using Action = KeyAnswer::Action;
  switch (key) {
    case Key::kPageUp:
    case Key::kPageDown:
      // Tabbed windows on both platforms take Ctrl+PageDown and Ctrl+PageUp
      // for Ctrl+Tab and Ctrl+Shift+Tab; alone, the keys page through a
      // memo.
      if (!control || shift) return {Action::kPassOn};
      return AnswerKey(state, focus, Key::kTab, key == Key::kPageUp, true);
    case Key::kTab: {
      if (!control) {
        const Component* target = NextTabStop(state, focus, !shift);
        return target == nullptr ? KeyAnswer{Action::kNothing} : FocusOn(target, false);
      }
      // Ctrl+Tab turns the pages while the focus is on the page control or
      // in its shown page, and elsewhere does nothing.
      const Component* page = ShownPage(state);
      if (focus == nullptr || page == nullptr) return {Action::kNothing};
      const bool on_pages = focus->kind == Kind::kPageControl && focus->name == page->container;
      const bool in_page = Inside(*focus, page->name);
      if (!on_pages && !in_page) return {Action::kNothing};
      const auto count = static_cast<int>(Order().Of(page->container).size());
      KeyAnswer answer{Action::kShowPage};
      answer.page = (state.shown_page + (shift ? count - 1 : 1)) % count;
      // The focus leaves the page that goes for the first stop of the page
      // that comes, so that the keyboard goes on filling in; where that page
      // has none, for the row of tabs.
      if (in_page) {
        WindowState shown = state;
        shown.shown_page = answer.page;
        const Component* next_page = ShownPage(shown);
        answer.target = &Named(page->container);
        for (const Component* c : FocusWalk()) {
          if (Inside(*c, next_page->name) && IsTabStop(shown, *c)) {
            answer.target = c;
            answer.select_text = c->kind == Kind::kEdit;
            break;
          }
        }
      }
      return answer;
    }
    case Key::kLeft:
    case Key::kUp:
    case Key::kRight:
    case Key::kDown: {
      // Boxes move their caret, the row of tabs its page: they use the
      // arrows themselves.
      if (focus == nullptr || !(focus->kind == Kind::kRadioButton ||
                                focus->kind == Kind::kCheckBox || focus->kind == Kind::kButton)) {
        return {Action::kPassOn};
      }
      const bool forward = key == Key::kRight || key == Key::kDown;
      const auto siblings = Order().Of(focus->container);
      const auto count = static_cast<std::ptrdiff_t>(siblings.size());
      const auto at = std::find(siblings.begin(), siblings.end(), focus);
      if (at == siblings.end()) return {Action::kNothing};
      std::ptrdiff_t index = at - siblings.begin();
      // Cyclic within the container, regardless of tab stops; panels and
      // radio groups take no focus and are passed over, as is whatever
      // cannot take it now.
      for (std::ptrdiff_t step = 1; step < count; ++step) {
        index = (index + (forward ? 1 : count - 1)) % count;
        const Component* candidate = siblings[static_cast<std::size_t>(index)];
        if (!CanFocus(state, *candidate)) continue;
        return FocusOn(candidate,
                       candidate->kind == Kind::kRadioButton && !state.Selected(*candidate));
      }
      return {Action::kNothing};
    }
    case Key::kEnter:
      // The window has no default button: Enter presses only the focused
      // button, and a memo starts a new line with it.
      if (focus != nullptr && focus->kind == Kind::kButton) return {Action::kPress};
      if (focus != nullptr && focus->kind == Kind::kMemo) return {Action::kPassOn};
      return {Action::kNothing};
    case Key::kEscape:
      return {Action::kNothing};  // and no cancel button
  }
  return {Action::kPassOn};
}

Selection Select(const WindowState& state, const Component& button) {
  Selection selection;
  if (button.kind != Kind::kRadioButton || state.Selected(button)) return selection;
  selection.changed = true;
  for (const Component* other : RadioGroupOf(button)) {
    if (other != &button) selection.cleared.push_back(other);
  }
  return selection;
}

std::span<const PanelShown> AuthorKindPanels(std::string_view button) {
  if (button == "rind") return kIndividual;
  if (button == "rcol") return kCollective;
  return {};
}

WindowState AfterSelecting(WindowState state, const Component& button) {
  const Selection selection = Select(state, button);
  if (!selection.changed) return state;
  for (const Component* other : selection.cleared) state.selected[IndexOf(*other)] = false;
  state.selected[IndexOf(button)] = true;
  for (const PanelShown& panel : AuthorKindPanels(button.name)) {
    state.SetShown(panel.panel, panel.shown);
  }
  return state;
}

}  // namespace rules
