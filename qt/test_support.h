// Helpers of the window tests: the application object, message boxes that
// do not block, and a scratch current directory.
#ifndef QT_TEST_SUPPORT_H_
#define QT_TEST_SUPPORT_H_

#include <QAccessible>
#include <QColor>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "passport/passport.h"
#include "qt/application.h"
#include "qt/tform1.h"

class QAbstractButton;
class QTabWidget;

namespace passport {
/// The filled fields of |passport|, for QCOMPARE to show.
char* toString(const WorkPassport& passport);
}  // namespace passport

/// One box the application was asked to show.
struct ShownBox {
  QString text;
  QString caption;
  std::uint32_t flags;
};

/// Records every application message box instead of showing it, while it lives.
class BoxRecorder {
 public:
  BoxRecorder();
  ~BoxRecorder();
  std::vector<ShownBox> boxes;
};

/// What a real message box showed before the test closed it.
struct ReadBox {
  QString text;  ///< As read on the screen: without zero-width spaces.
  QString title;
  QString button;  ///< The caption of its one button.
  int width = 0;
  bool text_fits = false;  ///< Whether every line of the text shows whole.
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  Qt::WindowModality modality = Qt::NonModal;
  bool read = false;
};

/// While it lives, waits for the next modal message box (polling the event
/// loop, so that a box's own loop keeps running), reads it and presses its
/// OK; it closes no box after it is gone, so a test's closer never closes a
/// later test's box.
class NextBoxCloser {
 public:
  NextBoxCloser();
  /// What the box showed; read is false while no box has come.
  const ReadBox& box() const { return box_; }

 private:
  QTimer timer_;
  ReadBox box_;
};

/// Makes a scratch directory the current one for the life of the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  QString path() const { return dir_.path(); }
  QByteArray Read(const QString& name) const;

 private:
  QTemporaryDir dir_;
  QString previous_;
};

/// The UTF-8 text as Windows-1251 bytes.
QByteArray W(const char* utf8);

/// The real main window, shown and active, with the hands of a user.
class WindowDriver {
 public:
  /// Builds and shows the window; check Active() before use.
  WindowDriver();
  ~WindowDriver();
  bool Active() const { return active_; }
  TForm1& form() { return *form_; }

  template <typename T = QWidget>
  T* Find(const char* name) {
    T* widget = form_->findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) qFatal("no widget %s", name);
    return widget;
  }
  QTabWidget* Pages();
  /// The name of the focused control; the page control's tab row counts as it.
  QString FocusName();
  /// Clicks the tab of page |index| (from 0).
  void ShowPage(int index);
  /// Clicks the named button where its mark is.
  void Click(const char* name);
  /// Focuses the named box and types |text| key by key.
  void Type(const char* name, const QString& text);
  /// Focuses the named box and pastes |text| through the clipboard with Ctrl+V.
  void Paste(const char* name, const QString& text);
  /// Presses |key| on the focused control.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
  /// Fills every mandatory field of an individual work of section 3 by typing.
  void FillComplete();
  /// What FillComplete() typed, as the record the window must give.
  static passport::WorkPassport CompleteRecord();
  /// The passport file of |passport| as the writer makes it.
  static QByteArray FileOf(const passport::WorkPassport& passport);

 private:
  std::unique_ptr<TForm1> form_;
  bool active_ = false;
};

/// The first question of assistive technology, of each kind in |boundaries|
/// before, at and after each of |offsets|, that |asked| answers otherwise
/// than |reference| (the toolkit's own box holding |text|), said in a line;
/// empty when they agree. The questions that the toolkit's own never
/// answers (Qt 6.4: the word or sentence at the text's end where an item
/// ends there, or at its start where none starts there) are left out.
QString FirstOtherAnswer(QAccessibleTextInterface* asked, QAccessibleTextInterface* reference,
                         const QString& text, const QList<int>& offsets,
                         const QList<QAccessible::TextBoundaryType>& boundaries);

/// The colour most of the middle of |button| shows, grabbed from the screen
/// with its caption taken away: its face as the style paints it.
QColor GrabbedFace(QAbstractButton* button);

/// Runs the Qt test class |TestClass| inside the program's application object.
#define PASSPORT_TEST_MAIN(TestClass)       \
  int main(int argc, char** argv) {         \
    PassportApplication app(argc, argv);    \
    TestClass test;                         \
    return QTest::qExec(&test, argc, argv); \
  }

#endif  // QT_TEST_SUPPORT_H_
