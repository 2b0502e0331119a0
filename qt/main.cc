// Starts the program: the application object, the main window, the loop.
#include <memory>

#include "passport/file_layer.h"
#include "qt/application.h"
#include "qt/tform1.h"

#if defined(_WIN32)
#include "window/startup_show.h"
#else
#include <csignal>
#endif

namespace {

int ShowCommand() {
#if defined(_WIN32)
  return StartupShowCommand();
#else
  return kSwShowDefault;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // Passports go into the folder the program starts in, even one deleted and
  // made again while it runs.
  passport::RememberStartDirectory();
#if !defined(_WIN32)
  // A file-size limit must fail the save with its error code, not end the
  // program and lose what was typed.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  PassportApplication app(argc, argv);
  return app.Run([] { return std::make_unique<TForm1>(); }, ShowCommand());
}
