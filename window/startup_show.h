// How the main window first appears: as the launcher asked, for a shortcut
// set to run maximised or minimised, else as the window was designed.
#ifndef WINDOW_STARTUP_SHOW_H_
#define WINDOW_STARTUP_SHOW_H_

/// The main window's state when it is first shown.
enum class WindowStart { kNormal, kMaximized, kMinimized };

/// The state for a show command: 3 (show maximised) maximises, 7 (show
/// minimised, not activated) minimises, every other command leaves it normal.
WindowStart WindowStartFor(int show_command);

#ifdef _WIN32
/// The show command in this process's start-up information, or 10 (show
/// default) when the launcher passed none.
int StartupShowCommand();
#endif

#endif  // WINDOW_STARTUP_SHOW_H_
