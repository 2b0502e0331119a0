#include "win32/tform1.h"

#include <algorithm>
#include <stdexcept>

#include "passport/cp1251.h"
#include "win32/accessibility.h"
#include "win32/application.h"
#include "win32/text_guard.h"

TForm1* Form1 = nullptr;

namespace {

constexpr wchar_t kFormClass[] = L"TForm1";
constexpr wchar_t kContainerClass[] = L"TPassportContainer";
constexpr wchar_t kImageClass[] = L"TPassportImage";
constexpr int kFirstControlId = 100;

using form::Kind;

// The window each container's controls are made in: a page or a panel is a
// window of its own, the window's own controls lie on the form.
void RegisterClasses(HINSTANCE instance) {
  static const bool registered = [instance] {
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = &TForm1::FormProc;
    form.hInstance = instance;
    form.hIcon = ::LoadIconW(instance, L"MAINICON");
    form.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = kFormClass;
    WNDCLASSEXW container = form;
    container.lpfnWndProc = &TForm1::ContainerProc;
    container.hIcon = nullptr;
    container.lpszClassName = kContainerClass;
    WNDCLASSEXW image = container;
    image.lpfnWndProc = &TForm1::ImageProc;
    image.lpszClassName = kImageClass;
    return ::RegisterClassExW(&form) != 0 && ::RegisterClassExW(&container) != 0 &&
           ::RegisterClassExW(&image) != 0;
  }();
  if (!registered) throw std::runtime_error("Cannot register the window classes");
}

struct ClassAndStyle {
  const wchar_t* window_class;
  DWORD style;
  DWORD ex_style;
};

ClassAndStyle ClassFor(Kind kind) {
  constexpr DWORD kChild = WS_CHILD | WS_CLIPSIBLINGS;
  switch (kind) {
    case Kind::kLabel:
      return {L"STATIC", kChild | SS_LEFT | SS_NOPREFIX, 0};
    case Kind::kEdit:
      return {L"EDIT", kChild | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case Kind::kMemo:
      // No ES_AUTOHSCROLL: the lines wrap at the box's width.
      return {L"EDIT",
              kChild | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
              WS_EX_CLIENTEDGE};
    case Kind::kRadioButton:
      // Selected by the window, not by Windows, whose automatic radio buttons
      // group by z-order rather than by container.
      return {L"BUTTON", kChild | BS_RADIOBUTTON, 0};
    case Kind::kCheckBox:
      return {L"BUTTON", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case Kind::kRadioGroup:
      return {L"BUTTON", kChild | BS_GROUPBOX, 0};
    case Kind::kPanel:
    case Kind::kPage:
      return {kContainerClass, kChild | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    case Kind::kPageControl:
      return {WC_TABCONTROLW, kChild | WS_TABSTOP | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    case Kind::kImage:
      return {kImageClass, kChild, 0};
    case Kind::kButton:
      return {L"BUTTON", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0};
  }
  return {L"STATIC", kChild, 0};
}

// The line height of |font|: what the description's 13 pixels are for the
// window font on a 96-dpi screen.
int LineHeight(HFONT font) {
  win::ScreenDc dc(::GetDC(nullptr));
  win::Selected selected(dc.get(), font);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc.get(), &metrics);
  return metrics.tmHeight;
}

// The window's texts are Russian: asked for by its character set, the font
// has Cyrillic letters whatever the language of the Windows it runs on.
win::Font MakeFont(int height, bool bold) {
  win::Font font(::CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                               RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"));
  if (!font) throw std::runtime_error("Cannot create the window's fonts");
  return font;
}

// A label is as large as its caption in its font.
SIZE CaptionSize(HWND label, HFONT font) {
  const std::wstring caption = win::WindowText(label);
  win::ScreenDc dc(::GetDC(nullptr));
  win::Selected selected(dc.get(), font);
  RECT box{0, 0, 0, 0};
  ::DrawTextW(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &box,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
  return {box.right - box.left, box.bottom - box.top};
}

// The window's own classes keep the font they are given, as the standard
// controls do, for what they hold and for whoever asks.
LRESULT KeepFont(HWND window, UINT message, WPARAM w) {
  if (message == WM_SETFONT) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(w));
    return 0;
  }
  return ::GetWindowLongPtrW(window, GWLP_USERDATA);
}

}  // namespace

TForm1::TForm1(HWND owner, int dpi) {
  // Code run while the window is built may already reach it through Form1.
  Form1 = this;
  try {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    RegisterClasses(instance);
    MakeFonts(dpi);
    banner_.reset(static_cast<HBITMAP>(
        ::LoadImageW(instance, L"BANNER", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!banner_) throw std::runtime_error("Cannot load the banner");

    const form::WindowDescription& description = form::Window();
    // The outer size is the description's on every screen; a client area
    // smaller than the scaled content scrolls.
    window_.reset(::CreateWindowExW(0, kFormClass, win::Wide(description.caption).c_str(),
                                    WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN,
                                    description.left, description.top, description.outer_width,
                                    description.outer_height, owner, nullptr, instance, this));
    if (!window_) throw std::runtime_error("Cannot create the main window");
    ::SendMessageW(window_.get(), WM_SETFONT,
                   reinterpret_cast<WPARAM>(FontFor(form::Font::kWindow)), FALSE);

    const auto components = form::Components();
    controls_.reserve(components.size());
    for (std::size_t i = 0; i < components.size(); ++i) {
      controls_.push_back({&components[i], nullptr});
      MakeControl(i);
    }
    PlacePages();
    ShowPage(0);
    UpdateScrollBars();
    Annotate(*this);
  } catch (...) {
    // The window goes with the members; its procedure must not reach them.
    if (window_) ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
    Form1 = nullptr;
    throw;
  }
}

TForm1::~TForm1() {
  if (App() != nullptr) App()->MainWindowGone(this);
  if (window_) {
    ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
    window_.reset();
  }
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::MakeFonts(int dpi) {
  // The window font follows the screen's resolution; the fonts set on the
  // controls, like every place and size, follow the window font's line
  // height. The ratio is taken to the same font's 96-dpi line height, which
  // is the description's 13 pixels where MS Sans Serif itself is installed.
  // The window font is 8 points: 11 pixels at 96 dpi, 16 at 144.
  win::Font window = MakeFont(::MulDiv(8, dpi, 72), false);
  line_height_96_ = LineHeight(MakeFont(11, false).get());
  line_height_ = LineHeight(window.get());
  fonts_[static_cast<std::size_t>(form::Font::kWindow)] = std::move(window);
  for (form::Font font :
       {form::Font::kBold10, form::Font::kBold8, form::Font::kBold8Red, form::Font::kRegular10}) {
    fonts_[static_cast<std::size_t>(font)] =
        MakeFont(Scaled(form::PixelHeight(font)), form::IsBold(font));
  }
}

void TForm1::ApplyResolution(int dpi) {
  // The old fonts stay until no control uses them.
  const std::array<win::Font, 5> old = std::move(fonts_);
  MakeFonts(dpi);
  ScrollTo(0, 0);
  ::SendMessageW(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(form::Font::kWindow)),
                 FALSE);
  for (const Built& control : controls_) {
    const form::Component& c = *control.description;
    const HFONT font = FontFor(c.font);
    ::SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (c.kind == Kind::kPage) continue;
    SIZE size{Scaled(c.width), Scaled(c.height)};
    if (c.kind == Kind::kLabel) size = CaptionSize(control.window, font);
    ::SetWindowPos(control.window, nullptr, Scaled(c.left), Scaled(c.top), size.cx, size.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  PlacePages();
  UpdateScrollBars();
  ::InvalidateRect(window_.get(), nullptr, TRUE);
}

HFONT TForm1::FontFor(form::Font font) const {
  return fonts_[static_cast<std::size_t>(font)].get();
}

int TForm1::Scaled(int length) const { return ::MulDiv(length, line_height_, line_height_96_); }

void TForm1::MakeControl(std::size_t index) {
  Built& control = controls_[index];
  const form::Component& c = *control.description;
  HWND parent = c.container == form::Window().name ? window_.get() : Find(c.container)->window;
  const ClassAndStyle kind = ClassFor(c.kind);
  DWORD style = kind.style;
  // Pages show when they are selected; everything else as described.
  if (c.visible && c.kind != Kind::kPage) style |= WS_VISIBLE;
  control.window =
      ::CreateWindowExW(kind.ex_style, kind.window_class, win::Wide(c.caption).c_str(), style,
                        Scaled(c.left), Scaled(c.top), Scaled(c.width), Scaled(c.height), parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)),
                        ::GetModuleHandleW(nullptr), nullptr);
  if (control.window == nullptr) {
    throw std::runtime_error("Cannot create the control " + std::string(c.name));
  }
  const HFONT font = FontFor(c.font);
  ::SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  switch (c.kind) {
    case Kind::kLabel: {
      // A label sizes itself to its caption and lies beneath the controls.
      const SIZE size = CaptionSize(control.window, font);
      ::SetWindowPos(control.window, HWND_BOTTOM, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOACTIVATE);
      break;
    }
    case Kind::kImage:
      ::SetWindowPos(control.window, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      break;
    case Kind::kPage: {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      std::wstring caption = win::Wide(c.caption);
      item.pszText = caption.data();
      const HWND tabs = parent;
      const auto at = ::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
      ::SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(at),
                     reinterpret_cast<LPARAM>(&item));
      break;
    }
    case Kind::kEdit:
    case Kind::kMemo:
      // A box takes text of any length: without this Windows stops it at
      // 32 767 characters and Wine at 30 000, and cuts a longer paste.
      ::SendMessageW(control.window, EM_SETLIMITTEXT, 0, 0);
      GuardTextInput(control.window);
      break;
    default:
      break;
  }
  // A later control lies on top of an earlier one it overlaps.
  if (c.kind != Kind::kLabel && c.kind != Kind::kImage) {
    ::SetWindowPos(control.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// A page fills the display area of its page control, which the tab row's
// height decides once the tabs are in.
void TForm1::PlacePages() {
  const Built* pages = Find("PageControl1");
  RECT area;
  ::GetClientRect(pages->window, &area);
  ::SendMessageW(pages->window, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  for (const Built& control : controls_) {
    if (control.description->kind != Kind::kPage) continue;
    ::SetWindowPos(control.window, HWND_TOP, area.left, area.top, area.right - area.left,
                   area.bottom - area.top, SWP_NOACTIVATE);
  }
}

const TForm1::Built* TForm1::Find(std::string_view name) const {
  const auto found = std::find_if(controls_.begin(), controls_.end(),
                                  [name](const Built& c) { return c.description->name == name; });
  return found == controls_.end() ? nullptr : &*found;
}

HWND TForm1::Control(std::string_view name) const {
  const Built* control = Find(name);
  return control == nullptr ? nullptr : control->window;
}

const form::Component* TForm1::ComponentOf(HWND window) const {
  if (window == nullptr) return nullptr;
  for (const Built& control : controls_) {
    if (control.window == window) return control.description;
  }
  return nullptr;
}

int TForm1::ShownPage() const {
  return static_cast<int>(::SendMessageW(Control("PageControl1"), TCM_GETCURSEL, 0, 0));
}

void TForm1::ShowPage(int index) {
  const HWND tabs = Control("PageControl1");
  ::SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  int page = 0;
  HWND shown = nullptr;
  for (const Built& control : controls_) {
    if (control.description->kind != Kind::kPage) continue;
    if (page++ == index) {
      shown = control.window;
    } else {
      // The focus leaves a page that goes, for the page control's tabs.
      if (const HWND focus = ::GetFocus(); focus != nullptr && ::IsChild(control.window, focus)) {
        ::SetFocus(tabs);
      }
      ::ShowWindow(control.window, SW_HIDE);
    }
  }
  if (shown != nullptr) ::ShowWindow(shown, SW_SHOW);
}

void TForm1::UpdateScrollBars() {
  // The area the client would have without scroll bars, and the bars the
  // content needs in it: one bar can make the other needed.
  RECT client;
  ::GetClientRect(window_.get(), &client);
  const LONG_PTR style = ::GetWindowLongPtrW(window_.get(), GWL_STYLE);
  const int bar_width = ::GetSystemMetrics(SM_CXVSCROLL);
  const int bar_height = ::GetSystemMetrics(SM_CYHSCROLL);
  int width = client.right + ((style & WS_VSCROLL) != 0 ? bar_width : 0);
  int height = client.bottom + ((style & WS_HSCROLL) != 0 ? bar_height : 0);
  const form::WindowDescription& description = form::Window();
  const int content_width = Scaled(description.content_width);
  const int content_height = Scaled(description.content_height);
  bool horizontal = content_width > width;
  const bool vertical = content_height > (horizontal ? height - bar_height : height);
  if (vertical) width -= bar_width;
  horizontal = content_width > width;
  if (horizontal) height -= bar_height;

  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  info.nMax = content_width - 1;
  info.nPage = static_cast<UINT>(std::max(width, 0));
  ::SetScrollInfo(window_.get(), SB_HORZ, &info, TRUE);
  info.nMax = content_height - 1;
  info.nPage = static_cast<UINT>(std::max(height, 0));
  ::SetScrollInfo(window_.get(), SB_VERT, &info, TRUE);
  // Growing the window may leave nothing to scroll: the content comes back.
  info.fMask = SIF_POS;
  ::GetScrollInfo(window_.get(), SB_HORZ, &info);
  const int x = horizontal ? info.nPos : 0;
  ::GetScrollInfo(window_.get(), SB_VERT, &info);
  ScrollTo(x, vertical ? info.nPos : 0);
}

void TForm1::ScrollTo(int x, int y) {
  if (x == scroll_x_ && y == scroll_y_) return;
  ::ScrollWindowEx(window_.get(), scroll_x_ - x, scroll_y_ - y, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  scroll_x_ = x;
  scroll_y_ = y;
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_POS;
  info.nPos = x;
  ::SetScrollInfo(window_.get(), SB_HORZ, &info, TRUE);
  info.nPos = y;
  ::SetScrollInfo(window_.get(), SB_VERT, &info, TRUE);
}

void TForm1::Button1Click(HWND /*Sender*/) { passport::Button1Click(*this); }

void TForm1::rindClick(HWND /*Sender*/) {
  ::ShowWindow(Form1->Control("Panel1"), SW_SHOW);
  ::ShowWindow(Form1->Control("Panel2"), SW_HIDE);
}

void TForm1::rcolClick(HWND /*Sender*/) {
  ::ShowWindow(Form1->Control("Panel1"), SW_HIDE);
  ::ShowWindow(Form1->Control("Panel2"), SW_SHOW);
}

std::string TForm1::ReadText(std::string_view name) {
  const Built* control = Find(name);
  if (control == nullptr ||
      (control->description->kind != Kind::kEdit && control->description->kind != Kind::kMemo)) {
    throw std::invalid_argument("No edit box or memo named " + std::string(name));
  }
  // The guard lets in only what the code page holds.
  return passport::cp1251::FromUtf16(win::Utf16(win::WindowText(control->window))).value_or("");
}

bool TForm1::ReadChecked(std::string_view name) {
  const Built* control = Find(name);
  if (control == nullptr || (control->description->kind != Kind::kRadioButton &&
                             control->description->kind != Kind::kCheckBox)) {
    throw std::invalid_argument("No radio button or check box named " + std::string(name));
  }
  return ::SendMessageW(control->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int TForm1::ShowMessageBox(std::string_view text, std::string_view caption, std::uint32_t flags) {
  return App()->MessageBox(passport::cp1251::ToUtf16(text), passport::cp1251::ToUtf16(caption),
                           flags);
}

void TForm1::SelectRadioButton(HWND button) {
  const form::Component* selected = ComponentOf(button);
  if (selected == nullptr || selected->kind != Kind::kRadioButton) return;
  if (::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED) return;
  ::SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
  for (const Built& other : controls_) {
    if (other.window == button || other.description->kind != Kind::kRadioButton ||
        other.description->container != selected->container) {
      continue;
    }
    ::SendMessageW(other.window, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  // The selected button is the group's tab stop, for the platform's own
  // navigation and for assistive tools that read the style.
  for (const Built& other : controls_) {
    if (other.description->kind != Kind::kRadioButton) continue;
    LONG_PTR style = ::GetWindowLongPtrW(other.window, GWL_STYLE);
    style = IsTabStop(other.window) ? style | WS_TABSTOP : style & ~LONG_PTR{WS_TABSTOP};
    ::SetWindowLongPtrW(other.window, GWL_STYLE, style);
  }
  if (selected->name == "rind") App()->Dispatch([this, button] { rindClick(button); });
  if (selected->name == "rcol") App()->Dispatch([this, button] { rcolClick(button); });
}

LRESULT TForm1::HandleCommand(WPARAM w, LPARAM l) {
  const auto id = static_cast<int>(LOWORD(w)) - kFirstControlId;
  if (id < 0 || static_cast<std::size_t>(id) >= controls_.size()) return 0;
  const Built& control = controls_[static_cast<std::size_t>(id)];
  if (HIWORD(w) != BN_CLICKED || reinterpret_cast<HWND>(l) != control.window) return 0;
  switch (control.description->kind) {
    case Kind::kButton:
      App()->Dispatch([this, &control] { Button1Click(control.window); });
      break;
    case Kind::kRadioButton:
      if (!focusing_by_tab_) SelectRadioButton(control.window);
      break;
    default:
      break;
  }
  return 0;
}

LRESULT TForm1::HandleFormMessage(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      return HandleCommand(w, l);
    case WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const NMHDR*>(l);
      if (notice->code == TCN_SELCHANGE && notice->hwndFrom == Control("PageControl1")) {
        ShowPage(ShownPage());
      }
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      const auto dc = reinterpret_cast<HDC>(w);
      ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
      ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SIZE:
      if (!controls_.empty()) UpdateScrollBars();
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_ALL;
      ::GetScrollInfo(window, bar, &info);
      int position = info.nPos;
      switch (LOWORD(w)) {
        case SB_LINEUP:
          position -= Scaled(16);
          break;
        case SB_LINEDOWN:
          position += Scaled(16);
          break;
        case SB_PAGEUP:
          position -= static_cast<int>(info.nPage);
          break;
        case SB_PAGEDOWN:
          position += static_cast<int>(info.nPage);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          position = info.nTrackPos;
          break;
        case SB_TOP:
          position = 0;
          break;
        case SB_BOTTOM:
          position = info.nMax;
          break;
        default:
          break;
      }
      position = std::clamp(position, 0, std::max(0, info.nMax - static_cast<int>(info.nPage) + 1));
      if (bar == SB_HORZ) {
        ScrollTo(position, scroll_y_);
      } else {
        ScrollTo(scroll_x_, position);
      }
      return 0;
    }
    case WM_ACTIVATE:
      // The focus comes back where it was when the window is active again;
      // the first time it goes to the first tab stop, the page control.
      if (LOWORD(w) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(window, focus)) saved_focus_ = focus;
      } else if (!::IsIconic(window)) {
        HWND focus =
            saved_focus_ != nullptr && ::IsWindow(saved_focus_) && ::IsWindowVisible(saved_focus_)
                ? saved_focus_
                : Control("PageControl1");
        focusing_by_tab_ = true;
        ::SetFocus(focus);
        focusing_by_tab_ = false;
      }
      return 0;
    case WM_SYSCOMMAND:
      // Minimising the main window minimises the application to its button.
      // The window hides itself: Windows hides only pop-ups with their owner.
      if ((w & 0xFFF0) == SC_MINIMIZE && ::GetWindow(window, GW_OWNER) != nullptr) {
        ::ShowWindow(window, SW_HIDE);
        ::ShowWindow(::GetWindow(window, GW_OWNER), SW_MINIMIZE);
        return 0;
      }
      break;
    case WM_CLOSE:
      // Closing asks nothing and saves nothing: the program ends.
      closed_ = true;
      ::ShowWindow(window, SW_HIDE);
      ::PostQuitMessage(0);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_DPICHANGED: {
      // Moved to a screen of another resolution, the window is laid out for
      // it as it would have been there from the start; its outer size stays.
      const auto* suggested = reinterpret_cast<const RECT*>(l);
      ApplyResolution(HIWORD(w));
      ::SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default:
      break;
  }
  return ::DefWindowProcW(window, message, w, l);
}

LRESULT CALLBACK TForm1::FormProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return ::DefWindowProcW(window, message, w, l);
  // Nothing may unwind through Windows' code that called this.
  try {
    return form->HandleFormMessage(window, message, w, l);
  } catch (const std::exception& failure) {
    App()->HandleException(failure);
  } catch (...) {
    App()->HandleException(std::runtime_error("Unknown exception"));
  }
  return 0;
}

// Pages and panels: their controls report to the window, and a panel shows
// a raised bevel one pixel wide.
LRESULT CALLBACK TForm1::ContainerProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_SETFONT:
    case WM_GETFONT:
      return KeepFont(window, message, w);
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (Form1 != nullptr && Form1->Handle() != nullptr) {
        return ::SendMessageW(Form1->Handle(), message, w, l);
      }
      break;
    case WM_ERASEBKGND: {
      RECT area;
      ::GetClientRect(window, &area);
      const auto dc = reinterpret_cast<HDC>(w);
      ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_BTNFACE));
      const form::Component* c = Form1 != nullptr ? Form1->ComponentOf(window) : nullptr;
      if (c != nullptr && c->kind == Kind::kPanel) {
        ::DrawEdge(dc, &area, BDR_RAISEDINNER, BF_RECT);
      }
      return 1;
    }
    default:
      break;
  }
  return ::DefWindowProcW(window, message, w, l);
}

// The banner at its own size from the top-left corner, clipped to the
// control; what it leaves free shows the window's colour.
LRESULT CALLBACK TForm1::ImageProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_PAINT && Form1 != nullptr) {
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(window, &paint);
    RECT area;
    ::GetClientRect(window, &area);
    ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_BTNFACE));
    BITMAP picture{};
    ::GetObjectW(Form1->banner_.get(), sizeof(picture), &picture);
    const HDC memory = ::CreateCompatibleDC(dc);
    {
      win::Selected selected(memory, Form1->banner_.get());
      ::BitBlt(dc, 0, 0, std::min<LONG>(picture.bmWidth, area.right),
               std::min<LONG>(picture.bmHeight, area.bottom), memory, 0, 0, SRCCOPY);
    }
    ::DeleteDC(memory);
    ::EndPaint(window, &paint);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_SETFONT || message == WM_GETFONT) return KeepFont(window, message, w);
  return ::DefWindowProcW(window, message, w, l);
}
