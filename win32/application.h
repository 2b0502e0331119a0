// The application object around the main window: the hidden window that owns
// the taskbar button, the title, the message boxes, the display of failures
// that escape a handler, and the message loop.
#ifndef WIN32_APPLICATION_H_
#define WIN32_APPLICATION_H_

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "win32/handles.h"
#include "window/failure_text.h"

class TForm1;

class Application {
 public:
  using FormFactory = std::function<std::unique_ptr<TForm1>(HWND owner, int dpi)>;

  /// Makes the hidden application window with the program's title and icon.
  explicit Application(HINSTANCE instance);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  /// The application title, from the program file's name.
  const std::u16string& Title() const { return title_; }
  /// The hidden window that owns the taskbar button, the main window and
  /// every message box.
  HWND Handle() const { return window_.get(); }
  HINSTANCE Instance() const { return instance_; }
  /// The screen's resolution the window is laid out for.
  int Dpi() const { return dpi_; }

  /// Shows a message box with the text, caption and flags unchanged; every
  /// other window of the program takes no input until it is closed, and the
  /// window active before is active again after. Returns the button.
  int MessageBox(std::u16string_view text, std::u16string_view caption, std::uint32_t flags);

  /// Shows a failure that left a handler; the loop then goes on.
  void HandleException(const std::exception& failure);

  /// Runs an event handler so that no failure unwinds into Windows.
  template <typename Handler>
  void Dispatch(Handler&& handler) {
    RunHandler(std::forward<Handler>(handler),
               [this](const std::exception& failure) { HandleException(failure); });
  }

  /// Builds the main window, shows it by |show_command| and runs the loop
  /// until it is closed; returns the exit code. A window that cannot be built
  /// is reported in the "Application Error" box and gives 1.
  int Run(const FormFactory& create_main_window, int show_command);

  /// Shows the main window as |show_command| asks.
  void ShowMainWindow(TForm1& form, int show_command);

  /// Forgets the main window, which is going.
  void MainWindowGone(const TForm1* form) {
    if (main_form_ == form) main_form_ = nullptr;
  }

  /// Handles every waiting message as the loop does; false once the quit
  /// message has come.
  bool ProcessMessages();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  bool ProcessMessage(const MSG& message);

  HINSTANCE instance_;
  std::u16string title_;
  int dpi_ = 96;
  win::Window window_;
  TForm1* main_form_ = nullptr;
};

/// The application object.
Application* App();

#endif  // WIN32_APPLICATION_H_
