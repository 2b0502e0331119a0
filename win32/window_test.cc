// The Windows window driven in-process through its real controls: texts set
// by messages, clicks, pages chosen on their tabs, keys through the window's
// message loop; every message box read and closed by a CBT hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "passport/passport.h"
#include "win32/accessibility.h"
#include "win32/application.h"
#include "win32/system_library.h"
#include "win32/text_guard.h"
#include "win32/tform1.h"
#include "window/accessible_cases.h"
#include "window/complete_fill.h"
#include "window/form_description.h"
#include "window/input_cases.h"
#include "window/title.h"
#include "window/window_cases.h"
#include "window/window_rules.h"

namespace {

using form::Kind;

// Labels size themselves to their captions. In Wine's Russian MS Sans Serif
// the regular ones come out exactly as described, the bold ones a pixel
// narrower (the description's widths count the emboldening's overhang).
constexpr int kLabelTolerance = 1;

std::string W(const char* utf8) { return passport::cp1251::FromUtf8(utf8).value(); }

std::string Name(HWND window) {
  const form::Component* c = Form1 == nullptr ? nullptr : Form1->ComponentOf(window);
  if (c != nullptr) return std::string(c->name);
  if (Form1 != nullptr && window == Form1->Handle()) return "Form1";
  return window == nullptr ? "<none>" : "<other>";
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

/// One message box as it showed before the hook closed it.
struct ShownBox {
  std::u16string text, caption;
  std::uint32_t icon = 0;  // 0x10 error, 0x40 information
  int buttons = 0;
  bool main_window_enabled = true;
};

/// Reads every message box of this thread as it becomes active and presses
/// its OK button, while it lives.
class BoxCloser {
 public:
  BoxCloser() : hook_(::SetWindowsHookExW(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId())) {
    current_ = this;
  }
  BoxCloser(const BoxCloser&) = delete;
  BoxCloser& operator=(const BoxCloser&) = delete;
  ~BoxCloser() { current_ = nullptr; }
  std::vector<ShownBox> boxes;

 private:
  static BOOL CALLBACK ReadChild(HWND child, LPARAM l) {
    auto* box = reinterpret_cast<ShownBox*>(l);
    const std::wstring cls = ClassOf(child);
    if (_wcsicmp(cls.c_str(), L"Button") == 0) {
      ++box->buttons;
    } else if (_wcsicmp(cls.c_str(), L"Static") == 0) {
      if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        const auto icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
        if (icon == ::LoadIconW(nullptr, IDI_HAND)) box->icon = 0x10;
        if (icon == ::LoadIconW(nullptr, IDI_ASTERISK)) box->icon = 0x40;
      } else if (const std::wstring text = win::WindowText(child); !text.empty()) {
        box->text = win::Utf16(text);
      }
    }
    return TRUE;
  }

  // A box is read once its own loop runs, when its controls are filled in
  // whatever its kind: the hook only notes it.
  static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_ACTIVATE && current_ != nullptr) {
      const auto window = reinterpret_cast<HWND>(w);
      if (ClassOf(window) == L"#32770" && current_->pending_ == nullptr) {
        current_->pending_ = window;
        current_->timer_ = ::SetTimer(nullptr, 0, 10, &ReadAndClose);
      }
    }
    return ::CallNextHookEx(nullptr, code, w, l);
  }

  static void CALLBACK ReadAndClose(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    if (current_ == nullptr || current_->pending_ == nullptr) return;
    const HWND window = std::exchange(current_->pending_, nullptr);
    ShownBox box;
    box.caption = win::Utf16(win::WindowText(window));
    ::EnumChildWindows(window, &ReadChild, reinterpret_cast<LPARAM>(&box));
    box.main_window_enabled = Form1 != nullptr && ::IsWindowEnabled(Form1->Handle());
    current_->boxes.push_back(box);
    ::PostMessageW(window, WM_COMMAND, IDOK, 0);
  }

  HWND pending_ = nullptr;
  UINT_PTR timer_ = 0;
  static inline BoxCloser* current_ = nullptr;
  win::Hook hook_;
};

