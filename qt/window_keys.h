// The Qt window's keys and selection controls routed into the window's rules
// (window/window_rules.h): the widgets are read into the rules' state, and
// the answer is applied with the toolkit's own calls.
#ifndef QT_WINDOW_KEYS_H_
#define QT_WINDOW_KEYS_H_

#include <QObject>
#include <vector>

#include "window/form_description.h"
#include "window/window_rules.h"

class QTabWidget;
class QWidget;

/// The window's widgets, one for each component of the description, found
/// by their names under the window's client area when first asked for.
class FormControls {
 public:
  explicit FormControls(QWidget* client_area) : client_area_(client_area) {}

  /// The widget of |c|.
  QWidget* Widget(const form::Component& c) const;
  /// The component that |widget| is, or is a part of (the row of tabs of
  /// the page control), that can take the focus; nullptr for any other.
  const form::Component* ComponentOf(const QWidget* widget) const;
  /// What the widgets show and hold now.
  rules::WindowState State() const;
  /// Selects radio button |button| as the rules say, |before| being what
  /// the widgets held before the user's click or key: the others of its
  /// container cleared, and a selected one kept selected.
  void Select(const form::Component& button, const rules::WindowState& before) const;

 private:
  // Finds the widgets, at the first question rather than at start-up.
  const std::vector<QWidget*>& Widgets() const;

  QWidget* client_area_;
  mutable std::vector<QWidget*> widgets_;
};

/// Gives the keys whose meaning the window decides (Tab, Shift+Tab,
/// Ctrl+Tab, the arrows, Enter, Escape) to the rules, whichever control of
/// |window| has the focus, and does what they answer.
class WindowKeys final : public QObject {
 public:
  WindowKeys(const FormControls& controls, QWidget* window);
  ~WindowKeys() override;
  /// Moves the focus on from the focused control as Tab (|next|) or
  /// Shift+Tab does; false when nothing can take it.
  bool MoveFocus(bool next);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply(const rules::KeyAnswer& answer, bool backwards);
  const FormControls& controls_;
  QWidget* window_;
};

#endif  // QT_WINDOW_KEYS_H_
