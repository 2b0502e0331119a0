// The window's keys. Windows' dialog manager walks the controls in z-order,
// which here is the order of drawing, not the description's tab order; and
// it moves the arrows only within a group. So the window walks its tab order
// itself, as its users know it.
#include <algorithm>

#include "win32/application.h"
#include "win32/tform1.h"

using form::Kind;

namespace {

bool Takes(Kind kind) {
  return kind == Kind::kEdit || kind == Kind::kMemo || kind == Kind::kRadioButton ||
         kind == Kind::kCheckBox || kind == Kind::kButton || kind == Kind::kPageControl;
}

bool Pressed(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

}  // namespace

std::vector<const TForm1::Built*> TForm1::ChildrenInTabOrder(std::string_view container) const {
  std::vector<const Built*> children;
  for (const Built& control : controls_) {
    const form::Component& c = *control.description;
    if (c.container != container) continue;
    // The pages stand in their page control's order, which is theirs.
    if (c.tab_order >= 0 || c.kind == Kind::kPage) children.push_back(&control);
  }
  std::stable_sort(children.begin(), children.end(), [](const Built* a, const Built* b) {
    if (a->description->kind == Kind::kPage) return false;
    return a->description->tab_order < b->description->tab_order;
  });
  return children;
}

std::vector<HWND> TForm1::TabWalk() const {
  std::vector<HWND> walk;
  const auto visit = [&](auto&& self, std::string_view container) -> void {
    for (const Built* child : ChildrenInTabOrder(container)) {
      const form::Component& c = *child->description;
      if (Takes(c.kind)) walk.push_back(child->window);
      if (c.kind == Kind::kPageControl || c.kind == Kind::kPage || c.kind == Kind::kPanel) {
        self(self, c.name);
      }
    }
  };
  visit(visit, form::Window().name);
  return walk;
}

bool TForm1::IsTabStop(HWND control) const {
  const form::Component* c = ComponentOf(control);
  if (c == nullptr || !Takes(c->kind)) return false;
  if (!::IsWindowVisible(control) || !::IsWindowEnabled(control)) return false;
  if (c->kind != Kind::kRadioButton) return true;
  if (::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) return true;
  // While none of its group is selected, the group's first button is the tab
  // stop, so that the keyboard can reach the group at all.
  for (const Built* sibling : ChildrenInTabOrder(c->container)) {
    if (sibling->description->kind != Kind::kRadioButton) continue;
    if (::SendMessageW(sibling->window, BM_GETCHECK, 0, 0) == BST_CHECKED) return false;
  }
  for (const Built* sibling : ChildrenInTabOrder(c->container)) {
    if (sibling->description->kind == Kind::kRadioButton) return sibling->window == control;
  }
  return false;
}

void TForm1::MoveFocus(bool forward) {
  const std::vector<HWND> walk = TabWalk();
  if (walk.empty()) return;
  const HWND focus = ::GetFocus();
  const auto at = std::find(walk.begin(), walk.end(), focus);
  const auto count = static_cast<std::ptrdiff_t>(walk.size());
  // From outside the walk, Tab starts at its beginning and Shift+Tab at its end.
  std::ptrdiff_t index = at == walk.end() ? (forward ? -1 : count) : at - walk.begin();
  for (std::ptrdiff_t step = 0; step < count; ++step) {
    index = (index + (forward ? 1 : -1) + count) % count;
    const HWND candidate = walk[static_cast<std::size_t>(index)];
    if (IsTabStop(candidate)) {
      focusing_by_tab_ = true;
      ::SetFocus(candidate);
      focusing_by_tab_ = false;
      // An edit box entered by Tab has its text selected, as in a dialog.
      const form::Component* c = ComponentOf(candidate);
      if (c->kind == Kind::kEdit) ::SendMessageW(candidate, EM_SETSEL, 0, -1);
      return;
    }
  }
}

HWND TForm1::NextInContainer(HWND from, bool forward) const {
  const form::Component* c = ComponentOf(from);
  if (c == nullptr) return nullptr;
  const std::vector<const Built*> siblings = ChildrenInTabOrder(c->container);
  const auto at = std::find_if(siblings.begin(), siblings.end(),
                               [from](const Built* s) { return s->window == from; });
  if (at == siblings.end()) return nullptr;
  const auto count = static_cast<std::ptrdiff_t>(siblings.size());
  std::ptrdiff_t index = at - siblings.begin();
  for (std::ptrdiff_t step = 1; step < count; ++step) {
    index = (index + (forward ? 1 : count - 1)) % count;
    const Built* candidate = siblings[static_cast<std::size_t>(index)];
    // Panels and pages never take the focus; hidden controls cannot.
    if (!Takes(candidate->description->kind)) continue;
    if (::IsWindowVisible(candidate->window) && ::IsWindowEnabled(candidate->window)) {
      return candidate->window;
    }
  }
  return nullptr;
}

bool TForm1::HandleDialogKey(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  if (message.hwnd != window_.get() && !::IsChild(window_.get(), message.hwnd)) return false;
  const HWND focus = ::GetFocus();
  const form::Component* focused = ComponentOf(focus);
  const HWND pages = Control("PageControl1");
  switch (message.wParam) {
    case VK_TAB: {
      const bool back = Pressed(VK_SHIFT);
      if (Pressed(VK_CONTROL)) {
        // Ctrl+Tab changes the page while the focus is on the page control
        // or in its shown page, and does nothing elsewhere.
        if (focus == pages || ::IsChild(pages, focus)) {
          const auto count = static_cast<int>(::SendMessageW(pages, TCM_GETITEMCOUNT, 0, 0));
          ShowPage((ShownPage() + (back ? count - 1 : 1)) % count);
        }
        return true;
      }
      MoveFocus(!back);
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (focused == nullptr ||
          !(focused->kind == Kind::kRadioButton || focused->kind == Kind::kCheckBox ||
            focused->kind == Kind::kButton)) {
        return false;  // edit boxes, memos and the page control use them
      }
      const bool forward = message.wParam == VK_RIGHT || message.wParam == VK_DOWN;
      if (const HWND target = NextInContainer(focus, forward)) {
        ::SetFocus(target);
        SelectRadioButton(target);
      }
      return true;
    }
    case VK_RETURN:
      if (focused != nullptr && focused->kind == Kind::kButton) {
        ::SendMessageW(::GetParent(focus), WM_COMMAND,
                       MAKEWPARAM(::GetDlgCtrlID(focus), BN_CLICKED),
                       reinterpret_cast<LPARAM>(focus));
        return true;
      }
      // A memo starts a new line; nowhere else does Enter press a button.
      return focused == nullptr || focused->kind != Kind::kMemo;
    case VK_ESCAPE:
      return true;  // the window has no cancel button
    default:
      return false;
  }
}
