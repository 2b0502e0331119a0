// Which of the desktop's display systems the program opens, and, where it
// can open none, the one line that tells the user what is missing. Linux
// only; kept apart from the toolkit so that it is tested over a table.
#ifndef QT_DISPLAY_CHOICE_H_
#define QT_DISPLAY_CHOICE_H_

#include <optional>
#include <string>

/// What the runtime folder that Wayland's socket lives in is.
enum class RuntimeFolder {
  kUnset,     ///< XDG_RUNTIME_DIR is not set
  kNoFolder,  ///< it names nothing, or no folder
  kUsable,
};

/// The facts the choice is made from: the variables the desktop sets and
/// the toolkit's platform plugins that are installed.
struct DisplayFacts {
  std::optional<std::string> qt_qpa_platform;
  std::optional<std::string> wayland_display;
  std::optional<std::string> display;
  std::optional<std::string> xdg_session_type;
  std::optional<std::string> xdg_runtime_dir;
  RuntimeFolder runtime_folder = RuntimeFolder::kUnset;
  bool wayland_plugin = false;
  bool xcb_plugin = false;
};

/// The platforms the toolkit tries in turn, as QT_QPA_PLATFORM lists them.
/// A Wayland session gets X11 behind Wayland, so that where Wayland cannot
/// be opened (its plugin missing, its compositor gone) the window still
/// comes up through XWayland or an X server.
std::string PlatformsToTry(const DisplayFacts& facts);

/// Why none of PlatformsToTry(facts) could be opened, one reason for each
/// in the words of what the user can set or install.
std::string WhyNoDisplay(const DisplayFacts& facts);

/// The facts of this process: its environment, its runtime folder and the
/// plugins in |platform_plugin_folder|.
DisplayFacts ThisProcessDisplayFacts(const std::string& platform_plugin_folder);

#endif  // QT_DISPLAY_CHOICE_H_
