#include "qt/dialog_keys.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

constexpr const char* kTabOrder = "tabOrder";

Qt::FocusPolicy PolicyFor(bool selected) {
  // A click still focuses an unselected button (and selects it).
  return selected ? Qt::StrongFocus : Qt::ClickFocus;
}

}  // namespace

void DialogKeys::Attach(QWidget* widget) { widget->installEventFilter(this); }

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & Qt::AltModifier) return false;
  bool forward;
  switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      forward = false;
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      forward = true;
      break;
    default:
      return false;
  }
  QWidget* target = NextInContainer(static_cast<QWidget*>(watched), forward);
  if (target != nullptr) {
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (auto* radio = qobject_cast<QRadioButton*>(target); radio && !radio->isChecked()) {
      radio->setChecked(true);
    }
  }
  return true;
}

void TabStopWhileSelected(QRadioButton* button) {
  button->setFocusPolicy(PolicyFor(button->isChecked()));
  QObject::connect(button, &QRadioButton::toggled, button,
                   [button](bool selected) { button->setFocusPolicy(PolicyFor(selected)); });
}

QWidget* NextInContainer(QWidget* from, bool forward) {
  QWidget* container = from->parentWidget();
  if (container == nullptr) return nullptr;
  std::vector<std::pair<int, QWidget*>> controls;
  for (QObject* child : container->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr) continue;
    const QVariant order = widget->property(kTabOrder);
    if (order.isValid()) controls.emplace_back(order.toInt(), widget);
  }
  std::sort(controls.begin(), controls.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto at = std::find_if(controls.begin(), controls.end(),
                               [from](const auto& control) { return control.second == from; });
  if (at == controls.end()) return nullptr;
  const auto count = static_cast<std::ptrdiff_t>(controls.size());
  std::ptrdiff_t index = at - controls.begin();
  for (std::ptrdiff_t step = 1; step < count; ++step) {
    index = (index + (forward ? 1 : count - 1)) % count;
    QWidget* candidate = controls[static_cast<std::size_t>(index)].second;
    if (candidate->isVisibleTo(container->window()) && candidate->isEnabled()) return candidate;
  }
  return nullptr;
}
