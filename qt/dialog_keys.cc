#include "qt/dialog_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <string_view>

#include "window/form_description.h"

namespace {

bool IsPanel(const QWidget* control) {
  const QByteArray name = control->objectName().toLatin1();
  const form::Component* c = form::Find(std::string_view(name.constData(), name.size()));
  return c != nullptr && c->kind == form::Kind::kPanel;
}

constexpr const char* kTabOrder = "tabOrder";

bool IsArrow(const QKeyEvent* key) {
  switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      return true;
    default:
      return false;
  }
}

void Walk(const QWidget* container, std::vector<QWidget*>& walk) {
  if (const auto* pages = qobject_cast<const QTabWidget*>(container)) {
    for (int i = 0; i < pages->count(); ++i) Walk(pages->widget(i), walk);
    return;
  }
  for (QWidget* control : ContainerOrder(container)) {
    walk.push_back(control);
    Walk(control, walk);
  }
}

void UpdateRadioTabStops(const QWidget* container) {
  std::vector<QRadioButton*> group;
  for (QWidget* control : ContainerOrder(container)) {
    if (auto* radio = qobject_cast<QRadioButton*>(control)) group.push_back(radio);
  }
  const bool any_selected = std::any_of(
      group.begin(), group.end(), [](const QRadioButton* radio) { return radio->isChecked(); });
  for (QRadioButton* radio : group) {
    const bool stop = any_selected ? radio->isChecked() : radio == group.front();
    // A click still focuses a button that is no tab stop (and selects it).
    radio->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

}  // namespace

void DialogKeys::Attach(QWidget* widget) { widget->installEventFilter(this); }

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if ((key->modifiers() & Qt::AltModifier) || !IsArrow(key)) return false;
  // A key that a child left unused passes through its containers on its way
  // up; only the control that has the focus itself moves on.
  auto* from = static_cast<QWidget*>(watched);
  if (QApplication::focusWidget() != from) return false;
  const bool forward = key->key() == Qt::Key_Right || key->key() == Qt::Key_Down;
  if (QWidget* target = NextInContainer(from, forward)) {
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (auto* radio = qobject_cast<QRadioButton*>(target); radio && !radio->isChecked()) {
      radio->setChecked(true);
    }
  }
  return true;
}

void BoxKeys::Attach(QWidget* box) { box->installEventFilter(this); }

bool BoxKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !IsArrow(static_cast<QKeyEvent*>(event))) return false;
  // A single-line box leaves Up and Down unused, and they would go on to the
  // containers: a panel would move the focus and switch the author kind,
  // the scrolled window would scroll. The box handles the key, and there it
  // ends.
  watched->event(event);
  event->accept();
  return true;
}

std::vector<QWidget*> ContainerOrder(const QWidget* container) {
  std::vector<std::pair<int, QWidget*>> places;
  for (QObject* child : container->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    // The order is a dynamic property. Asked for by name, a property is first
    // looked for among all that the class declares, name by name; most
    // children (the parts of a memo or of the page control) have no order
    // and are passed over without that search.
    if (widget == nullptr || !widget->dynamicPropertyNames().contains(kTabOrder)) continue;
    places.emplace_back(widget->property(kTabOrder).toInt(), widget);
  }
  std::stable_sort(places.begin(), places.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<QWidget*> controls;
  controls.reserve(places.size());
  for (const auto& place : places) controls.push_back(place.second);
  return controls;
}

std::vector<QWidget*> FocusWalk(const QWidget* root) {
  std::vector<QWidget*> walk;
  Walk(root, walk);
  return walk;
}

void SetFocusChain(const QWidget* root) {
  // A control whose focus goes to a part of it (the page control to its row
  // of tabs) is chained by that part: given the whole, Qt would put the next
  // control after the whole's last descendant, past every page.
  std::vector<QWidget*> chain = FocusWalk(root);
  for (QWidget*& control : chain) {
    if (QWidget* part = control->focusProxy()) control = part;
  }
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void KeepRadioTabStops(QWidget* container) {
  UpdateRadioTabStops(container);
  for (QWidget* control : ContainerOrder(container)) {
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
      QObject::connect(radio, &QRadioButton::toggled, container,
                       [container] { UpdateRadioTabStops(container); });
    }
  }
}

QWidget* NextInContainer(QWidget* from, bool forward) {
  QWidget* container = from->parentWidget();
  if (container == nullptr) return nullptr;
  const std::vector<QWidget*> controls = ContainerOrder(container);
  const auto at = std::find(controls.begin(), controls.end(), from);
  if (at == controls.end()) return nullptr;
  const auto count = static_cast<std::ptrdiff_t>(controls.size());
  std::ptrdiff_t index = at - controls.begin();
  for (std::ptrdiff_t step = 1; step < count; ++step) {
    index = (index + (forward ? 1 : count - 1)) % count;
    QWidget* candidate = controls[static_cast<std::size_t>(index)];
    // A panel only groups controls: focused, it would take typing that goes
    // nowhere, so an arrow passes over it as the Windows window's does, and
    // Down on the last author-kind button comes round to the first.
    if (IsPanel(candidate)) continue;
    if (candidate->isVisibleTo(container->window()) && candidate->isEnabled()) return candidate;
  }
  return nullptr;
}
