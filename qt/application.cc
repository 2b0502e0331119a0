#include "qt/application.h"

#include <QFileInfo>
#include <QFont>
#include <QMessageBox>
#include <QThreadPool>
#include <QWidget>
#include <typeinfo>

#include "passport/save_command.h"
#include "qt/icon_name.h"
#include "qt/text_input.h"
#include "window/startup_show.h"

#if defined(__GNUG__)
#include <cxxabi.h>

#include <cstdlib>
#elif defined(_MSC_VER)
#include <intrin.h>
#endif

namespace {

// The platform's boxes start a line at CR; Qt's start one at LF.
QString BoxLines(const QString& text) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(u'\r', u'\n');
  return lines;
}

QMessageBox::Icon IconFor(std::uint32_t flags) {
  switch (flags & 0xF0) {
    case 0x10:
      return QMessageBox::Critical;
    case 0x20:
      return QMessageBox::Question;
    case 0x30:
      return QMessageBox::Warning;
    case 0x40:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// The runtime keeps no record of where a failure was raised; the box names
// the start-up code that met it.
#if defined(__GNUG__)
#define CallerAddress() __builtin_return_address(0)
#elif defined(_MSC_VER)
#define CallerAddress() _ReturnAddress()
#else
#define CallerAddress() nullptr
#endif

}  // namespace

QFont WindowFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  font.setStretch(kWindowFontStretch);
  // Every character a box takes or a caption holds is in Windows-1251, and
  // every stand-in has all of them, so no character is looked for in another
  // font; asking fontconfig for the fallback fonts at each first use of a
  // script cost a tenth of the start-up.
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

QString ExceptionClassName(const std::exception& failure) {
  const char* name = typeid(failure).name();
#if defined(__GNUG__)
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> readable(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  if (status == 0 && readable) return QString::fromLatin1(readable.get());
#endif
  return QString::fromLatin1(name);
}

PassportApplication::PassportApplication(int& argc, char** argv) : QApplication(argc, argv) {
  title_ = QString::fromStdU16String(ApplicationTitle(applicationFilePath().toStdU16String()));
  // The class name of the windows (WM_CLASS) carries the title; the display
  // name stays unset so that no window title gets the program's name added.
  setApplicationName(title_);
  // The window's font was drawn in MS Sans Serif; where it is missing, its
  // metric look-alikes stand in.
  QFont::insertSubstitutions(
      QStringLiteral("MS Sans Serif"),
      {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
       QStringLiteral("Arial"), QStringLiteral("sans-serif")});
  // The program's one window uses this font wherever it sets no other, so it
  // is the application's: the controls are laid out once, in it.
  setFont(WindowFont());
  // The program does all its work on one thread; the toolkit's drawing
  // would otherwise start a pool of helpers to fill large areas.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
}

PassportApplication* PassportApplication::instance() {
  return static_cast<PassportApplication*>(QCoreApplication::instance());
}

int PassportApplication::MessageBox(const QString& text, const QString& caption,
                                    std::uint32_t flags) {
  if (message_box_hook_) return message_box_hook_(text, caption, flags);
  QWidget* owner = (flags & kMbTaskModal) ? nullptr : activeWindow();
  QMessageBox box(IconFor(flags), caption, BoxLines(text), QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return 1;  // IDOK: the box has no other button.
}

void PassportApplication::HandleException(const std::exception& failure) {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
  MessageBox(FromWindows1251(ExceptionDisplayText(failure.what())), title_, passport::kMbIconError);
}

int PassportApplication::Run(const WindowFactory& create_main_window, int show_command) {
  std::unique_ptr<QWidget> main_window;
  try {
    main_window = create_main_window();
  } catch (const std::exception& failure) {
    MessageBox(QString::fromStdU16String(StartupFailureText(
                   ExceptionClassName(failure).toStdU16String(),
                   QFileInfo(applicationFilePath()).fileName().toStdU16String(), CallerAddress(),
                   failure.what())),
               QString::fromStdU16String(std::u16string(kApplicationErrorCaption)),
               passport::kMbIconError | kMbTaskModal);
    return 1;
  }
  switch (WindowStartFor(show_command)) {
    case WindowStart::kMinimized:
      main_window->setAttribute(Qt::WA_ShowWithoutActivating);
      main_window->showMinimized();
      break;
    case WindowStart::kMaximized:
      main_window->showMaximized();
      break;
    case WindowStart::kNormal:
      main_window->show();
      break;
  }
  SetIconName(main_window.get(), title_);
  return exec();
}

bool PassportApplication::notify(QObject* receiver, QEvent* event) {
  // The last guard: nothing may unwind through the toolkit's event loop.
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& failure) {
    HandleException(failure);
  } catch (...) {
    HandleException(std::runtime_error("Unknown exception"));
  }
  return false;
}
