// Helpers of the window tests: the application object, message boxes that
// do not block, and a scratch current directory.
#ifndef WINDOW_TEST_SUPPORT_H_
#define WINDOW_TEST_SUPPORT_H_

#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <functional>
#include <vector>

#include "window/application.h"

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
  QString text;
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  Qt::WindowModality modality = Qt::NonModal;
  bool read = false;
};

/// Waits for the next modal message box (polling the event loop, so that a
/// box's own loop keeps running), reads it into |out| and presses its OK.
void CloseNextMessageBox(ReadBox* out);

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

/// Runs the Qt test class |TestClass| inside the program's application object.
#define PASSPORT_TEST_MAIN(TestClass)       \
  int main(int argc, char** argv) {         \
    PassportApplication app(argc, argv);    \
    TestClass test;                         \
    return QTest::qExec(&test, argc, argv); \
  }

#endif  // WINDOW_TEST_SUPPORT_H_
