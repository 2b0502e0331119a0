#include "qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace {

QList<QRadioButton*> RadioButtonsOf(const QWidget* container) {
  return container->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
}

// The heading that names a radio group: the label beside it that shows the
// group's name.
QLabel* HeadingOf(const QGroupBox* group) {
  const QString name = group->accessibleName();
  for (QLabel* label : group->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (label->text() == name) return label;
  }
  return nullptr;
}

constexpr QAccessible::Relation kLabelledBy = QAccessible::Label;

// The toolkit reads a bare frame as a window's border, which screen readers
// take for a window of its own; the author panels are groups in the window.
class PanelAccessible final : public QAccessibleWidget {
 public:
  explicit PanelAccessible(QWidget* panel) : QAccessibleWidget(panel, QAccessible::Grouping) {}
};

// The hidden group box behind a set of radio buttons stands for the set:
// it holds the buttons and bears the heading's name. It shows nothing, so it
// is shown to assistive technology as its container is.
class RadioSetAccessible final : public QAccessibleWidget {
 public:
  explicit RadioSetAccessible(QGroupBox* group) : QAccessibleWidget(group, QAccessible::Grouping) {}

  QAccessible::State state() const override {
    QAccessible::State state;
    const QWidget* container = widget()->parentWidget();
    state.invisible = !container->isVisible();
    state.offscreen = state.invisible;
    return state;
  }

  QRect rect() const override {
    const QWidget* container = widget()->parentWidget();
    if (!container->isVisible()) return {};
    return {container->mapToGlobal(widget()->pos()), widget()->size()};
  }

  int childCount() const override { return static_cast<int>(Buttons().size()); }

  QAccessibleInterface* child(int index) const override {
    const QList<QRadioButton*> buttons = Buttons();
    if (index < 0 || index >= buttons.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(buttons[index]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    return static_cast<int>(Buttons().indexOf(qobject_cast<QRadioButton*>(child->object())));
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i) {
      QAccessibleInterface* button = child(i);
      if (button->rect().contains(x, y)) return button;
    }
    return nullptr;
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> result;
    if (match & kLabelledBy) {
      if (QLabel* heading = HeadingOf(static_cast<QGroupBox*>(widget()))) {
        result.append({QAccessible::queryAccessibleInterface(heading), kLabelledBy});
      }
    }
    return result;
  }

 private:
  QList<QRadioButton*> Buttons() const { return RadioButtonsOf(widget()->parentWidget()); }
};

// A radio button of a named set: its parent is the set, and it is labelled by
// the set's heading, which is how screen readers learn the group to announce.
class RadioButtonAccessible final : public QAccessibleWidget {
 public:
  RadioButtonAccessible(QRadioButton* button, QGroupBox* group)
      : QAccessibleWidget(button, QAccessible::RadioButton), group_(group) {}

  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(group_);
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      QString caption = Button()->text();
      caption.remove(u'&');
      return caption;
    }
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = Button()->isChecked();
    return state;
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> result =
        QAccessibleWidget::relations(match);
    if (match & kLabelledBy) {
      if (QLabel* heading = HeadingOf(group_)) {
        result.append({QAccessible::queryAccessibleInterface(heading), kLabelledBy});
      }
    }
    return result;
  }

  QStringList actionNames() const override {
    return QStringList{QAccessibleActionInterface::pressAction()} +
           QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    // Pressing a radio button selects it, as a click does; it never clears it.
    if (action == QAccessibleActionInterface::pressAction() ||
        action == QAccessibleActionInterface::toggleAction()) {
      if (!Button()->isChecked()) Button()->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QRadioButton* Button() const { return static_cast<QRadioButton*>(widget()); }
  QGroupBox* group_;
};

// A container of a named radio set: the buttons are children of the set for
// assistive technology, so they are not the container's own.
class RadioSetContainerAccessible final : public QAccessibleWidget {
 public:
  explicit RadioSetContainerAccessible(QWidget* container) : QAccessibleWidget(container) {}

  int childCount() const override { return static_cast<int>(Children().size()); }

  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> children = Children();
    if (index < 0 || index >= children.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(children[index]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || !child->object()->isWidgetType()) return -1;
    return static_cast<int>(Children().indexOf(static_cast<QWidget*>(child->object())));
  }

 private:
  QList<QWidget*> Children() const {
    QList<QWidget*> children;
    for (QObject* object : widget()->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      if (child == nullptr || child->isWindow() || qobject_cast<QRadioButton*>(child)) continue;
      children.append(child);
    }
    return children;
  }
};

// The note of a refused character: a screen reader says it as soon as it
// shows, wherever the focus is.
class NoteAccessible final : public QAccessibleWidget {
 public:
  explicit NoteAccessible(QWidget* note) : QAccessibleWidget(note, QAccessible::Notification) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
    return QAccessibleWidget::text(kind);
  }
};

// The main window is a plain widget, which the toolkit shows as a filler;
// screen readers announce a window by its frame and the frame's title.
class MainWindowAccessible final : public QAccessibleWidget {
 public:
  explicit MainWindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

QAccessibleInterface* WindowInterfaces(const QString& class_name, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (class_name == QLatin1String("TForm1") && widget->isWindow()) {
    return new MainWindowAccessible(widget);
  }
  if (class_name == QLatin1String("QFrame")) return new PanelAccessible(widget);
  if (class_name == QLatin1String("InputNote")) return new NoteAccessible(widget);
  if (class_name == QLatin1String("QRadioButton") && widget->parentWidget() != nullptr) {
    if (QGroupBox* group = RadioSetOf(widget->parentWidget())) {
      return new RadioButtonAccessible(static_cast<QRadioButton*>(widget), group);
    }
    return nullptr;
  }
  if (class_name == QLatin1String("QGroupBox") && widget->parentWidget() != nullptr &&
      RadioSetOf(widget->parentWidget()) == widget) {
    return new RadioSetAccessible(static_cast<QGroupBox*>(widget));
  }
  if (class_name == QLatin1String("QWidget") && RadioSetOf(widget) != nullptr) {
    return new RadioSetContainerAccessible(widget);
  }
  return nullptr;
}

}  // namespace

QGroupBox* RadioSetOf(const QWidget* container) {
  if (RadioButtonsOf(container).isEmpty()) return nullptr;
  for (QGroupBox* group : container->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
    if (!group->accessibleName().isEmpty() && RadioButtonsOf(group).isEmpty()) return group;
  }
  return nullptr;
}

namespace {

// The toolkit's accessible tab tells its tab's tool tip as its description,
// and the window shows no hints: the tip is there for assistive technology
// and never shows.
class NoHints final : public QObject {
 public:
  explicit NoHints(QObject* parent) : QObject(parent) {}

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    return event->type() == QEvent::ToolTip;
  }
};

}  // namespace

void HideTabHints(QTabWidget* pages) {
  pages->tabBar()->installEventFilter(new NoHints(pages->tabBar()));
}

void InstallAccessibleInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(WindowInterfaces);
    return true;
  }();
  (void)installed;
}