/// A fresh empty current directory for the life of the value.
class ScratchDir {
 public:
  ScratchDir() : previous_(std::filesystem::current_path()) {
    path_ = std::filesystem::temp_directory_path() /
            ("passport-window-test-" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    std::filesystem::current_path(previous_);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
      ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(path_);
  }
  std::string Read(const char* name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  void Write(const char* name, const std::string& content) const {
    std::ofstream(path_ / name, std::ios::binary) << content;
  }
  bool Empty() const { return std::filesystem::is_empty(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_, path_;
};

class WindowTest : public ::testing::Test {
 protected:
  /// The resolution the window is made for.
  virtual int FormDpi() const { return 96; }

  void SetUp() override {
    form_ = std::make_unique<TForm1>(App()->Handle(), FormDpi());
    App()->ShowMainWindow(*form_, SW_SHOWNORMAL);
    ::SetForegroundWindow(form_->Handle());
    Pump();
  }
  void TearDown() override {
    form_.reset();
    Pump();
    EXPECT_EQ(Form1, nullptr);
  }

  static void Pump() { App()->ProcessMessages(); }
  HWND H(const char* name) const {
    const HWND control = form_->Control(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  static std::string FocusName() { return Name(::GetFocus()); }

  // A key pressed and let go on the focused control, through the loop.
  static void Press(WPARAM key, bool control = false, bool shift = false) {
    BYTE state[256];
    ::GetKeyboardState(state);
    BYTE saved[256];
    std::copy(std::begin(state), std::end(state), saved);
    state[VK_CONTROL] = control ? 0x80 : 0;
    state[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(state);
    const HWND focus = ::GetFocus();
    ::PostMessageW(focus, WM_KEYDOWN, key, 1);
    Pump();
    ::PostMessageW(::GetFocus(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    Pump();
    ::SetKeyboardState(saved);
  }
  // Focuses the box and types |text| character by character.
  void Type(const char* name, std::u16string_view text) {
    ::SetFocus(H(name));
    for (char16_t unit : text) {
      ::PostMessageW(::GetFocus(), WM_CHAR, unit, 1);
      Pump();
    }
  }
  void SetText(const char* name, std::u16string_view text) {
    ::SendMessageW(H(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win::Wide(text).c_str()));
  }
  std::u16string Text(const char* name) const { return win::Utf16(win::WindowText(H(name))); }
  bool Checked(const char* name) const {
    return ::SendMessageW(H(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  bool Visible(const char* name) const { return ::IsWindowVisible(H(name)) != FALSE; }
  // A click on the button as the mouse gives it.
  void Click(const char* name) {
    ::SendMessageW(H(name), BM_CLICK, 0, 0);
    Pump();
  }
  // A click on the tab of page |index|, from 0.
  void ShowPage(int index) {
    const HWND tabs = H("PageControl1");
    RECT tab;
    ::SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&tab));
    const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    ::PostMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(tabs, WM_LBUTTONUP, 0, at);
    Pump();
    ASSERT_EQ(form_->ShownPage(), index);
  }
  // The Tab (or Shift+Tab) cycle from the page control.
  std::vector<std::string> Cycle(bool forward) {
    ::SetFocus(H("PageControl1"));
    std::vector<std::string> names{FocusName()};
    for (int i = 0; i < 60; ++i) {
      Press(VK_TAB, false, !forward);
      if (FocusName() == "PageControl1") break;
      names.push_back(FocusName());
    }
    return names;
  }
  // Fills every mandatory field of an individual work of section 3.
  void FillComplete() {
    complete_fill::Fill([this](int page) { ShowPage(page); },
                        [this](const char* control, const std::string& utf8) {
                          Type(control, passport::cp1251::ToUtf16(W(utf8.c_str())));
                        },
                        [] { Press(VK_RETURN); }, [this](const char* control) { Click(control); });
  }
  static passport::WorkPassport CompleteRecord() { return complete_fill::Record(); }

  std::unique_ptr<TForm1> form_;
};

// ---- The one description --------------------------------------------------

Kind KindOf(HWND window) {
  const std::wstring cls = ClassOf(window);
  const LONG style = ::GetWindowLongW(window, GWL_STYLE);
  if (_wcsicmp(cls.c_str(), L"Static") == 0) return Kind::kLabel;
  if (cls == L"TPassportImage") return Kind::kImage;
  if (_wcsicmp(cls.c_str(), L"Edit") == 0) {
    return (style & ES_MULTILINE) != 0 ? Kind::kMemo : Kind::kEdit;
  }
  if (cls == WC_TABCONTROLW) return Kind::kPageControl;
  if (cls == L"TPassportContainer") {
    return ClassOf(::GetParent(window)) == WC_TABCONTROLW ? Kind::kPage : Kind::kPanel;
  }
  if (_wcsicmp(cls.c_str(), L"Button") == 0) {
    switch (style & BS_TYPEMASK) {
      case BS_RADIOBUTTON:
        return Kind::kRadioButton;
      case BS_AUTOCHECKBOX:
        return Kind::kCheckBox;
      case BS_GROUPBOX:
        return Kind::kRadioGroup;
      default:
        return Kind::kButton;
    }
  }
  return static_cast<Kind>(-1);
}

std::u16string CaptionOf(HWND window, Kind kind) {
  if (kind == Kind::kPage) {
    const HWND tabs = ::GetParent(window);
    const auto count = ::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
    int index = 0;
    for (const form::Component& c : form::Components()) {
      if (c.kind != Kind::kPage) continue;
      if (Form1->Control(c.name) == window) break;
      ++index;
    }
    if (index >= count) return u"<no tab>";
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    ::SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return win::Utf16(text);
  }
  if (kind == Kind::kLabel || kind == Kind::kButton || kind == Kind::kRadioButton ||
      kind == Kind::kCheckBox) {
    return win::Utf16(win::WindowText(window));
  }
  return u"";
}

std::string FontOf(HWND window) {
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)), sizeof(font),
               &font);
  return std::to_string(font.lfHeight) + (font.lfWeight >= FW_BOLD ? " bold " : " ") +
         std::string(font.lfFaceName, font.lfFaceName + wcslen(font.lfFaceName));
}

std::string FontOf(form::Font font) {
  // The save button's red is the description's; a push button of Windows
  // draws its caption in the system's colour whatever the font says.
  return std::to_string(-form::PixelHeight(font)) + (form::IsBold(font) ? " bold " : " ") +
         "MS Sans Serif";
}

TEST_F(WindowTest, EveryComponentAsDescribed) {
  std::vector<std::string> differences;
  const auto differ = [&](std::string_view name, const char* what, const auto& built,
                          const auto& described) {
    if (built != described) differences.push_back(std::string(name) + " " + what);
  };
  RECT page_area;
  ::GetClientRect(H("PageControl1"), &page_area);
  ::SendMessageW(H("PageControl1"), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page_area));
  for (const form::Component& c : form::Components()) {
    const HWND window = form_->Control(c.name);
    if (window == nullptr) {
      differences.push_back(std::string(c.name) + " missing");
      continue;
    }
    const Kind kind = KindOf(window);
    differ(c.name, "kind", static_cast<int>(kind), static_cast<int>(c.kind));
    differ(c.name, "container", Name(::GetParent(window)), std::string(c.container));
    RECT place;
    ::GetWindowRect(window, &place);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(window), reinterpret_cast<POINT*>(&place), 2);
    if (c.kind == Kind::kPage) {
      differ(c.name, "place", std::vector<LONG>{place.left, place.top, place.right, place.bottom},
             std::vector<LONG>{page_area.left, page_area.top, page_area.right, page_area.bottom});
    } else {
      differ(c.name, "place", std::vector<LONG>{place.left, place.top},
             std::vector<LONG>{c.left, c.top});
      const LONG width = place.right - place.left, height = place.bottom - place.top;
      if (c.kind == Kind::kLabel) {
        if (std::abs(width - c.width) > kLabelTolerance) {
          differences.push_back(std::string(c.name) + " width " + std::to_string(width) + " for " +
                                std::to_string(c.width));
        }
        differ(c.name, "height", height, LONG{c.height});
      } else {
        differ(c.name, "size", std::vector<LONG>{width, height},
               std::vector<LONG>{c.width, c.height});
      }
      differ(c.name, "font", FontOf(window), FontOf(c.font));
    }
    differ(c.name, "caption", CaptionOf(window, kind), std::u16string(c.caption));
    // Which page shows is the page control's matter.
    if (c.kind != Kind::kPage) {
      differ(c.name, "visible", (::GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0, c.visible);
    }
    // Every control that takes the focus is a tab stop, but a radio button
    // only while it is selected, or while none of its group is, the first.
    const bool tab_stop = (::GetWindowLongW(window, GWL_STYLE) & WS_TABSTOP) != 0;
    const bool takes_focus = c.kind == Kind::kEdit || c.kind == Kind::kMemo ||
                             c.kind == Kind::kCheckBox || c.kind == Kind::kButton ||
                             c.kind == Kind::kPageControl;
    differ(c.name, "tab stop", tab_stop,
           (takes_focus && c.tab_order >= 0) || c.name == "rsub1" || c.name == "rind");
  }
  std::string all;
  for (const std::string& d : differences) all += d + "\n";
  EXPECT_EQ(all, "");
}

// Among siblings a later control lies on top; labels and the banner lie
// beneath them all.
TEST_F(WindowTest, ZOrderIsCreationOrderLabelsBeneath) {
  for (const char* container : {"Form1", "TabSheet1", "TabSheet2", "Panel1", "Panel2"}) {
    SCOPED_TRACE(container);
    std::vector<std::string> expected, labels;
    for (const form::Component& c : form::Components()) {
      if (c.container != container) continue;
      if (c.kind == Kind::kLabel || c.kind == Kind::kImage) {
        labels.emplace_back(c.name);
      } else {
        expected.insert(expected.begin(), std::string(c.name));
      }
    }
    expected.insert(expected.end(), labels.begin(), labels.end());
    const HWND parent = std::string_view(container) == "Form1" ? form_->Handle() : H(container);
    std::vector<std::string> built;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      built.push_back(Name(child));
    }
    EXPECT_EQ(built, expected);
  }
}

TEST_F(WindowTest, StartState) {
  EXPECT_EQ(Form1, form_.get());
  EXPECT_EQ(win::Utf16(win::WindowText(form_->Handle())), u"Электронный паспорт работы ");
  RECT outer;
  ::GetWindowRect(form_->Handle(), &outer);
  EXPECT_EQ(outer.left, 249);
  EXPECT_EQ(outer.top, 15);
  EXPECT_EQ(outer.right - outer.left, 721);
  EXPECT_EQ(outer.bottom - outer.top, 734);
  const LONG style = ::GetWindowLongW(form_->Handle(), GWL_STYLE);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(::GetWindow(form_->Handle(), GW_OWNER), App()->Handle());
  EXPECT_EQ(form_->ShownPage(), 0);
  EXPECT_TRUE(Visible("TabSheet1"));
  EXPECT_FALSE(Visible("TabSheet2"));
  EXPECT_EQ(FocusName(), "PageControl1");
  for (const form::Component& c : form::Components()) {
    if (c.kind == Kind::kEdit || c.kind == Kind::kMemo) {
      EXPECT_EQ(Text(std::string(c.name).c_str()), u"") << c.name;
    }
    if (c.kind == Kind::kRadioButton || c.kind == Kind::kCheckBox) {
      EXPECT_FALSE(Checked(std::string(c.name).c_str())) << c.name;
    }
  }
  ShowPage(1);
  EXPECT_TRUE(Visible("Panel1"));
  EXPECT_TRUE(Visible("Panel2"));
  EXPECT_FALSE(Visible("RadioGroup2"));
  EXPECT_TRUE(passport::TakeSnapshot(*form_) == passport::WorkPassport{});
}

// Scroll bars only while the client area is smaller than the content;
// enlarging the window moves and stretches nothing.
TEST_F(WindowTest, ScrollBarsOnlyWhenTheContentDoesNotFit) {
  const auto bars = [this] {
    const LONG style = ::GetWindowLongW(form_->Handle(), GWL_STYLE);
    return std::pair<bool, bool>{(style & WS_HSCROLL) != 0, (style & WS_VSCROLL) != 0};
  };
  const auto place = [this](const char* name) {
    RECT r;
    ::GetWindowRect(H(name), &r);
    ::MapWindowPoints(HWND_DESKTOP, form_->Handle(), reinterpret_cast<POINT*>(&r), 2);
    return std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top};
  };
  EXPECT_EQ(bars(), std::make_pair(false, false));
  const std::vector<LONG> button = {208, 672, 329, 25};
  EXPECT_EQ(place("Button1"), button);
  ::SetWindowPos(form_->Handle(), nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_EQ(bars(), std::make_pair(true, true));
  ::SendMessageW(form_->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  ::SendMessageW(form_->Handle(), WM_HSCROLL, SB_BOTTOM, 0);
  RECT client;
  ::GetClientRect(form_->Handle(), &client);
  // Scrolled to the end, the save button's bottom right is the client's.
  const std::vector<LONG> moved = place("Button1");
  EXPECT_EQ(moved[1] + moved[3] - (697 - 672 - 25), client.bottom);
  EXPECT_EQ(moved[0] - 208, client.right - 713);
  ::SetWindowPos(form_->Handle(), nullptr, 0, 0, 1000, 900, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_EQ(bars(), std::make_pair(false, false));
  EXPECT_EQ(place("Button1"), button);
  ::ShowWindow(form_->Handle(), SW_MAXIMIZE);
  Pump();
  EXPECT_EQ(place("Button1"), button);
}

// ---- Scales of the screen ---------------------------------------------------

// The description's lengths on a screen of each usual scale: times dpi / 96,
// to the nearest pixel.
struct ScaleCase {
  int dpi;
  std::vector<LONG> page_control;  // left, top, width, height: 16, 136, 681, 529
  SIZE content;                    // 713 × 697
  SIZE banner;                     // the picture of 714 × 110
  int window_font, font_10;        // heights 11 and 13, before a wider face is taken down
  int line;                        // a scroll bar's arrow moves 16
};

const ScaleCase kScaleCases[] = {
    {96, {16, 136, 681, 529}, {713, 697}, {714, 110}, 11, 13, 16},
    {120, {20, 170, 851, 661}, {891, 871}, {893, 138}, 14, 16, 20},
    {144, {24, 204, 1022, 794}, {1070, 1046}, {1071, 165}, 17, 20, 24},
    {192, {32, 272, 1362, 1058}, {1426, 1394}, {1428, 220}, 22, 26, 32},
};

const ScaleCase* CaseFor(int dpi) {
  for (const ScaleCase& c : kScaleCases) {
    if (c.dpi == dpi) return &c;
  }
  return nullptr;
}

bool UnderWine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

std::vector<LONG> PlaceIn(HWND window, HWND parent) {
  RECT r;
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

LOGFONTW FontOfWindow(HWND window) {
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)), sizeof(font),
               &font);
  return font;
}

// The mean of each colour over a bitmap's pixels, blue, green, red.
std::vector<int> MeanColour(HBITMAP bitmap) {
  BITMAP picture{};
  ::GetObjectW(bitmap, sizeof(picture), &picture);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.bmWidth;
  info.bmiHeader.biHeight = -picture.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(picture.bmWidth) * picture.bmHeight *
                                    4);
  win::ScreenDc dc(::GetDC(nullptr));
  ::GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(picture.bmHeight), pixels.data(), &info,
              DIB_RGB_COLORS);
  std::vector<long long> sums(3, 0);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    for (std::size_t k = 0; k < 3; ++k) sums[k] += pixels[i + k];
  }
  const long long count = static_cast<long long>(pixels.size() / 4);
  return {static_cast<int>(sums[0] / count), static_cast<int>(sums[1] / count),
          static_cast<int>(sums[2] / count)};
}

// The window made for the screen the tests run on, and on a screen of 96 dpi
// also made for one of 144, so that a length left unscaled shows in the one
// run of these tests as well. scripts/test-windows runs them once more in
// Wine prefixes of 120, 144 and 192 dpi, the window made for each.
class ScaleTest : public WindowTest, public ::testing::WithParamInterface<int> {
 protected:
  int FormDpi() const override { return GetParam() == 0 ? App()->Dpi() : GetParam(); }
  void SetUp() override {
    if (GetParam() != 0 && App()->Dpi() != 96) {
      GTEST_SKIP() << "made for the screen alone on a screen of " << App()->Dpi() << " dpi";
    }
    WindowTest::SetUp();
    scale_ = CaseFor(form_->Dpi());
    ASSERT_NE(scale_, nullptr) << "no case for a screen of " << form_->Dpi() << " dpi";
  }

  const ScaleCase* scale_ = nullptr;
};

// Every place and size is the description's times dpi / 96, and so is the
// banner; the fonts are as large or, where a face is wider than MS Sans
// Serif, a little smaller, all in the description's proportions, in MS Sans
// Serif itself only at 96 dpi. The outer size stays and the content scrolls.
TEST_P(ScaleTest, PlacesFontsAndBannerFollowTheScreen) {
  EXPECT_EQ(PlaceIn(H("PageControl1"), form_->Handle()), scale_->page_control);
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE;
  ::GetScrollInfo(form_->Handle(), SB_HORZ, &info);
  EXPECT_EQ(info.nMax + 1, scale_->content.cx);
  ::GetScrollInfo(form_->Handle(), SB_VERT, &info);
  EXPECT_EQ(info.nMax + 1, scale_->content.cy);
  RECT outer;
  ::GetWindowRect(form_->Handle(), &outer);
  EXPECT_EQ(outer.right - outer.left, 721);
  EXPECT_EQ(outer.bottom - outer.top, 734);

  // Under Wine regular text in Tahoma, bold text in Liberation Sans.
  const auto face_of = [&](bool bold) -> std::wstring {
    if (scale_->dpi == 96) return L"MS Sans Serif";
    if (!UnderWine()) return L"Microsoft Sans Serif";
    return bold ? L"Liberation Sans" : L"Tahoma";
  };
  const std::wstring face = face_of(false);
  const int window_font = -FontOfWindow(H("ID")).lfHeight;
  EXPECT_LE(window_font, scale_->window_font);
  EXPECT_GE(window_font, scale_->window_font * 3 / 4);
  if (scale_->dpi == 96) {
    EXPECT_EQ(window_font, 11);
  }
  for (const form::Component& c : form::Components()) {
    const HWND window = form_->Control(c.name);
    const LOGFONTW font = FontOfWindow(window);
    EXPECT_EQ(std::wstring(font.lfFaceName), face_of(form::IsBold(c.font))) << c.name;
    // The description's proportions: 11 and 13 pixels, 8 and 10 points.
    const int height =
        form::PixelHeight(c.font) == 11 ? window_font : ::MulDiv(13, window_font, 11);
    EXPECT_EQ(-font.lfHeight, height) << c.name;
    EXPECT_EQ(font.lfWeight >= FW_BOLD, form::IsBold(c.font)) << c.name;
  }
  // Where it must scale, drawn with that face itself, a TrueType one. (At
  // 96 dpi a Windows whose MS Sans Serif has no Cyrillic letters picks
  // another face for it.)
  if (scale_->dpi != 96) {
    win::ScreenDc dc(::GetDC(nullptr));
    win::Selected selected(dc.get(),
                           reinterpret_cast<HFONT>(::SendMessageW(H("ID"), WM_GETFONT, 0, 0)));
    wchar_t drawn[LF_FACESIZE] = {};
    ::GetTextFaceW(dc.get(), LF_FACESIZE, drawn);
    EXPECT_EQ(std::wstring(drawn), face);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc.get(), &metrics);
    EXPECT_NE(metrics.tmPitchAndFamily & TMPF_TRUETYPE, 0);
  }

  BITMAP picture{};
  ASSERT_NE(form_->Banner(), nullptr);
  ::GetObjectW(form_->Banner(), sizeof(picture), &picture);
  EXPECT_EQ(picture.bmWidth, scale_->banner.cx);
  EXPECT_EQ(picture.bmHeight, scale_->banner.cy);
  // The same picture as the description's bitmap, only finer.
  win::Bitmap own(static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(nullptr), L"BANNER",
                                                    IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  const std::vector<int> drawn = MeanColour(form_->Banner()), described = MeanColour(own.get());
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(drawn[k], described[k], 6) << k;
}

// Each function the resolution comes from where Windows has it, and what
// stands in for it on the older ones (Windows 10 before 1607 lacks
// GetDpiForWindow and GetDpiForSystem, Windows 7 and 8 GetDpiForMonitor),
// gives the resolution the screen was set to: WINE_RUN_DPI's, or 96.
TEST_P(ScaleTest, ResolutionWithoutTheNewerFunctions) {
  if (!UnderWine()) GTEST_SKIP() << "the screen's resolution is set only under Wine";
  const char* configured = std::getenv("WINE_RUN_DPI");
  const int dpi = configured != nullptr ? std::atoi(configured) : 96;
  const HWND window = form_->Handle();
  EXPECT_EQ(win::WindowDpi(window), dpi);
  EXPECT_EQ(win::SystemDpi(), dpi);
  {
    const win::WithoutSystemFunction before_1607("GetDpiForWindow");
    EXPECT_EQ(win::SystemFunction(L"user32.dll", "GetDpiForWindow"), nullptr);
    EXPECT_EQ(win::WindowDpi(window), dpi) << "Windows 8.1";
    const win::WithoutSystemFunction before_8_1("GetDpiForMonitor");
    EXPECT_EQ(win::WindowDpi(window), dpi) << "Windows 7 and 8";
  }
  EXPECT_NE(win::SystemFunction(L"user32.dll", "GetDpiForWindow"), nullptr);
  // The note's font, from the desktop's metrics for the window's screen.
  NONCLIENTMETRICSW for_dpi;
  ASSERT_TRUE(win::NonClientMetrics(window, for_dpi));
  EXPECT_LT(for_dpi.lfStatusFont.lfHeight, 0);
  {
    const win::WithoutSystemFunction before_1607("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW system;
    ASSERT_TRUE(win::NonClientMetrics(window, system)) << "before Windows 10 1607";
    EXPECT_EQ(system.lfStatusFont.lfHeight, for_dpi.lfStatusFont.lfHeight);
    EXPECT_EQ(std::wstring(system.lfStatusFont.lfFaceName),
              std::wstring(for_dpi.lfStatusFont.lfFaceName));
  }
  const win::WithoutSystemFunction before_1607("GetDpiForSystem");
  EXPECT_EQ(win::SystemDpi(), dpi) << "before Windows 10 1607";
}

// Every caption fits its control on this screen: a label is no wider than
// the description's label there (it sizes itself to its caption), a button
// of any kind at least as large as it says it needs for its caption, a tab
// as large as its caption; and each control lies within its container, so
// that neither a page's edge nor the row of tabs cuts it.
TEST_P(ScaleTest, EveryCaptionFitsItsControl) {
  std::vector<std::string> cut;
  const auto note = [&cut](std::string_view name, const char* what, LONG need, LONG have) {
    cut.push_back(std::string(name) + " " + what + ": needs " + std::to_string(need) + ", has " +
                  std::to_string(have));
  };
  const int dpi = scale_->dpi;
  for (const form::Component& c : form::Components()) {
    const HWND window = form_->Control(c.name);
    RECT place;
    ::GetWindowRect(window, &place);
    const LONG width = place.right - place.left, height = place.bottom - place.top;
    if (c.kind == Kind::kLabel) {
      // To the pixel where the fonts were fitted to it; at 96 dpi, where
      // the captions are MS Sans Serif's own, within the pixel held above.
      const LONG described = ::MulDiv(c.width, dpi, 96) + (dpi == 96 ? kLabelTolerance : 0);
      if (width > described) note(c.name, "width", width, described);
    }
    if (c.kind == Kind::kRadioButton || c.kind == Kind::kCheckBox || c.kind == Kind::kButton) {
      SIZE ideal{};
      ASSERT_TRUE(::SendMessageW(window, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
      if (ideal.cx > width) note(c.name, "width", ideal.cx, width);
      if (ideal.cy > height) note(c.name, "height", ideal.cy, height);
    }
    // Within its container: the pages in their page control's display area,
    // the window's own controls in the content.
    if (c.kind == Kind::kPage || (::GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) == 0) {
      continue;
    }
    const HWND parent = ::GetParent(window);
    const std::vector<LONG> in = PlaceIn(window, parent);
    RECT area;
    ::GetClientRect(parent, &area);
    if (parent == form_->Handle()) area = {0, 0, scale_->content.cx, scale_->content.cy};
    if (in[0] + in[2] > area.right - area.left)
      note(c.name, "right edge", in[0] + in[2], area.right);
    if (in[1] + in[3] > area.bottom - area.top) {
      note(c.name, "bottom edge", in[1] + in[3], area.bottom);
    }
  }
  const HWND tabs = H("PageControl1");
  const auto pages = ::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
  EXPECT_EQ(pages, 4);
  win::ScreenDc dc(::GetDC(nullptr));
  win::Selected selected(dc.get(), reinterpret_cast<HFONT>(::SendMessageW(tabs, WM_GETFONT, 0, 0)));
  for (int i = 0; i < pages; ++i) {
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    ::SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    SIZE caption{};
    ::GetTextExtentPoint32W(dc.get(), text, static_cast<int>(wcslen(text)), &caption);
    RECT tab;
    ::SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
    const std::string name = "tab " + std::to_string(i + 1);
    // The tab's edges are a pixel on each side.
    if (caption.cx + 2 > tab.right - tab.left)
      note(name, "width", caption.cx + 2, tab.right - tab.left);
    if (caption.cy > tab.bottom - tab.top) note(name, "height", caption.cy, tab.bottom - tab.top);
  }
  std::string all;
  for (const std::string& line : cut) all += line + "\n";
  EXPECT_EQ(all, "") << "at " << dpi << " dpi";
}

bool PutOnClipboard(std::u16string_view text);

// A memo takes a long Russian text pasted at once, in the scaled font. Wine's
// edit control faults on some faces' Cyrillic letters (Liberation Sans's
// д, ж and з), which only a scaled window draws with.
TEST_P(ScaleTest, AMemoTakesALongRussianTextPasted) {
  std::u16string text;
  while (text.size() < 1000) text += u"Где дождь, там и жёлтые звёзды, а здесь — дом. ";
  text.resize(1000);
  ShowPage(0);
  ::SetFocus(H("descr1"));
  ::SendMessageW(H("descr1"), EM_SETSEL, 0, -1);
  ASSERT_TRUE(PutOnClipboard(text));
  ::SendMessageW(H("descr1"), WM_PASTE, 0, 0);
  ::RedrawWindow(form_->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump();
  EXPECT_EQ(Text("descr1"), text);
  EXPECT_GT(::SendMessageW(H("descr1"), EM_GETLINECOUNT, 0, 0), 2);
}

INSTANTIATE_TEST_SUITE_P(Screen, ScaleTest, ::testing::Values(0, 144),
                         [](const ::testing::TestParamInfo<int>& screen) {
                           return screen.param == 0 ? std::string("ItsOwn")
                                                    : "MadeFor" + std::to_string(screen.param);
                         });

// Made for a screen of 144 dpi, or made for 96 and moved to one of 144,
// the window is laid out alike.
class ResolutionTest : public ::testing::TestWithParam<bool> {};

TEST_P(ResolutionTest, MovedToAnotherScreenAsIfMadeThere) {
  const bool moved = GetParam();
  TForm1 form(App()->Handle(), moved ? 96 : 144);
  if (moved) {
    RECT suggested{249, 15, 249 + 721, 15 + 734};
    ::SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                   reinterpret_cast<LPARAM>(&suggested));
  }
  const ScaleCase& at_144 = *CaseFor(144);
  EXPECT_EQ(form.Dpi(), 144);
  EXPECT_EQ(PlaceIn(form.Control("PageControl1"), form.Handle()), at_144.page_control);
  RECT place;
  ::GetWindowRect(form.Control("Button1"), &place);
  EXPECT_EQ(place.right - place.left, 494);  // 329 × 1.5
  EXPECT_EQ(place.bottom - place.top, 38);   // 25 × 1.5
  const LOGFONTW font = FontOfWindow(form.Control("Label2"));
  EXPECT_NE(std::wstring(font.lfFaceName), L"MS Sans Serif");
  EXPECT_LE(-font.lfHeight, at_144.font_10);
  EXPECT_GT(-font.lfHeight, 13);
  // The outer size stays; the larger content scrolls.
  ::GetWindowRect(form.Handle(), &place);
  EXPECT_EQ(place.right - place.left, 721);
  EXPECT_EQ(place.bottom - place.top, 734);
  BITMAP picture{};
  ::GetObjectW(form.Banner(), sizeof(picture), &picture);
  EXPECT_EQ(picture.bmWidth, at_144.banner.cx);
  // A label sizes itself again, in its larger font.
  ::GetWindowRect(form.Control("Label2"), &place);
  EXPECT_GT(place.right - place.left, 182 + 8);
}

INSTANTIATE_TEST_SUITE_P(MadeOrMoved, ResolutionTest, ::testing::Bool());

// Whether |control| (of the page control, its row of tabs) shows in the
// window's client area: whole, or where it is larger than the client area,
// across all of it that way.
bool ShownInClient(const TForm1& form, HWND control) {
  RECT place;
  if (control == form.Control("PageControl1")) {
    ::SendMessageW(control, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&place));
    RECT last;
    const auto tabs = ::SendMessageW(control, TCM_GETITEMCOUNT, 0, 0);
    ::SendMessageW(control, TCM_GETITEMRECT, static_cast<WPARAM>(tabs - 1),
                   reinterpret_cast<LPARAM>(&last));
    place.right = last.right;
    ::MapWindowPoints(control, form.Handle(), reinterpret_cast<POINT*>(&place), 2);
  } else {
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(HWND_DESKTOP, form.Handle(), reinterpret_cast<POINT*>(&place), 2);
  }
  RECT client;
  ::GetClientRect(form.Handle(), &client);
  const auto shows = [](LONG start, LONG end, LONG view) {
    return end - start <= view ? start >= 0 && end <= view : start <= 0 && end >= view;
  };
  return shows(place.left, place.right, client.right) &&
         shows(place.top, place.bottom, client.bottom);
}

// On a screen whose free area is smaller than the window the window opens
// within it, reduced, and scrolls; however the focus moves, the focused
// control is scrolled into view.
TEST_P(ScaleTest, FocusedControlIsScrolledIntoView) {
  form_->OpenWithin(RECT{0, 0, 1366, 700});
  Pump();
  // Lower than the window only: wider by the vertical bar. At 96 dpi the
  // content is as wide as the window was, so that bar needs no horizontal
  // one; at larger scales the content is wider than the window anyway.
  const LONG bar = ::GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(PlaceIn(form_->Handle(), HWND_DESKTOP), (std::vector<LONG>{249, 0, 721 + bar, 700}));
  EXPECT_NE(::GetWindowLongW(form_->Handle(), GWL_STYLE) & WS_VSCROLL, 0);
  if (scale_->dpi == 96) {
    EXPECT_EQ(::GetWindowLongW(form_->Handle(), GWL_STYLE) & WS_HSCROLL, 0);
  }
  ASSERT_EQ(FocusName(), "PageControl1");
  EXPECT_FALSE(ShownInClient(*form_, H("Button1")));
  // Shift+Tab from the row of tabs goes round to the save button.
  Press(VK_TAB, false, true);
  ASSERT_EQ(FocusName(), "Button1");
  EXPECT_TRUE(ShownInClient(*form_, H("Button1")));

  // In a smaller area still, by every way the focus moves, each time onto a
  // control out of view.
  form_->OpenWithin(RECT{0, 0, 500, 400});
  Pump();
  ::SetFocus(H("PageControl1"));
  const struct {
    const char* way;
    std::function<void()> move;
    const char* focused;
  } cases[] = {
      {"Shift+Tab from the row of tabs to the save button", [] { Press(VK_TAB, false, true); },
       "Button1"},
      {"Tab from the save button to the row of tabs", [] { Press(VK_TAB); }, "PageControl1"},
      {"Shift+Tab back to the save button", [] { Press(VK_TAB, false, true); }, "Button1"},
      {"an arrow key from the save button to the identifier", [] { Press(VK_UP); }, "ID"},
      {"the program or a screen reader setting the focus", [this] { ::SetFocus(H("pubphone")); },
       "pubphone"},
      {"a click into a box partly out of view",
       [this] {
         RECT box;
         ::GetClientRect(H("pubemail"), &box);
         const LPARAM at = MAKELPARAM(box.right - 4, box.bottom / 2);
         ::PostMessageW(H("pubemail"), WM_LBUTTONDOWN, MK_LBUTTON, at);
         ::PostMessageW(H("pubemail"), WM_LBUTTONUP, 0, at);
         Pump();
       },
       "pubemail"},
      {"Tab on from a box scrolled out of view",
       [this] {
         ::SendMessageW(form_->Handle(), WM_VSCROLL, SB_TOP, 0);
         ::SendMessageW(form_->Handle(), WM_HSCROLL, SB_TOP, 0);
         Press(VK_TAB);
       },
       "pubphone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    EXPECT_FALSE(ShownInClient(*form_, H(c.focused)));
    c.move();
    ASSERT_EQ(FocusName(), c.focused);
    EXPECT_TRUE(ShownInClient(*form_, H(c.focused)));
  }

  // Brought in from beyond an edge, a control keeps a margin between it and
  // that edge, of 4 window pixels grown with the screen.
  const LONG margin = ::MulDiv(4, static_cast<int>(scale_->dpi), 96);
  RECT client;
  ::GetClientRect(form_->Handle(), &client);
  ::SendMessageW(form_->Handle(), WM_VSCROLL, SB_TOP, 0);
  ::SendMessageW(form_->Handle(), WM_HSCROLL, SB_TOP, 0);
  ::SetFocus(H("ID"));  // in view there, so nothing moves
  Pump();
  ::SetFocus(H("pubphone"));
  Pump();
  const std::vector<LONG> phone = PlaceIn(H("pubphone"), form_->Handle());
  EXPECT_EQ(client.bottom - (phone[1] + phone[3]), margin);
  EXPECT_EQ(client.right - (phone[0] + phone[2]), margin);
  ::SendMessageW(form_->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  ::SetFocus(H("ID"));
  Pump();
  EXPECT_EQ(PlaceIn(H("ID"), form_->Handle())[1], margin);
}

// The wheel scrolls the content by the desktop's lines a notch, Shift or a
// tilt sideways; the parts of a notch that a finer wheel sends add up; a
// memo keeps the wheel for its own lines.
TEST_P(ScaleTest, WheelScrollsTheContent) {
  form_->OpenWithin(RECT{0, 0, 500, 400});
  Pump();
  UINT lines = 0, chars = 0;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLCHARS, 0, &chars, 0);
  ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
  ::SystemParametersInfoW(SPI_SETWHEELSCROLLCHARS, 3, nullptr, 0);
  const auto scrolled = [this] {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    ::GetScrollInfo(form_->Handle(), SB_HORZ, &info);
    const int x = info.nPos;
    ::GetScrollInfo(form_->Handle(), SB_VERT, &info);
    return std::vector<int>{x, info.nPos};
  };
  const int notch = 3 * scale_->line;
  const struct {
    const char* what;
    const char* over;  // the control the wheel's message goes to first
    UINT message;
    int delta;
    bool shift;
    std::vector<int> now;
  } cases[] = {
      {"a notch down", "Form1", WM_MOUSEWHEEL, -WHEEL_DELTA, false, {0, notch}},
      {"a notch up", "Form1", WM_MOUSEWHEEL, WHEEL_DELTA, false, {0, 0}},
      {"up at the top", "Form1", WM_MOUSEWHEEL, WHEEL_DELTA, false, {0, 0}},
      {"down over a box that has no use for it",
       "Title",
       WM_MOUSEWHEEL,
       -WHEEL_DELTA,
       false,
       {0, notch}},
      {"down over a radio button", "rsub1", WM_MOUSEWHEEL, -WHEEL_DELTA, false, {0, 2 * notch}},
      {"a third of a notch",
       "Form1",
       WM_MOUSEWHEEL,
       -WHEEL_DELTA / 3,
       false,
       {0, 2 * notch + scale_->line}},
      {"two thirds more", "Form1", WM_MOUSEWHEEL, -2 * WHEEL_DELTA / 3, false, {0, 3 * notch}},
      {"with Shift, sideways", "Form1", WM_MOUSEWHEEL, -WHEEL_DELTA, true, {notch, 3 * notch}},
      {"tilted to the right", "Form1", WM_MOUSEHWHEEL, WHEEL_DELTA, false, {2 * notch, 3 * notch}},
      {"tilted to the left",
       "PageControl1",
       WM_MOUSEHWHEEL,
       -WHEEL_DELTA,
       false,
       {notch, 3 * notch}},
      {"over an empty memo, which has no lines to scroll",
       "descr1",
       WM_MOUSEWHEEL,
       -WHEEL_DELTA,
       false,
       {notch, 4 * notch}},
      {"sideways over a memo, which has no such bar",
       "descr1",
       WM_MOUSEHWHEEL,
       -WHEEL_DELTA,
       false,
       {0, 4 * notch}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const HWND over = std::string_view(c.over) == "Form1" ? form_->Handle() : H(c.over);
    ::SendMessageW(over, c.message, MAKEWPARAM(c.shift ? MK_SHIFT : 0, c.delta), MAKELPARAM(0, 0));
    EXPECT_EQ(scrolled(), c.now);
  }
  // A memo with more lines than it shows scrolls them, and the window
  // stays, until its last line shows.
  std::u16string many;
  for (int i = 0; i < 40; ++i) many += u"Строка\r\n";
  SetText("descr1", many);
  ::SendMessageW(H("descr1"), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(scrolled(), (std::vector<int>{0, 4 * notch}));
  EXPECT_GT(::SendMessageW(H("descr1"), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  for (int i = 0; i < 40; ++i) {
    ::SendMessageW(H("descr1"), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  }
  EXPECT_GT(scrolled()[1], 4 * notch);
  // No further than the content's end.
  for (int i = 0; i < 100; ++i) {
    ::SendMessageW(form_->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  }
  RECT client;
  ::GetClientRect(form_->Handle(), &client);
  EXPECT_EQ(scrolled()[1], scale_->content.cy - client.bottom);
  ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, lines, nullptr, 0);
  ::SystemParametersInfoW(SPI_SETWHEELSCROLLCHARS, chars, nullptr, 0);
}

// ---- Keys ---------------------------------------------------------------

TEST_F(WindowTest, TabCycles) {
  for (const window_cases::TabCycle& c : window_cases::TabCycles()) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ShowPage(c.page);
    if (!c.select.empty()) Click(std::string(c.select).c_str());
    const std::vector<std::string> cycle(c.cycle.begin(), c.cycle.end());
    EXPECT_EQ(Cycle(true), cycle);
    std::vector<std::string> backwards(cycle.rbegin(), cycle.rend() - 1);
    backwards.insert(backwards.begin(), "PageControl1");
    EXPECT_EQ(Cycle(false), backwards);
    // Passing over a button selects nothing.
    for (const form::Component& radio : form::Components()) {
      if (radio.kind != Kind::kRadioButton) continue;
      EXPECT_EQ(Checked(std::string(radio.name).c_str()), radio.name == c.select) << radio.name;
    }
  }
}

TEST_F(WindowTest, TabReachesAGroupWithoutSelectingIt) {
  ::SetFocus(H("pubphone"));
  Press(VK_TAB);
  EXPECT_EQ(FocusName(), "rsub1");
  EXPECT_FALSE(Checked("rsub1"));
  Press(VK_SPACE);
  EXPECT_TRUE(Checked("rsub1"));
  ShowPage(1);
  ::SetFocus(H("PageControl1"));
  Press(VK_TAB);
  EXPECT_EQ(FocusName(), "rind");
  EXPECT_FALSE(Checked("rind"));
  EXPECT_TRUE(Visible("Panel2"));
  Press(VK_DOWN);
  EXPECT_EQ(FocusName(), "rcol");
  EXPECT_TRUE(Checked("rcol"));
  EXPECT_FALSE(Visible("Panel1"));
}

TEST_F(WindowTest, ArrowKeys) {
  const WPARAM keys[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
  for (const window_cases::ArrowCase& c : window_cases::ArrowCases()) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ShowPage(c.page);
    if (!c.select.empty()) Click(std::string(c.select).c_str());
    ::SetFocus(H(std::string(c.from).c_str()));
    Pump();
    Press(keys[static_cast<int>(c.key)]);
    EXPECT_EQ(FocusName(), c.to);
    for (const form::Component& radio : form::Components()) {
      if (radio.kind != Kind::kRadioButton) continue;
      EXPECT_EQ(Checked(std::string(radio.name).c_str()), radio.name == c.selected) << radio.name;
    }
    EXPECT_FALSE(Checked("addsub"));
    // The author kind an arrow selects shows its panel.
    if (c.selected == "rind" || c.selected == "rcol") {
      EXPECT_EQ(Visible("Panel1"), c.selected == "rind");
      EXPECT_EQ(Visible("Panel2"), c.selected == "rcol");
    }
  }
}

TEST_F(WindowTest, PageTurns) {
  const WPARAM keys[] = {VK_TAB, VK_NEXT, VK_PRIOR};
  for (const window_cases::PageTurn& c : window_cases::PageTurns()) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (!c.select.empty()) {
      ShowPage(rules::PageOf(*form::Find(c.select)));
      Click(std::string(c.select).c_str());
    }
    ShowPage(c.page);
    ::SetFocus(H(std::string(c.focus).c_str()));
    Pump();
    Press(keys[static_cast<int>(c.key)], true, c.shift);
    EXPECT_EQ(form_->ShownPage(), c.to < 0 ? c.page : c.to);
    EXPECT_EQ(FocusName(), c.target.empty() ? c.focus : c.target);
  }
}

TEST_F(WindowTest, CtrlTabLeavesTheMemoAsItWas) {
  Type("descr1", u"x");
  Press(VK_TAB, true);
  EXPECT_EQ(form_->ShownPage(), 1);
  EXPECT_EQ(Text("descr1"), u"x");
}

TEST_F(WindowTest, EnterAndEscape) {
  for (const window_cases::EnterCase& c : window_cases::EnterCases()) {
    SCOPED_TRACE(std::string(c.focus) + (c.escape ? ", Escape" : ", Enter"));
    TearDown();
    SetUp();
    ScratchDir dir;
    BoxCloser boxes;
    ::SetFocus(H(std::string(c.focus).c_str()));
    Pump();
    Press(c.escape ? VK_ESCAPE : VK_RETURN);
    EXPECT_EQ(boxes.boxes.size(), c.presses ? 1u : 0u);
    EXPECT_EQ(Text("descr1"), c.passed_on ? u"\r\n" : u"");
    EXPECT_FALSE(Checked("addsub"));
    for (const form::Component& radio : form::Components()) {
      if (radio.kind == Kind::kRadioButton) {
        EXPECT_FALSE(Checked(std::string(radio.name).c_str())) << radio.name;
      }
    }
    EXPECT_EQ(FocusName(), c.focus);
  }
}

// A filled box entered by Tab or Shift+Tab offers its whole text to be
// typed over; entered by a click it keeps its caret.
TEST_F(WindowTest, EnteringAFilledBoxSelectsItsText) {
  const struct {
    const char* from;
    bool forward;
    const char* box;
  } cases[] = {
      {"PageControl1", true, "Title"},
      {"descr1", false, "Title"},
      {"Button1", false, "ID"},
      {"addsub", true, "ID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + (c.forward ? ", Tab" : ", Shift+Tab"));
    SetText(c.box, u"Часы");
    ::SetFocus(H(c.from));
    Pump();
    ::SendMessageW(H(c.box), EM_SETSEL, 1, 1);
    Press(VK_TAB, false, !c.forward);
    EXPECT_EQ(FocusName(), c.box);
    DWORD start = 0, end = 0;
    ::SendMessageW(H(c.box), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 4u);
    ::SetFocus(H(c.from));
    ::PostMessageW(H(c.box), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 5));
    ::PostMessageW(H(c.box), WM_LBUTTONUP, 0, MAKELPARAM(1, 5));
    Pump();
    EXPECT_EQ(FocusName(), c.box);
    ::SendMessageW(H(c.box), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end);
  }
}

TEST_F(WindowTest, EnterAndSpacePressOnlyTheFocusedSaveButton) {
  ScratchDir dir;
  BoxCloser boxes;
  Type("Title", u"x");
  Press(VK_RETURN);
  Press(VK_ESCAPE);
  Type("descr1", u"x");
  Press(VK_RETURN);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(Text("Title"), u"x");
  EXPECT_EQ(Text("descr1"), u"x\r\n");
  ::SetFocus(H("Button1"));
  Press(VK_RETURN);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  Press(VK_SPACE);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[1].caption, u"Ошибка: не заполнено одно из обязательных полей");
  EXPECT_EQ(FocusName(), "Button1");
}

// ---- Saving ---------------------------------------------------------------

TEST_F(WindowTest, EmptyWindowShowsEveryMessageInOneBox) {
  ScratchDir dir;
  BoxCloser boxes;
  ::SetActiveWindow(form_->Handle());
  Click("Button1");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  const ShownBox& box = boxes.boxes[0];
  EXPECT_EQ(box.caption, u"Ошибка: не заполнено одно из обязательных полей");
  EXPECT_EQ(box.text,
            u"\rНе указан индентификатор работы"
            u"\rНе задано название работы"
            u"\rНе выбран ни один из разделов"
            u"\rНе заполнено поле <Краткое описание работы>"
            u"\rНе заполнено поле <Порядок знакомства с работой>"
            u"\rНе заполнено ни одно из полей раздела <Публичная контактная информация>"
            u"\rНе указан тип работы: индивидуальная или коллективная"
            u"\rНе указана фамилия педагога-руководителя"
            u"\rНе указано имя педагога-руководителя"
            u"\rНе указано отчество педагога-руководителя"
            u"\rНе указана должность педагога-руководителя"
            u"\rНе указан почтовый индекс педагога-руководителя"
            u"\rНе указан почтовый адрес педагога-руководителя"
            u"\rНе указано название образовательного учреждения"
            u"\rНе указаны фамилия, имя и отчество руководителя образовательного учреждения"
            u"\rНе указан почтовый индекс образовательного учреждения"
            u"\rНе указан почтовый адрес образовательного учреждения");
  EXPECT_EQ(box.icon, 0x10u);
  EXPECT_EQ(box.buttons, 1);
  // Application-modal: the main window took no input while the box was open.
  EXPECT_FALSE(box.main_window_enabled);
  EXPECT_TRUE(::IsWindowEnabled(form_->Handle()));
  EXPECT_EQ(::GetActiveWindow(), form_->Handle());
  EXPECT_TRUE(dir.Empty());
}

TEST_F(WindowTest, CompletePassportIsSavedAsTyped) {
  ScratchDir dir;
  FillComplete();
  BoxCloser boxes;
  Click("Button1");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, u"Результат сохранения электронного паспорта работы");
  EXPECT_EQ(boxes.boxes[0].text, u"Электронный паспорт работы сохранен в файле 550000.txt");
  EXPECT_EQ(boxes.boxes[0].icon, 0x40u);
  const std::string file = dir.Read("550000.txt");
  EXPECT_NE(
      file.find(W("#Электронный паспорт работы 550000\r\nНазвание работы:Солнечные часы\r\n")),
      std::string::npos);
  EXPECT_NE(file.find(W("Описание работы:ab\r\nc\r\nПорядок знакомства:")), std::string::npos);
  EXPECT_NE(file.find(W("Раздел3:TRUE\r\n")), std::string::npos);
  EXPECT_NE(file.find(W("Индивидуальная:TRUE\r\nКоллективная:FALSE\r\nФамилия автора:Иванов\r\n")),
            std::string::npos);
  passport::WorkPassport expected = CompleteRecord();
  EXPECT_TRUE(passport::TakeSnapshot(*form_) == expected);
  // Saving changes nothing in the window.
  EXPECT_EQ(Text("indf"), u"Иванов");
  EXPECT_TRUE(Checked("rsub3"));
  EXPECT_EQ(form_->ShownPage(), 3);
}

TEST_F(WindowTest, FileFailuresShowTheFailureBoxAndKeepEverything) {
  const struct {
    const char* what;
    bool directory;
  } cases[] = {{"a read-only file", false}, {"a directory of that name", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ScratchDir dir;
    const std::filesystem::path target = dir.path() / "550000.txt";
    if (c.directory) {
      std::filesystem::create_directory(target);
    } else {
      dir.Write("550000.txt", "old");
      ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    FillComplete();
    BoxCloser boxes;
    Click("Button1");
    ASSERT_EQ(boxes.boxes.size(), 1u);  // no result box follows
    EXPECT_EQ(boxes.boxes[0].text, u"File access denied.");
    EXPECT_EQ(boxes.boxes[0].caption, App()->Title());
    EXPECT_EQ(boxes.boxes[0].icon, 0x10u);
    EXPECT_EQ(boxes.boxes[0].buttons, 1);
    if (c.directory) {
      EXPECT_TRUE(std::filesystem::is_directory(target));
    } else {
      EXPECT_EQ(dir.Read("550000.txt"), "old");
    }
    EXPECT_TRUE(passport::TakeSnapshot(*form_) == CompleteRecord());

    // Once the place is free, the next click saves.
    ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove(target);
    Click("Button1");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].icon, 0x40u);
    EXPECT_NE(dir.Read("550000.txt"), "<missing>");
  }
}

// ---- Author panels --------------------------------------------------------

TEST_F(WindowTest, AuthorPanelsSwitchWithoutClearing) {
  ScratchDir dir;
  ShowPage(1);
  RECT before;
  ::GetWindowRect(H("Panel2"), &before);
  Type("indf", u"Иванов");
  Type("colname", u"Звезда");
  Click("rcol");
  EXPECT_FALSE(Visible("Panel1"));
  EXPECT_TRUE(Visible("Panel2"));
  RECT after;
  ::GetWindowRect(H("Panel2"), &after);
  EXPECT_EQ(after.top, before.top);  // it does not move up
  EXPECT_EQ(Text("indf"), u"Иванов");
  Click("rind");
  EXPECT_TRUE(Visible("Panel1"));
  EXPECT_FALSE(Visible("Panel2"));
  EXPECT_FALSE(Checked("rcol"));
  Click("rind");  // already selected: nothing changes
  EXPECT_TRUE(Checked("rind"));
  EXPECT_FALSE(Visible("Panel2"));
  EXPECT_EQ(Text("colname"), u"Звезда");
  Click("rcol");
  const passport::WorkPassport snapshot = passport::TakeSnapshot(*form_);
  EXPECT_EQ(snapshot.indf, W("Иванов"));
  EXPECT_TRUE(snapshot.rcol);
  EXPECT_FALSE(snapshot.rind);
  // The groups are independent of each other and of the check box.
  ShowPage(0);
  Click("rsub3");
  Click("rsub5");
  Click("addsub");
  EXPECT_FALSE(Checked("rsub3"));
  EXPECT_TRUE(Checked("rsub5"));
  EXPECT_TRUE(Checked("addsub"));
  EXPECT_TRUE(Checked("rcol"));
}

// ---- Input guard ----------------------------------------------------------

// Puts |text| on the clipboard as Unicode text.
bool PutOnClipboard(std::u16string_view text) {
  if (!::OpenClipboard(nullptr)) return false;
  ::EmptyClipboard();
  const std::wstring wide = win::Wide(text);
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(::GlobalLock(memory), wide.c_str(), bytes);
  ::GlobalUnlock(memory);
  ::SetClipboardData(CF_UNICODETEXT, memory);
  ::CloseClipboard();
  return true;
}

struct Balloon {
  HWND window = nullptr;
  std::wstring text;
  RECT place{};
};

BOOL CALLBACK FindBalloon(HWND window, LPARAM l) {
  auto* found = reinterpret_cast<Balloon*>(l);
  if (ClassOf(window) != TOOLTIPS_CLASSW || !::IsWindowVisible(window)) return TRUE;
  found->window = window;
  ::GetWindowRect(window, &found->place);
  wchar_t text[1024] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  if (::SendMessageW(window, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool))) {
    tool.lpszText = text;
    ::SendMessageW(window, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    found->text = text;
  }
  return FALSE;
}

// The balloon that shows on this thread's windows now, if any.
Balloon ShownBalloon() {
  Balloon found;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindBalloon, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The table both windows are held to: what a box makes of a paste, a key or
// a write by assistive technology (here a WM_SETTEXT), and what it says.
TEST_F(WindowTest, SharedInputTable) {
  for (const input_cases::InputCase& c : input_cases::InputCases()) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const std::string box(c.box);
    const int page = rules::PageOf(*form::Find(c.box));
    if (page >= 0) ShowPage(page);
    Type(box.c_str(), c.held);
    if (c.selected > 0) {
      const auto length = static_cast<WPARAM>(::GetWindowTextLengthW(H(box.c_str())));
      ::SendMessageW(H(box.c_str()), EM_SETSEL, length - c.selected, static_cast<LPARAM>(length));
    }
    switch (c.arrival) {
      case input::Arrival::kTyped:
        Type(box.c_str(), c.input);
        break;
      case input::Arrival::kInputMethod:
        for (char16_t unit : c.input) ::SendMessageW(H(box.c_str()), WM_IME_CHAR, unit, 1);
        Pump();
        break;
      case input::Arrival::kPasted:
      case input::Arrival::kDropped:
        ASSERT_TRUE(PutOnClipboard(c.input));
        ::SendMessageW(H(box.c_str()), WM_PASTE, 0, 0);
        break;
      case input::Arrival::kAssistive:
        SetText(box.c_str(), c.input);
        break;
    }
    EXPECT_EQ(passport::cp1251::ToUtf16(form_->ReadText(box)), c.result);
    const Balloon balloon = ShownBalloon();
    if (c.note.empty()) {
      EXPECT_EQ(balloon.window, nullptr);
      continue;
    }
    ASSERT_NE(balloon.window, nullptr);
    EXPECT_EQ(win::Utf16(balloon.text), c.note);
    // Under the box, where the user looks.
    RECT place;
    ::GetWindowRect(H(box.c_str()), &place);
    EXPECT_GE(balloon.place.top, place.top);
    // Within the window's work area, whole.
    RECT window;
    ::GetWindowRect(form_->Handle(), &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(form_->Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_LE(balloon.place.right, monitor.rcWork.right);
    EXPECT_GE(balloon.place.left, monitor.rcWork.left);
    // It stays through a lone Shift and a move of the caret, and goes with
    // the focus.
    Press(VK_SHIFT);
    EXPECT_NE(ShownBalloon().window, nullptr);
    Press(VK_END);
    EXPECT_NE(ShownBalloon().window, nullptr);
    ::SetFocus(H("PageControl1"));
    Pump();
    EXPECT_EQ(ShownBalloon().window, nullptr);
  }
}

// A note goes once the box's text changes again, or with a click anywhere
// else in the program: the message loop tells it of every click.
TEST_F(WindowTest, TheNoteStaysUntilTheTextChangesOrTheUserClicksElsewhere) {
  ShowPage(0);
  Type("Title", u"ab");
  ASSERT_TRUE(PutOnClipboard(u"2\u00D72"));
  ::SendMessageW(H("Title"), WM_PASTE, 0, 0);
  EXPECT_EQ(Text("Title"), u"ab2x2");
  ASSERT_NE(ShownBalloon().window, nullptr);
  Type("Title", u"c");
  EXPECT_EQ(ShownBalloon().window, nullptr);
  ::SendMessageW(H("Title"), WM_PASTE, 0, 0);
  ASSERT_NE(ShownBalloon().window, nullptr);
  const HWND label = H("Label1");
  ::PostMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  Pump();
  EXPECT_EQ(ShownBalloon().window, nullptr);
  EXPECT_EQ(::GetFocus(), H("Title"));  // a label takes no focus
}

// What automation puts in place of the selection is held to the policy
// too, and goes in as judged.
TEST_F(WindowTest, ReplacingTheSelectionIsGuarded) {
  ShowPage(0);
  Type("Title", u"цена 5");
  ::SendMessageW(H("Title"), EM_REPLACESEL, TRUE,
                 reinterpret_cast<LPARAM>(win::Wide(u" ₽\u200B").c_str()));
  EXPECT_EQ(Text("Title"), u"цена 5 руб.");
  EXPECT_NE(ShownBalloon().window, nullptr);
  // A mark joins the letter before the caret, not one before a selection.
  Type("indi", u"Сергеи");
  ::SendMessageW(H("indi"), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\u0306"));
  EXPECT_EQ(Text("indi"), u"Сергей");
}

TEST_F(WindowTest, TypedCharactersTheFileCannotHoldAreRefused) {
  Type("Title", u"Ёж €5");
  Type("Title", u"漢");
  Type("Title", u"\U0001F600");  // in its two halves, as Windows types it
  EXPECT_EQ(Text("Title"), u"Ёж €5");
  EXPECT_EQ(win::Utf16(ShownBalloon().text),
            std::u16string(input_cases::kRefusedOne) + u"эмодзи «\U0001F600».");
  using namespace std::string_view_literals;
  Type("Title", u"\0"sv);
  EXPECT_EQ(Text("Title"), u"Ёж €5");
  // What an input method enters one character at a time is judged alike.
  ::SendMessageW(H("techno"), WM_IME_CHAR, 0x4E00, 1);
  ::SendMessageW(H("techno"), WM_IME_CHAR, L'Ы', 1);
  Pump();  // Windows posts it on as WM_CHAR
  EXPECT_EQ(Text("techno"), u"Ы");
  // The identifier box takes letters.
  Type("ID", u"abc");
  EXPECT_EQ(Text("ID"), u"abc");
}

// Every box takes text of any length: Windows' edit controls stop at 30 000
// or 32 767 characters unless told otherwise.
TEST_F(WindowTest, BoxesKeepLongTextsWholeInTheFile) {
  ScratchDir dir;
  FillComplete();
  std::u16string memo;
  for (int i = 0; memo.size() < 100000; ++i) {
    memo += u"Строка описания номер " + win::Utf16(std::to_wstring(i)) + u"\r\n";
  }
  const std::u16string line(1 << 20, u'ж');
  ShowPage(0);
  ::SendMessageW(H("Title"), EM_SETSEL, 0, -1);
  ASSERT_TRUE(PutOnClipboard(line));
  ::SendMessageW(H("Title"), WM_PASTE, 0, 0);
  ::SendMessageW(H("descr1"), EM_SETSEL, 0, -1);
  ASSERT_TRUE(PutOnClipboard(memo));
  ::SendMessageW(H("descr1"), WM_PASTE, 0, 0);
  EXPECT_EQ(::SendMessageW(H("Title"), WM_GETTEXTLENGTH, 0, 0), 1 << 20);
  EXPECT_EQ(ShownBalloon().window, nullptr);
  BoxCloser boxes;
  Click("Button1");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].icon, 0x40u);
  const std::string file = dir.Read("550000.txt");
  EXPECT_NE(file.find(W("Название работы:") + *passport::cp1251::FromUtf16(line) + "\r\n"),
            std::string::npos);
  EXPECT_NE(file.find(W("Описание работы:") + *passport::cp1251::FromUtf16(memo)),
            std::string::npos);
}

// An annotation pasted from a word processor saves with every number as it
// was meant, and the note names every change.
TEST_F(WindowTest, AnAnnotationSavesEveryNumber) {
  ScratchDir dir;
  FillComplete();
  std::u16string annotation, taken;
  for (int i = 0; i < input_cases::kAnnotationParagraphs; ++i) {
    annotation += std::u16string(input_cases::kAnnotationParagraph) + u"\r\n";
    taken += std::u16string(input_cases::kAnnotationTaken) + u"\r\n";
  }
  ShowPage(0);
  ::SetFocus(H("descr1"));
  ::SendMessageW(H("descr1"), EM_SETSEL, 0, -1);
  ASSERT_TRUE(PutOnClipboard(annotation));
  ::SendMessageW(H("descr1"), WM_PASTE, 0, 0);
  EXPECT_EQ(win::Utf16(ShownBalloon().text), input_cases::kAnnotationNote);
  BoxCloser boxes;
  Click("Button1");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].icon, 0x40u);
  EXPECT_NE(dir.Read("550000.txt")
                .find(W("Описание работы:") + *passport::cp1251::FromUtf16(taken) + "\r\n"),
            std::string::npos);
}

// The other ways a user pastes, Shift+Insert and the box's own context
// menu, go through the same guard as Ctrl+V.
struct PasteWay {
  const char* what;
  std::function<void(HWND)> paste;
};

// Chooses Paste in the menu that shows now, from inside its own loop: a
// key a tick, as a user moves down it, until Paste is the item lit.
void CALLBACK ChoosePaste(HWND, UINT, UINT_PTR timer, DWORD) {
  static int steps = 0;
  const HWND menu = ::FindWindowW(L"#32768", nullptr);
  if (menu == nullptr || !::IsWindowVisible(menu)) return;  // not yet: the next tick
  const auto items = reinterpret_cast<HMENU>(::SendMessageW(menu, 0x01E1 /* MN_GETHMENU */, 0, 0));
  for (int i = 0; i < ::GetMenuItemCount(items); ++i) {
    if ((::GetMenuState(items, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) != 0 &&
        ::GetMenuItemID(items, i) == WM_PASTE) {
      ::KillTimer(nullptr, timer);
      steps = 0;
      ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
      return;
    }
  }
  if (++steps > 12) {
    ::KillTimer(nullptr, timer);
    steps = 0;
    ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    return;
  }
  ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
}

TEST_F(WindowTest, EveryWayOfPastingGoesThroughTheGuard) {
  const PasteWay ways[] = {
      {"Ctrl+V",
       [](HWND box) {
         ::SetFocus(box);
         ::PostMessageW(box, WM_CHAR, 0x16, 1);
         Pump();
       }},
      {"Shift+Insert",
       [](HWND box) {
         ::SetFocus(box);
         Press(VK_INSERT, false, true);
       }},
      {"the context menu",
       [](HWND box) {
         ::SetFocus(box);
         ::SetTimer(nullptr, 0, 20, &ChoosePaste);
         RECT place;
         ::GetWindowRect(box, &place);
         ::SendMessageW(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box),
                        MAKELPARAM(place.left + 5, place.top + 5));
         Pump();
       }},
  };
  for (const PasteWay& way : ways) {
    SCOPED_TRACE(way.what);
    TearDown();
    SetUp();
    ASSERT_TRUE(PutOnClipboard(u"Сол\u200Bнце\nи луна"));
    way.paste(H("Title"));
    EXPECT_EQ(Text("Title"), u"Солнце и луна");
    EXPECT_FALSE(ShownBalloon().text.empty());
  }
}

// A paste of nothing the box can hold changes nothing, also after the text
// was replaced by a program.
TEST_F(WindowTest, ARefusedPasteKeepsWhatTheBoxHolds) {
  SetText("schname", u"Школа");
  SetText("schname", u"Лицей № 2");
  ASSERT_TRUE(PutOnClipboard(u"\x4E00\U0001F600"));
  ::SendMessageW(H("schname"), WM_PASTE, 0, 0);
  Pump();
  EXPECT_EQ(Text("schname"), u"Лицей № 2");
  EXPECT_EQ(win::Utf16(ShownBalloon().text),
            std::u16string(input_cases::kLeftOutMany) + u"«\x4E00», эмодзи «\U0001F600».");
  // An undo after it never brings back what the program replaced.
  ::SendMessageW(H("schname"), EM_UNDO, 0, 0);
  EXPECT_NE(Text("schname"), u"Школа");
}

// ---- Accessibility --------------------------------------------------------

// What a screen reader hears, against the list written out on its own (the
// table the window annotates from could carry a fault that both share): the
// texts the window gives each box, and where the accessibility library
// keeps them (Windows; Wine's answers E_NOTIMPL) what it reads back.
TEST_F(WindowTest, BoxesCarryTheirNamesAndDescriptions) {
  const std::vector<Annotation> annotations = Annotations(*form_);
  // Wine's annotation service answers E_NOTIMPL, so what the library reads
  // back is compared only where it keeps annotations (Windows).
  const bool kept = !ReadAccessibleText(H("Title")).name.empty();
  // What the window gives the control (or its item): |given_name| is empty
  // where the control tells its own caption as its name (a radio button, a
  // tab).
  const auto holds = [&](HWND control, long item, std::u16string_view given_name,
                         const accessible_cases::Spoken& c) {
    const auto given = std::find_if(
        annotations.begin(), annotations.end(),
        [control, item](const Annotation& a) { return a.control == control && a.item == item; });
    ASSERT_NE(given, annotations.end());
    EXPECT_EQ(given->name, given_name);
    EXPECT_EQ(given->description, c.description);
    if (!kept) return;
    const AccessibleText read = ReadAccessibleText(control, item);
    EXPECT_EQ(read.name, c.name);
    EXPECT_EQ(read.description, c.description);
  };
  for (const accessible_cases::Spoken& c : accessible_cases::SpokenBoxes()) {
    SCOPED_TRACE(c.box);
    holds(H(std::string(c.box).c_str()), 0, c.name, c);
  }
  for (const accessible_cases::Spoken& c : accessible_cases::SpokenChoices()) {
    SCOPED_TRACE(c.box);
    holds(H(std::string(c.box).c_str()), 0, u"", c);
  }
  // Each tab tells its page's heading.
  const std::vector<accessible_cases::Spoken>& tabs = accessible_cases::SpokenTabs();
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    SCOPED_TRACE(tabs[i].box);
    holds(H("PageControl1"), static_cast<long>(i + 1), u"", tabs[i]);
  }
}

// ---- The system's libraries ------------------------------------------------

// The libraries the program loads itself come from the system's folder, the
// common controls as version 6 through the manifest's redirection; also by
// the way Windows 7 without KB2533623 takes, by the system folder's path.
TEST(SystemLibraryTest, FromTheSystemFolderAndTheControlsOfVersionSix) {
  const std::wstring system = win::SystemFolder();
  ASSERT_FALSE(system.empty());
  const auto folder_of = [](HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(module, path, MAX_PATH);
    const std::wstring file = path;
    return file.substr(0, file.find_last_of(L'\\'));
  };
  for (const wchar_t* name : {L"oleacc.dll", L"imm32.dll"}) {
    const HMODULE module = win::SystemLibrary(name);
    ASSERT_NE(module, nullptr) << testing::PrintToString(std::wstring(name));
    EXPECT_EQ(_wcsicmp(folder_of(module).c_str(), system.c_str()), 0)
        << testing::PrintToString(std::wstring(name));
  }
  const HMODULE controls = win::SystemLibrary(L"comctl32.dll");
  ASSERT_NE(controls, nullptr);
  // Version 6 lives in the side-by-side store, not in the system folder.
  std::wstring controls_folder = folder_of(controls);
  for (wchar_t& c : controls_folder) c = static_cast<wchar_t>(::towlower(c));
  EXPECT_NE(controls_folder.find(L"common-controls_6595b64144ccf1df_6."), std::wstring::npos)
      << testing::PrintToString(controls_folder);

  const win::WithoutSystemFunction before_kb2533623("SetDefaultDllDirectories");
  const HMODULE loaded = win::SystemLibrary(L"dwmapi.dll");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(_wcsicmp(folder_of(loaded).c_str(), system.c_str()), 0);
  EXPECT_EQ(win::SystemLibrary(L"no-such-library.dll"), nullptr);
}

// ---- The application object ----------------------------------------------

// Task Manager and the file's properties name the program from its version
// information: in Russian, and in English for a Windows in English. This
// test carries passport.exe's resources.
TEST(VersionInformationTest, RussianAndEnglish) {
  wchar_t path[MAX_PATH];
  ASSERT_GT(::GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  DWORD unused = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path, &unused);
  ASSERT_GT(size, 0u);
  std::vector<unsigned char> data(size);
  ASSERT_TRUE(::GetFileVersionInfoW(path, 0, size, data.data()));
  const auto value = [&](const wchar_t* name) -> std::u16string {
    void* text = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data.data(), name, &text, &length) || length == 0) return u"";
    return win::Utf16(std::wstring_view(static_cast<const wchar_t*>(text), length - 1));
  };
  void* languages = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &languages, &bytes));
  const std::vector<WORD> translation(static_cast<const WORD*>(languages),
                                      static_cast<const WORD*>(languages) + bytes / sizeof(WORD));
  EXPECT_EQ(translation, (std::vector<WORD>{0x0419, 1200, 0x0409, 1200}));
  EXPECT_EQ(value(L"\\StringFileInfo\\041904B0\\FileDescription"), u"Электронный паспорт работы");
  EXPECT_EQ(value(L"\\StringFileInfo\\041904B0\\CompanyName"),
            u"Разработчики программы «Электронный паспорт работы»");
  EXPECT_EQ(value(L"\\StringFileInfo\\040904B0\\FileDescription"),
            u"Electronic passport of a festival work");
  EXPECT_EQ(value(L"\\StringFileInfo\\040904B0\\CompanyName"), u"Work passport developers");
}

