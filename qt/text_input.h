// What the boxes take: nothing that Windows-1251 cannot hold, so the file
// never differs from what the screen shows.
#ifndef QT_TEXT_INPUT_H_
#define QT_TEXT_INPUT_H_

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <string>
#include <string_view>

#include "window/input_policy.h"

class QWidget;

/// Whether every character of |text| has a Windows-1251 byte.
bool FitsWindows1251(const QString& text);

/// What a box takes of a text on its way in, as the window's input policy
/// says (window/input_policy.h).
struct BoxEntry {
  /// What goes in place of the selection.
  QString text;
  /// Whether |text| takes the place of the character before it too, as a
  /// combining mark completes the letter already in the box.
  bool takes_before = false;
  /// Nothing goes in.
  bool refused = false;
  /// What the box tells the user; empty when the text went in as it came.
  QString note;
};

/// The guard every way into a box goes through: |text| arriving by
/// |arrival| into a box of kind |box|, where |before| is the character in
/// front of where it goes (null where nothing may join it).
BoxEntry EnterIntoBox(const QString& text, input::Arrival arrival, input::Box box,
                      QChar before = QChar());

/// The short note under a box that says why it refused a character; it
/// stays until the user's next key, click or change of focus. Screen readers
/// hear it as a notification.
class RefusalBalloon final : public QLabel {
  Q_OBJECT

 public:
  /// Shows |text| at |at| (in |box|'s coordinates).
  static void Show(QWidget* box, QPoint at, const QString& text);
  /// The note on the screen, or nullptr.
  static RefusalBalloon* Shown();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RefusalBalloon();
  QPointer<QWidget> box_;
};

/// Tells the user what |box| made of a text: a beep where it took nothing,
/// and the entry's note at |at| (in the box's coordinates), which screen
/// readers are told of too. Nothing where the text went in as it came.
void ShowEntryNote(QWidget* box, QPoint at, const BoxEntry& entry);

/// The text in Windows-1251; throws std::range_error naming |control| when a
/// character cannot be held, which the input guards make unreachable.
std::string ToWindows1251(const QString& text, const char* control);

/// Windows-1251 bytes as text; every byte has its character.
QString FromWindows1251(std::string_view bytes);

#endif  // QT_TEXT_INPUT_H_
