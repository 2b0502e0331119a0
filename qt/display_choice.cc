#include "qt/display_choice.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> Split(std::string_view list) {
  std::vector<std::string> parts;
  while (!list.empty()) {
    const std::size_t end = list.find(';');
    std::string_view part = list.substr(0, end);
    if (!part.empty()) parts.emplace_back(part);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return parts;
}

// A platform may carry its options after a colon ("wayland:foo").
std::string_view PlatformName(std::string_view entry) { return entry.substr(0, entry.find(':')); }

bool IsWayland(std::string_view entry) { return PlatformName(entry).starts_with("wayland"); }

bool IsSet(const std::optional<std::string>& value) { return value && !value->empty(); }

std::string WhyNotWayland(const DisplayFacts& facts) {
  if (!facts.wayland_plugin) return "Wayland needs the package qt6-wayland, which is not installed";
  switch (facts.runtime_folder) {
    case RuntimeFolder::kUnset:
      return "Wayland needs XDG_RUNTIME_DIR, which is not set";
    case RuntimeFolder::kNoFolder:
      return "XDG_RUNTIME_DIR=" + facts.xdg_runtime_dir.value_or("") + " is no folder";
    case RuntimeFolder::kUsable:
      break;
  }
  if (!IsSet(facts.wayland_display)) {
    return "no Wayland compositor answers at wayland-0, and WAYLAND_DISPLAY is not set";
  }
  return "no Wayland compositor answers at WAYLAND_DISPLAY=" + *facts.wayland_display;
}

std::string WhyNotX11(const DisplayFacts& facts) {
  if (!facts.xcb_plugin) {
    return "X11 needs the package libqt6gui6 with its xcb plugin, which is not installed";
  }
  if (!IsSet(facts.display)) return "DISPLAY is not set";
  return "no X server answers at DISPLAY=" + *facts.display;
}

}  // namespace

std::string PlatformsToTry(const DisplayFacts& facts) {
  std::vector<std::string> platforms;
  if (IsSet(facts.qt_qpa_platform)) {
    platforms = Split(*facts.qt_qpa_platform);
  } else if (IsSet(facts.wayland_display) || facts.xdg_session_type == "wayland") {
    platforms = {"wayland"};
  }
  bool wayland = false;
  bool x11 = false;
  for (const std::string& entry : platforms) {
    wayland = wayland || IsWayland(entry);
    x11 = x11 || PlatformName(entry) == "xcb";
  }
  if (platforms.empty() || (wayland && !x11)) platforms.emplace_back("xcb");
  std::string list;
  for (const std::string& entry : platforms) list += (list.empty() ? "" : ";") + entry;
  return list;
}

std::string WhyNoDisplay(const DisplayFacts& facts) {
  std::string why;
  bool told_wayland = false;
  bool told_x11 = false;
  for (const std::string& entry : Split(PlatformsToTry(facts))) {
    std::string reason;
    if (IsWayland(entry)) {
      if (std::exchange(told_wayland, true)) continue;
      reason = WhyNotWayland(facts);
    } else if (PlatformName(entry) == "xcb") {
      if (std::exchange(told_x11, true)) continue;
      reason = WhyNotX11(facts);
    } else {
      reason = "the toolkit cannot open the platform " + entry;
    }
    why += (why.empty() ? "" : "; ") + reason;
  }
  return why;
}

DisplayFacts ThisProcessDisplayFacts(const std::string& platform_plugin_folder) {
  const auto variable = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  const auto exists = [&](const char* file) {
    struct stat status {};
    return ::stat((platform_plugin_folder + "/" + file).c_str(), &status) == 0;
  };
  DisplayFacts facts;
  facts.qt_qpa_platform = variable("QT_QPA_PLATFORM");
  facts.wayland_display = variable("WAYLAND_DISPLAY");
  facts.display = variable("DISPLAY");
  facts.xdg_session_type = variable("XDG_SESSION_TYPE");
  facts.xdg_runtime_dir = variable("XDG_RUNTIME_DIR");
  if (IsSet(facts.xdg_runtime_dir)) {
    struct stat status {};
    if (::stat(facts.xdg_runtime_dir->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      facts.runtime_folder = RuntimeFolder::kNoFolder;
    } else {
      facts.runtime_folder = RuntimeFolder::kUsable;
    }
  }
  facts.wayland_plugin = exists("libqwayland-generic.so") || exists("libqwayland-egl.so");
  facts.xcb_plugin = exists("libqxcb.so");
  return facts;
}