// The manifest that passport.exe and this test share asks for common
// controls 6 (visual styles) and per-monitor resolution awareness.
TEST(ManifestTest, CommonControlsSixAndPerMonitorResolution) {
  // Only common controls 6 make buttons that know their ideal size.
  const HWND button = ::CreateWindowExW(0, L"BUTTON", L"x", WS_POPUP, 0, 0, 10, 10, nullptr,
                                        nullptr, nullptr, nullptr);
  SIZE ideal{};
  EXPECT_TRUE(::SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
  ::DestroyWindow(button);

  using GetContext = HANDLE(WINAPI*)();
  using GetAwareness = int(WINAPI*)(HANDLE);
  const HMODULE user = ::GetModuleHandleW(L"user32.dll");
  const auto context = reinterpret_cast<GetContext>(
      reinterpret_cast<void*>(::GetProcAddress(user, "GetThreadDpiAwarenessContext")));
  const auto awareness = reinterpret_cast<GetAwareness>(
      reinterpret_cast<void*>(::GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
  if (context == nullptr || awareness == nullptr) GTEST_SKIP() << "no resolution awareness here";
  EXPECT_EQ(awareness(context()), 2);  // DPI_AWARENESS_PER_MONITOR_AWARE
}

TEST(ApplicationTest, TitleFromTheProgramFile) {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  EXPECT_EQ(App()->Title(), ApplicationTitle(win::Utf16(path)));
  EXPECT_EQ(win::Utf16(win::WindowText(App()->Handle())), App()->Title());
}

TEST(ApplicationTest, FailureDisplayAddsAPeriodAndShowsTheTitle) {
  const struct {
    std::function<void()> fail;
    std::u16string shown;
  } cases[] = {
      {[] { throw passport::EInOutError(5); }, u"File access denied."},
      {[] { throw std::runtime_error("I/O error 112"); }, u"I/O error 112."},
      {[] { throw std::runtime_error("Done."); }, u"Done."},
      {[] { throw std::runtime_error("Oops!"); }, u"Oops!"},
      {[] { throw std::runtime_error(W("Нет места")); }, u"Нет места."},
  };
  for (const auto& c : cases) {
    BoxCloser boxes;
    App()->Dispatch(c.fail);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.shown);
    EXPECT_EQ(boxes.boxes[0].caption, App()->Title());
    EXPECT_EQ(boxes.boxes[0].icon, 0x10u);
    EXPECT_EQ(boxes.boxes[0].buttons, 1);
  }
}

TEST(ApplicationTest, StartupFailureShowsApplicationErrorAndGivesOne) {
  BoxCloser boxes;
  const int code = App()->Run(
      [](HWND, int) -> std::unique_ptr<TForm1> { throw std::runtime_error("No window"); },
      SW_SHOWNORMAL);
  EXPECT_EQ(code, 1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, u"Application Error");
  EXPECT_EQ(boxes.boxes[0].icon, 0x10u);
  const std::u16string& text = boxes.boxes[0].text;
  const std::u16string head = u"Exception std::runtime_error in module ";
  EXPECT_EQ(text.substr(0, head.size()), head) << win::Wide(text).c_str();
  EXPECT_NE(text.find(u".exe at "), std::u16string::npos);
  EXPECT_TRUE(text.ends_with(u".\r\nNo window.\r\n"));
  EXPECT_EQ(Form1, nullptr);
}

TEST(ApplicationTest, StartupFailureOfNoStandardTypeStillReachesTheBox) {
  BoxCloser boxes;
  const int code =
      App()->Run([](HWND, int) -> std::unique_ptr<TForm1> { throw 42; }, SW_SHOWNORMAL);
  EXPECT_EQ(code, 1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, u"Application Error");
  const std::u16string& text = boxes.boxes[0].text;
  const std::u16string head = u"Exception int in module ";
  EXPECT_EQ(text.substr(0, head.size()), head) << win::Wide(text).c_str();
  EXPECT_TRUE(text.ends_with(u".\r\n\r\n")) << win::Wide(text).c_str();
  EXPECT_EQ(Form1, nullptr);
}

TEST(ApplicationTest, ClosingTheWindowEndsTheLoopWithZero) {
  int code = -1;
  bool shown = false;
  const HWND app = App()->Handle();
  // The loop runs until the window's close box, as the user presses it.
  ::PostMessageW(app, WM_NULL, 0, 0);
  code = App()->Run(
      [&](HWND owner, int dpi) {
        auto form = std::make_unique<TForm1>(owner, dpi);
        ::PostMessageW(form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        shown = true;
        return form;
      },
      SW_SHOWNORMAL);
  EXPECT_TRUE(shown);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Form1, nullptr);
}

}  // namespace

// The program's start and use as on Windows 7 without KB2533623, which
// lacks SetDefaultDllDirectories (and as on every Windows before 10 1607,
// which lacks GetDpiForWindow): the window made and shown, a box typed and
// pasted into, asked by a screen reader. ProgramTest.PlantedLibrariesAreNeverLoaded
// starts this program so, beside libraries planted under every name it loads.
int UseAsOnWindows7WithoutUpdate() {
  const win::WithoutSystemFunction before_kb2533623("SetDefaultDllDirectories");
  const win::WithoutSystemFunction before_1607("GetDpiForWindow");
  win::SearchOnlySystemFolder();
  Application application(::GetModuleHandleW(nullptr));
  TForm1 form(application.Handle(), application.Dpi());
  application.ShowMainWindow(form, SW_SHOWNORMAL);
  const HWND box = form.Control("ID");
  ::SetFocus(box);
  ::SendMessageW(box, WM_CHAR, L'1', 1);
  if (::OpenClipboard(nullptr)) {
    ::EmptyClipboard();
    const wchar_t text[] = L"\u0416\u200B";
    const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
    std::memcpy(::GlobalLock(block), text, sizeof(text));
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_UNICODETEXT, block);
    ::CloseClipboard();
  }
  ::SendMessageW(box, WM_PASTE, 0, 0);
  ReadAccessibleText(box);
  application.ProcessMessages();
  return win::WindowText(box).empty() ? 1 : 0;
}

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--as-windows-7-without-kb2533623") {
    return UseAsOnWindows7WithoutUpdate();
  }
  ::testing::InitGoogleTest(&argc, argv);
  Application application(::GetModuleHandleW(nullptr));
  return RUN_ALL_TESTS();
}
