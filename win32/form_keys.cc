// The window's keys and radio buttons, through the window's rules. Windows'
// dialog manager walks the controls in z-order, which here is the order of
// drawing, not the description's tab order, and moves the arrows only within
// a group; so the window asks its rules and does what they answer.
#include "win32/application.h"
#include "win32/tform1.h"
#include "window/window_rules.h"

using form::Kind;

namespace {

bool Pressed(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

bool RuleKeyOf(WPARAM key, rules::Key& rule) {
  switch (key) {
    case VK_TAB:
      rule = rules::Key::kTab;
      return true;
    case VK_LEFT:
      rule = rules::Key::kLeft;
      return true;
    case VK_UP:
      rule = rules::Key::kUp;
      return true;
    case VK_RIGHT:
      rule = rules::Key::kRight;
      return true;
    case VK_DOWN:
      rule = rules::Key::kDown;
      return true;
    case VK_RETURN:
      rule = rules::Key::kEnter;
      return true;
    case VK_ESCAPE:
      rule = rules::Key::kEscape;
      return true;
    case VK_PRIOR:
      rule = rules::Key::kPageUp;
      return true;
    case VK_NEXT:
      rule = rules::Key::kPageDown;
      return true;
    default:
      return false;
  }
}

}  // namespace

rules::WindowState TForm1::State() const {
  rules::WindowState state;
  state.shown_page = ShownPage();
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const Built& control = controls_[i];
    // A control's own flag: IsWindowVisible would answer for its containers too.
    state.shown[i] = (::GetWindowLongPtrW(control.window, GWL_STYLE) & WS_VISIBLE) != 0;
    const Kind kind = control.description->kind;
    if (kind == Kind::kRadioButton || kind == Kind::kCheckBox) {
      state.selected[i] = ::SendMessageW(control.window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
  }
  return state;
}

void TForm1::FocusControl(const form::Component& c, bool select_text) {
  const HWND control = Control(c.name);
  // Windows clicks a radio button that the keyboard focuses; whether it is
  // selected is the rules' to say.
  focusing_ = true;
  ::SetFocus(control);
  focusing_ = false;
  if (select_text) ::SendMessageW(control, EM_SETSEL, 0, -1);
}

bool TForm1::HandleDialogKey(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  if (message.hwnd != window_.get() && !::IsChild(window_.get(), message.hwnd)) return false;
  rules::Key key;
  if (!RuleKeyOf(message.wParam, key) || Pressed(VK_MENU)) return false;
  const HWND focus = ::GetFocus();
  const form::Component* focused = ComponentOf(focus);
  if (focused != nullptr && !rules::TakesFocus(focused->kind)) focused = nullptr;
  // One reading of the controls answers the key and whatever it selects.
  const rules::WindowState state = State();
  const rules::KeyAnswer answer =
      rules::AnswerKey(state, focused, key, Pressed(VK_SHIFT), Pressed(VK_CONTROL));
  using Action = rules::KeyAnswer::Action;
  switch (answer.action) {
    case Action::kPassOn:
      return false;
    case Action::kNothing:
      return true;
    case Action::kFocus:
      FocusControl(*answer.target, answer.select_text);
      if (answer.select) SelectRadioButton(Control(answer.target->name), state);
      return true;
    case Action::kShowPage:
      ShowPage(answer.page);
      if (answer.target != nullptr) FocusControl(*answer.target, answer.select_text);
      return true;
    case Action::kPress:
      // Pressed as a click presses it, so that whatever the focused control
      // is, it does what a click would: a button reports it, a check box
      // changes. Told to its parent alone, a press would reach the save and
      // never a check box, and a rule pressing the wrong control would go
      // unseen here.
      ::SendMessageW(focus, BM_CLICK, 0, 0);
      return true;
  }
  return false;
}

void TForm1::SelectRadioButton(HWND button, const rules::WindowState& state) {
  const form::Component* selected = ComponentOf(button);
  if (selected == nullptr) return;
  const rules::Selection selection = rules::Select(state, *selected);
  if (!selection.changed) return;
  ::SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
  for (const form::Component* other : selection.cleared) {
    ::SendMessageW(Control(other->name), BM_SETCHECK, BST_UNCHECKED, 0);
  }
  UpdateRadioTabStops(rules::AfterSelecting(state, *selected));
  if (selected->name == "rind") App()->Dispatch([this, button] { rindClick(button); });
  if (selected->name == "rcol") App()->Dispatch([this, button] { rcolClick(button); });
}

void TForm1::UpdateRadioTabStops(const rules::WindowState& state) {
  // The group's tab stop carries the style, for the platform's own
  // navigation and for assistive tools that read it.
  for (const Built& control : controls_) {
    if (control.description->kind != Kind::kRadioButton) continue;
    LONG_PTR style = ::GetWindowLongPtrW(control.window, GWL_STYLE);
    style = rules::StopsTab(state, *control.description) ? style | WS_TABSTOP
                                                         : style & ~LONG_PTR{WS_TABSTOP};
    ::SetWindowLongPtrW(control.window, GWL_STYLE, style);
  }
}
