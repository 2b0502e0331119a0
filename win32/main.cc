// The program: the application object, the main window, the message loop.
#include <memory>

#include "win32/application.h"
#include "win32/tform1.h"
#include "window/startup_show.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*command_line*/,
                   int /*show*/) {
  Application application(instance);
  return application.Run([](HWND owner, int dpi) { return std::make_unique<TForm1>(owner, dpi); },
                         StartupShowCommand());
}
