// The program: the application object, the main window, the message loop.
#include <memory>

#include "win32/application.h"
#include "win32/system_library.h"
#include "win32/tform1.h"
#include "window/startup_show.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*command_line*/,
                   int /*show*/) {
  // Before any library is loaded by name: none from the program's folder or
  // the folder it was started in, where anyone may have put one.
  win::SearchOnlySystemFolder();
  Application application(instance);
  return application.Run([](HWND owner, int dpi) { return std::make_unique<TForm1>(owner, dpi); },
                         StartupShowCommand());
}
