// The keyboard rules of the window's controls, as users of the original
// program know them. A control's place in its container's order is its
// "tabOrder" property, and nothing else: the arrow keys and Tab both follow it.
#ifndef QT_DIALOG_KEYS_H_
#define QT_DIALOG_KEYS_H_

#include <QObject>
#include <vector>

class QWidget;

/// On a radio button, the check box or the save button that has the focus
/// itself, the arrow keys move the focus to the previous or next control of
/// the same container in that container's order, cyclically and passing
/// over panels; a radio button reached so is selected.
class DialogKeys final : public QObject {
 public:
  using QObject::QObject;
  /// Lets |widget| move on with the arrow keys.
  void Attach(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

/// Keeps the arrow keys in an edit box (or the row of tabs): whatever it does
/// with them, they go no further to its containers.
class BoxKeys final : public QObject {
 public:
  using QObject::QObject;
  /// Keeps the arrow keys in |box|.
  void Attach(QWidget* box);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

/// The direct children of |container| that have a place in its order, in
/// that order.
std::vector<QWidget*> ContainerOrder(const QWidget* container);

/// The window's tab order below |root|: its ordered children, each followed
/// at once by its own (a page control by its pages' in page order).
std::vector<QWidget*> FocusWalk(const QWidget* root);

/// Makes Tab and Shift+Tab follow FocusWalk(root).
void SetFocusChain(const QWidget* root);

/// The radio buttons among the children of |container| form one group: the
/// selected one is its only tab stop, and while none is selected the first
/// in the container's order is, so that the keyboard can reach the group.
void KeepRadioTabStops(QWidget* container);

/// The control that an arrow key leads to from |from|, or nullptr.
QWidget* NextInContainer(QWidget* from, bool forward);

#endif  // QT_DIALOG_KEYS_H_
