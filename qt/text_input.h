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

class QWidget;

/// Whether every character of |text| has a Windows-1251 byte.
bool FitsWindows1251(const QString& text);

/// |text| with the letters that Windows-1251 holds composed from their
/// decomposed forms; the same text when it fits the code page already.
QString ComposedForBox(const QString& text);

/// The first character of |text| that Windows-1251 cannot hold; |text| must
/// hold one.
char32_t FirstRefused(const QString& text);

/// What a box takes of |text|: the text itself or composed, or the first
/// character that refuses it.
struct BoxEntry {
  QString text;
  /// Whether |text| takes in the character before it, as a combining mark
  /// completes the letter already in the box.
  bool takes_before = false;
  char32_t refused = 0;
};

/// The guard every way into a box goes through: |text| as it stands where
/// it fits, else composed, else composed with |before|, the character in
/// front of where it goes (null where nothing may join it).
BoxEntry EnterIntoBox(const QString& text, QChar before = QChar());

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

/// Says that |box| refused |character|: a beep, and a short note at |at| (in
/// the box's coordinates) that screen readers are told of too.
void ShowRefusal(QWidget* box, QPoint at, char32_t character);

/// The text in Windows-1251; throws std::range_error naming |control| when a
/// character cannot be held, which the input guards make unreachable.
std::string ToWindows1251(const QString& text, const char* control);

/// Windows-1251 bytes as text; every byte has its character.
QString FromWindows1251(std::string_view bytes);

#endif  // QT_TEXT_INPUT_H_
