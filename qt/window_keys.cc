#include "qt/window_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <optional>
#include <stdexcept>
#include <string>

#include "qt/edit_box.h"

namespace {

struct RuleKey {
  rules::Key key;
  bool shift;
  bool control;
};

std::optional<RuleKey> RuleKeyOf(const QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
  const bool control = (modifiers & Qt::ControlModifier) != 0;
  switch (event->key()) {
    case Qt::Key_Tab:
      return RuleKey{rules::Key::kTab, shift, control};
    case Qt::Key_Backtab:
      return RuleKey{rules::Key::kTab, true, control};
    case Qt::Key_Left:
      return RuleKey{rules::Key::kLeft, shift, control};
    case Qt::Key_Up:
      return RuleKey{rules::Key::kUp, shift, control};
    case Qt::Key_Right:
      return RuleKey{rules::Key::kRight, shift, control};
    case Qt::Key_Down:
      return RuleKey{rules::Key::kDown, shift, control};
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return RuleKey{rules::Key::kEnter, shift, control};
    case Qt::Key_Escape:
      return RuleKey{rules::Key::kEscape, shift, control};
    case Qt::Key_PageUp:
      return RuleKey{rules::Key::kPageUp, shift, control};
    case Qt::Key_PageDown:
      return RuleKey{rules::Key::kPageDown, shift, control};
    default:
      return std::nullopt;
  }
}

bool IsArrow(rules::Key key) {
  return key == rules::Key::kLeft || key == rules::Key::kUp || key == rules::Key::kRight ||
         key == rules::Key::kDown;
}

}  // namespace

const std::vector<QWidget*>& FormControls::Widgets() const {
  if (!widgets_.empty()) return widgets_;
  // One walk over the window's widgets, not a search of the whole tree for
  // each of the description's names.
  const auto components = form::Components();
  std::vector<QWidget*> found(components.size(), nullptr);
  for (QWidget* widget : client_area_->findChildren<QWidget*>()) {
    const QByteArray name = widget->objectName().toLatin1();
    if (name.isEmpty() || name.startsWith("qt_")) continue;  // parts of a control
    if (const form::Component* c = form::Find(std::string_view(name.constData(), name.size()))) {
      found[rules::IndexOf(*c)] = widget;
    }
  }
  for (const form::Component& c : components) {
    if (found[rules::IndexOf(c)] == nullptr) {
      throw std::runtime_error("The window has no control " + std::string(c.name));
    }
  }
  widgets_ = std::move(found);
  return widgets_;
}

QWidget* FormControls::Widget(const form::Component& c) const {
  return Widgets()[rules::IndexOf(c)];
}

const form::Component* FormControls::ComponentOf(const QWidget* widget) const {
  const auto components = form::Components();
  // A control's focus may sit in a part of it, such as the page control's
  // row of tabs: the nearest control that takes the focus is the one.
  const std::vector<QWidget*>& widgets = Widgets();
  for (; widget != nullptr; widget = widget->parentWidget()) {
    for (std::size_t i = 0; i < widgets.size(); ++i) {
      if (widgets[i] == widget) {
        return rules::TakesFocus(components[i].kind) ? &components[i] : nullptr;
      }
    }
  }
  return nullptr;
}

rules::WindowState FormControls::State() const {
  rules::WindowState state;
  state.shown_page =
      static_cast<const QTabWidget*>(Widget(*form::Find("PageControl1")))->currentIndex();
  const auto components = form::Components();
  const std::vector<QWidget*>& widgets = Widgets();
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    state.shown[i] = !widgets[i]->isHidden();
    if (components[i].kind == form::Kind::kRadioButton ||
        components[i].kind == form::Kind::kCheckBox) {
      state.selected[i] = static_cast<const QAbstractButton*>(widgets[i])->isChecked();
    }
  }
  return state;
}

void FormControls::Select(const form::Component& button, const rules::WindowState& before) const {
  auto* selected = static_cast<QAbstractButton*>(Widget(button));
  const rules::Selection selection = rules::Select(before, button);
  if (!selection.changed) {
    // A click on the selected button would clear it; it stays, and no
    // click event fires again.
    const QSignalBlocker quiet(selected);
    selected->setChecked(true);
    return;
  }
  for (const form::Component* other : selection.cleared) {
    static_cast<QAbstractButton*>(Widget(*other))->setChecked(false);
  }
  selected->setChecked(true);
}

WindowKeys::WindowKeys(const FormControls& controls, QWidget* window)
    : QObject(window), controls_(controls), window_(window) {
  // One filter for the whole window, rather than one on each of its
  // controls to attach at start-up.
  qApp->installEventFilter(this);
}

WindowKeys::~WindowKeys() { qApp->removeEventFilter(this); }

bool WindowKeys::MoveFocus(bool next) {
  const rules::KeyAnswer answer =
      rules::AnswerKey(controls_.State(), controls_.ComponentOf(QApplication::focusWidget()),
                       rules::Key::kTab, !next, false);
  if (answer.action != rules::KeyAnswer::Action::kFocus) return false;
  Apply(answer, !next);
  return true;
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key_event = static_cast<QKeyEvent*>(event);
  const std::optional<RuleKey> key = RuleKeyOf(key_event);
  // A key that a child left unused passes through its containers on its
  // way up; the rules answer it once, for the control of this window that
  // has the focus (a message box's keys are its own).
  QWidget* focus = QApplication::focusWidget();
  if (!key || watched != focus || focus->window() != window_) return false;
  const rules::KeyAnswer answer =
      rules::AnswerKey(controls_.State(), controls_.ComponentOf(QApplication::focusWidget()),
                       key->key, key->shift, key->control);
  if (answer.action == rules::KeyAnswer::Action::kPassOn) {
    if (!IsArrow(key->key)) return false;
    // A single-line box leaves Up and Down unused, and they would go on to
    // the containers: the scrolled window would scroll. The control uses
    // the key, and there it ends.
    watched->event(event);
    event->accept();
    return true;
  }
  Apply(answer, key->shift);
  event->accept();
  return true;
}

void WindowKeys::Apply(const rules::KeyAnswer& answer, bool backwards) {
  using Action = rules::KeyAnswer::Action;
  switch (answer.action) {
    case Action::kFocus: {
      QWidget* target = controls_.Widget(*answer.target);
      target->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
      if (answer.select_text) static_cast<EditBox*>(target)->selectAll();
      if (answer.select) controls_.Select(*answer.target, controls_.State());
      break;
    }
    case Action::kShowPage: {
      auto* pages = qobject_cast<QTabWidget*>(controls_.Widget(*form::Find("PageControl1")));
      pages->setCurrentIndex(answer.page);
      if (answer.target != nullptr) {
        QWidget* target = controls_.Widget(*answer.target);
        target->setFocus(Qt::TabFocusReason);
        if (answer.select_text) static_cast<EditBox*>(target)->selectAll();
      }
      break;
    }
    case Action::kPress:
      if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget())) {
        button->click();
      }
      break;
    case Action::kPassOn:
    case Action::kNothing:
      break;
  }
}
