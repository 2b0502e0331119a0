// The application object around the main window: its title, its message box,
// the display of failures that escape a handler, and start-up.
#ifndef QT_APPLICATION_H_
#define QT_APPLICATION_H_

#include <QApplication>
#include <QFont>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "window/failure_text.h"
#include "window/title.h"

/// A font of the window's description: MS Sans Serif (or its stand-in) of
/// |pixel_size| pixels, bold or regular, as wide as the description's labels
/// say MS Sans Serif is, with every property set, so that no font of the
/// desktop's theme fills in any of them.
QFont DescriptionFont(int pixel_size, bool bold);

/// The window's font: MS Sans Serif (or its stand-in), 11 pixels high.
inline QFont WindowFont() { return DescriptionFont(11, false); }

/// What the toolkit is started with: the program's name and nothing else,
/// for the program has no command line; and, while it starts, a watch that
/// turns a display it cannot open into one line on stderr and exit code 1.
class ToolkitStart {
 protected:
  explicit ToolkitStart(char* program);
  /// The toolkit has started: its messages go where they always go.
  void Started();

  int argc_ = 1;
  char* argv_[2];
};

class PassportApplication final : private ToolkitStart, public QApplication {
 public:
  /// Shows a box; tests put their own in place of the real one.
  using MessageBoxHook =
      std::function<int(const QString& text, const QString& caption, std::uint32_t flags)>;
  using WindowFactory = std::function<std::unique_ptr<QWidget>()>;

  /// Takes the command line, but gives the toolkit only the program's name.
  PassportApplication(int& argc, char** argv);

  static PassportApplication* instance();

  /// The application title; the caption of every failure box.
  const QString& Title() const { return title_; }

  /// Shows a modal box with the text and caption unchanged (a CR starts a
  /// line), the icon from |flags| and one OK button; returns the button.
  int MessageBox(const QString& text, const QString& caption, std::uint32_t flags);
  void SetMessageBoxHook(MessageBoxHook hook) { message_box_hook_ = std::move(hook); }

  /// Shows a failure that left a handler; the loop then goes on.
  void HandleException(const std::exception& failure);

  /// Runs an event handler so that no failure escapes into the event loop.
  template <typename Handler>
  void Dispatch(Handler&& handler) {
    RunHandler(std::forward<Handler>(handler),
               [this](const std::exception& failure) { HandleException(failure); });
  }

  /// Builds the main window, shows it and runs the loop until it is closed;
  /// returns the exit code. A window that cannot be built is reported in the
  /// "Application Error" box and gives 1.
  int Run(const WindowFactory& create_main_window, int show_command);

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QString title_;
  MessageBoxHook message_box_hook_;
};

/// The application object.
inline PassportApplication* Application() { return PassportApplication::instance(); }

/// The show command when the launcher passed none.
inline constexpr int kSwShowDefault = 10;

#endif  // QT_APPLICATION_H_
