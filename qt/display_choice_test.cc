#include "qt/display_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

struct ChoiceCase {
  const char* what;
  DisplayFacts facts;
  const char* platforms;
  const char* why;
};

DisplayFacts Installed() {
  DisplayFacts facts;
  facts.wayland_plugin = true;
  facts.xcb_plugin = true;
  facts.xdg_runtime_dir = "/run/user/1000";
  facts.runtime_folder = RuntimeFolder::kUsable;
  return facts;
}

template <typename Change>
DisplayFacts With(Change change) {
  DisplayFacts facts = Installed();
  change(facts);
  return facts;
}

void PrintTo(const ChoiceCase& choice, std::ostream* out) { *out << choice.what; }

class DisplayChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DisplayChoice, TriesAndExplains) {
  EXPECT_EQ(PlatformsToTry(GetParam().facts), GetParam().platforms);
  EXPECT_EQ(WhyNoDisplay(GetParam().facts), GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayChoice,
    testing::Values(
        ChoiceCase{"nothing set", Installed(), "xcb", "DISPLAY is not set"},
        ChoiceCase{"an X display", With([](auto& f) { f.display = ":0"; }), "xcb",
                   "no X server answers at DISPLAY=:0"},
        ChoiceCase{"an empty DISPLAY", With([](auto& f) { f.display = ""; }), "xcb",
                   "DISPLAY is not set"},
        ChoiceCase{"a Wayland session's socket",
                   With([](auto& f) { f.wayland_display = "wayland-1"; }), "wayland;xcb",
                   "no Wayland compositor answers at WAYLAND_DISPLAY=wayland-1; "
                   "DISPLAY is not set"},
        ChoiceCase{"a Wayland session without its socket named",
                   With([](auto& f) { f.xdg_session_type = "wayland"; }), "wayland;xcb",
                   "no Wayland compositor answers at wayland-0, and WAYLAND_DISPLAY is not set; "
                   "DISPLAY is not set"},
        ChoiceCase{"an X11 session", With([](auto& f) {
                     f.xdg_session_type = "x11";
                     f.display = ":1";
                   }),
                   "xcb", "no X server answers at DISPLAY=:1"},
        ChoiceCase{"Wayland asked for, X11 behind it", With([](auto& f) {
                     f.qt_qpa_platform = "wayland";
                     f.display = ":0";
                   }),
                   "wayland;xcb",
                   "no Wayland compositor answers at wayland-0, and WAYLAND_DISPLAY is not set; "
                   "no X server answers at DISPLAY=:0"},
        ChoiceCase{"Wayland with options",
                   With([](auto& f) { f.qt_qpa_platform = "wayland-egl:x"; }), "wayland-egl:x;xcb",
                   "no Wayland compositor answers at wayland-0, and WAYLAND_DISPLAY is not set; "
                   "DISPLAY is not set"},
        ChoiceCase{"the user's own list", With([](auto& f) {
                     f.qt_qpa_platform = "xcb;wayland";
                     f.wayland_display = "w";
                   }),
                   "xcb;wayland",
                   "DISPLAY is not set; no Wayland compositor answers at WAYLAND_DISPLAY=w"},
        ChoiceCase{"two Wayland plugins told once",
                   With([](auto& f) { f.qt_qpa_platform = ";wayland;wayland-egl;"; }),
                   "wayland;wayland-egl;xcb",
                   "no Wayland compositor answers at wayland-0, and WAYLAND_DISPLAY is not set; "
                   "DISPLAY is not set"},
        ChoiceCase{"X11 asked for in a Wayland session", With([](auto& f) {
                     f.qt_qpa_platform = "xcb";
                     f.wayland_display = "wayland-0";
                   }),
                   "xcb", "DISPLAY is not set"},
        ChoiceCase{"another platform alone", With([](auto& f) { f.qt_qpa_platform = "offscreen"; }),
                   "offscreen", "the toolkit cannot open the platform offscreen"},
        ChoiceCase{"the Wayland plugin missing", With([](auto& f) {
                     f.wayland_display = "wayland-0";
                     f.wayland_plugin = false;
                   }),
                   "wayland;xcb",
                   "Wayland needs the package qt6-wayland, which is not installed; "
                   "DISPLAY is not set"},
        ChoiceCase{"no runtime folder set", With([](auto& f) {
                     f.wayland_display = "nowhere";
                     f.xdg_runtime_dir.reset();
                     f.runtime_folder = RuntimeFolder::kUnset;
                   }),
                   "wayland;xcb",
                   "Wayland needs XDG_RUNTIME_DIR, which is not set; DISPLAY is not set"},
        ChoiceCase{"a runtime folder that is none", With([](auto& f) {
                     f.wayland_display = "wayland-0";
                     f.xdg_runtime_dir = "/run/user/9";
                     f.runtime_folder = RuntimeFolder::kNoFolder;
                   }),
                   "wayland;xcb", "XDG_RUNTIME_DIR=/run/user/9 is no folder; DISPLAY is not set"},
        ChoiceCase{"the X11 plugin missing", With([](auto& f) {
                     f.display = ":0";
                     f.xcb_plugin = false;
                   }),
                   "xcb",
                   "X11 needs the package libqt6gui6 with its xcb plugin, which is not installed"}),
    [](const testing::TestParamInfo<ChoiceCase>& param_info) {
      std::string name;
      for (const char* c = param_info.param.what; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name;
    });

class ProcessFacts : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("display_choice_test." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "plugins");
    for (const char* name :
         {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR"}) {
      ::unsetenv(name);
    }
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void Touch(const char* plugin) { std::ofstream(folder_ / "plugins" / plugin).put('x'); }
  DisplayFacts Facts() { return ThisProcessDisplayFacts((folder_ / "plugins").string()); }

  std::filesystem::path folder_;
};

TEST_F(ProcessFacts, PluginsAreTheFilesInTheFolder) {
  EXPECT_FALSE(Facts().wayland_plugin);
  EXPECT_FALSE(Facts().xcb_plugin);
  Touch("libqxcb.so");
  EXPECT_FALSE(Facts().wayland_plugin);
  EXPECT_TRUE(Facts().xcb_plugin);
  Touch("libqwayland-egl.so");
  EXPECT_TRUE(Facts().wayland_plugin);
}

TEST_F(ProcessFacts, RuntimeFolderIsLookedAt) {
  EXPECT_EQ(Facts().runtime_folder, RuntimeFolder::kUnset);
  ::setenv("XDG_RUNTIME_DIR", (folder_ / "none").c_str(), 1);
  EXPECT_EQ(Facts().runtime_folder, RuntimeFolder::kNoFolder);
  Touch("file");
  ::setenv("XDG_RUNTIME_DIR", (folder_ / "plugins" / "file").c_str(), 1);
  EXPECT_EQ(Facts().runtime_folder, RuntimeFolder::kNoFolder);
  ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  EXPECT_EQ(Facts().runtime_folder, RuntimeFolder::kUsable);
  EXPECT_EQ(Facts().xdg_runtime_dir, folder_.string());
}

TEST_F(ProcessFacts, VariablesAreRead) {
  ::setenv("QT_QPA_PLATFORM", "wayland", 1);
  ::setenv("WAYLAND_DISPLAY", "w-1", 1);
  ::setenv("DISPLAY", ":3", 1);
  ::setenv("XDG_SESSION_TYPE", "tty", 1);
  const DisplayFacts facts = Facts();
  EXPECT_EQ(facts.qt_qpa_platform, "wayland");
  EXPECT_EQ(facts.wayland_display, "w-1");
  EXPECT_EQ(facts.display, ":3");
  EXPECT_EQ(facts.xdg_session_type, "tty");
}

}  // namespace
