// Starts the program: the application object, the main window, the loop.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "qt/application.h"
#include "qt/tform1.h"

#if defined(_WIN32)
#include "window/startup_show.h"
#else
#include <csignal>
#endif

namespace {

// Qt aborts with a long trace when it has no display; a user gets one line.
bool HasDisplay() {
#if defined(_WIN32) || defined(__APPLE__)
  return true;
#else
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
         std::getenv("QT_QPA_PLATFORM") != nullptr;
#endif
}

int ShowCommand() {
#if defined(_WIN32)
  return StartupShowCommand();
#else
  return kSwShowDefault;
#endif
}

}  // namespace

int main(int argc, char** argv) {
#if !defined(_WIN32)
  // A file-size limit must fail the save with its error code, not end the
  // program and lose what was typed.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  if (!HasDisplay()) {
    std::fputs("passport: no display to show the window on (DISPLAY is not set)\n", stderr);
    return 1;
  }
  PassportApplication app(argc, argv);
  return app.Run([] { return std::make_unique<TForm1>(); }, ShowCommand());
}
