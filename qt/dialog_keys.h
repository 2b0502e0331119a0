// The keyboard rules of the window's buttons, as users of the original
// program know them.
#ifndef QT_DIALOG_KEYS_H_
#define QT_DIALOG_KEYS_H_

#include <QObject>

class QRadioButton;
class QWidget;

/// On a radio button, the check box, the save button or a panel, the arrow
/// keys move the focus to the previous or next control of the same container
/// in that container's tab order, cyclically; a radio button reached so is
/// selected. The tab order of a control is its "tabOrder" property.
class DialogKeys final : public QObject {
 public:
  using QObject::QObject;
  /// Lets |widget| move on with the arrow keys.
  void Attach(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

/// A radio button is a tab stop only while it is selected.
void TabStopWhileSelected(QRadioButton* button);

/// The control that an arrow key leads to from |from|, or nullptr.
QWidget* NextInContainer(QWidget* from, bool forward);

#endif  // QT_DIALOG_KEYS_H_
