// What the boxes take, as the window's input policy says
// (window/input_policy.h), and the note that tells the user what it changed.
#ifndef QT_TEXT_INPUT_H_
#define QT_TEXT_INPUT_H_

#include <QLabel>
#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <string>
#include <string_view>

#include "window/input_policy.h"

class QWidget;

/// The policy's view of a QString.
std::u16string_view View(const QString& text);

/// Whether a box of kind |box| takes |text| as it is, however it came.
bool TakenAsItIs(const QString& text, input::Box box);

/// What the policy takes of |text| arriving by |arrival| into a box of kind
/// |box|, where |before| is the character in front of the selection's start
/// (null at the box's start) and |selection| says whether there is one.
input::Entry Admit(const QString& text, input::Arrival arrival, input::Box box, QChar before,
                   bool selection);

/// The note under a box that says what the box changed, left out or
/// refused of what came into it. It stays while the focus stays in that box
/// and until the box's text changes again; screen readers hear it whole as a
/// notification.
class InputNote final : public QLabel {
  Q_OBJECT

 public:
  /// Shows |text| at |at| (in |box|'s coordinates), within the window.
  static void Show(QWidget* box, QPoint at, const QString& text);
  /// The note on the screen, or nullptr.
  static InputNote* Shown();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  InputNote();
  void Place(QPoint at);

 private slots:
  void Go();

 private:
  QPointer<QWidget> box_;
  QMetaObject::Connection changed_;
};

/// Tells the user what |box| made of a text, once the box holds it: a beep
/// where it took nothing, and the entry's note at |at| (in the box's
/// coordinates). Nothing where the text went in as it came.
void ShowEntryNote(QWidget* box, QPoint at, const input::Entry& entry);

/// The text in Windows-1251; throws std::range_error naming |control|'s field
/// when a character cannot be held, which the input policy makes unreachable.
std::string ToWindows1251(const QString& text, const char* control);

/// Windows-1251 bytes as text; every byte has its character.
QString FromWindows1251(std::string_view bytes);

#endif  // QT_TEXT_INPUT_H_
