#include "win32/tform1.h"

#include <algorithm>
#include <stdexcept>

#include "passport/cp1251.h"
#include "win32/accessibility.h"
#include "win32/application.h"
#include "win32/banner.h"
#include "win32/text_guard.h"
#include "window/caption_fit.h"
#include "window/input_policy.h"
#include "window/view_geometry.h"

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

// The face of the description, drawn where the screen has its 96 dpi.
constexpr wchar_t kDescriptionFace[] = L"MS Sans Serif";

// Elsewhere MS Sans Serif is a bitmap of a few fixed sizes, so the window
// draws with a scalable face of the same metrics: Windows' TrueType cut of
// MS Sans Serif, which every Windows has; where that is missing, as under
// Wine, the face that the Linux window stands in with, or Tahoma. Regular
// text takes Tahoma first: Wine's edit controls crash on Liberation Sans's
// д, ж and з (a page fault in gdi32 at the first such letter typed or
// pasted), and every box is in the regular font. Bold text, in labels
// alone, keeps Liberation Sans, as Wine's Tahoma has no bold cut and would
// space a regular one out. Windows never gets that far down either list.
constexpr const wchar_t* kScalableFaces[] = {L"Microsoft Sans Serif", L"Tahoma",
                                             L"Liberation Sans"};
constexpr const wchar_t* kScalableBoldFaces[] = {L"Microsoft Sans Serif", L"Liberation Sans",
                                                 L"Tahoma"};

int CALLBACK NoteTrueType(const LOGFONTW* /*font*/, const TEXTMETRICW* /*metrics*/, DWORD type,
                          LPARAM found) {
  if ((type & TRUETYPE_FONTTYPE) != 0) *reinterpret_cast<bool*>(found) = true;
  return 1;
}

// The first of the scalable faces that this system has in TrueType with
// Cyrillic letters. Asked for by name, Windows would give a stand-in for a
// missing face without saying so.
const wchar_t* ScalableFace(bool bold) {
  win::ScreenDc dc(::GetDC(nullptr));
  for (const wchar_t* face : bold ? kScalableBoldFaces : kScalableFaces) {
    LOGFONTW wanted{};
    wanted.lfCharSet = RUSSIAN_CHARSET;
    std::wstring_view(face).copy(wanted.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    ::EnumFontFamiliesExW(dc.get(), &wanted, &NoteTrueType, reinterpret_cast<LPARAM>(&found), 0);
    if (found) return face;
  }
  return kDescriptionFace;
}

// The window's texts are Russian: asked for by its character set, the font
// has Cyrillic letters whatever the language of the Windows it runs on.
win::Font MakeFont(const wchar_t* face, int height, bool bold) {
  win::Font font(::CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                               RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face));
  if (!font) throw std::runtime_error("Cannot create the window's fonts");
  return font;
}

// A label is as large as its caption in its font.
SIZE CaptionSize(std::wstring_view caption, HFONT font) {
  win::ScreenDc dc(::GetDC(nullptr));
  win::Selected selected(dc.get(), font);
  RECT box{0, 0, 0, 0};
  ::DrawTextW(dc.get(), caption.data(), static_cast<int>(caption.size()), &box,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
  return {box.right - box.left, box.bottom - box.top};
}

SIZE CaptionSize(HWND label, HFONT font) { return CaptionSize(win::WindowText(label), font); }

// The window's own classes keep the font they are given, as the standard
// controls do, for what they hold and for whoever asks.
LRESULT KeepFont(HWND window, UINT message, WPARAM w) {
  if (message == WM_SETFONT) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(w));
    return 0;
  }
  return ::GetWindowLongPtrW(window, GWLP_USERDATA);
}

// Whether |control| shows whenever |form| does: it and each of its
// containers are visible. The form itself may still be hidden, as it is when
// the application activates it on the way back from its taskbar button.
bool ShowsWithin(HWND form, HWND control) {
  if (!::IsChild(form, control)) return false;
  for (HWND w = control; w != form; w = ::GetParent(w)) {
    if ((::GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE) == 0) return false;
  }
  return true;
}

}  // namespace

TForm1::TForm1(HWND owner, int dpi) {
  // Code run while the window is built may already reach it through Form1.
  Form1 = this;
  try {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    RegisterClasses(instance);
    MakeFonts(dpi);
    banner_ = BannerFor(instance, dpi);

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
    UpdateRadioTabStops(State());
    UpdateScrollBars();
    // Whatever moves the focus (a key, a click, a screen reader), the
    // focused control is scrolled into view; and the wheel over a control
    // scrolls the window unless the control scrolls with it itself.
    for (const Built& control : controls_) {
      if (rules::TakesFocus(control.description->kind)) Hook(control);
    }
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
  dpi_ = dpi;
  constexpr form::Font kFonts[] = {form::Font::kWindow, form::Font::kBold10, form::Font::kBold8,
                                   form::Font::kBold8Red, form::Font::kRegular10};
  if (dpi == 96) {
    for (form::Font font : kFonts) {
      fonts_[static_cast<std::size_t>(font)] =
          MakeFont(kDescriptionFace, form::PixelHeight(font), form::IsBold(font));
    }
    return;
  }
  // Every place and size grows with the screen, by dpi / 96: the ratio of
  // MS Sans Serif's line on this screen to its 13 pixels, before a face
  // rounds it. The fonts grow alike, all in the proportion of their heights
  // in the description; but where the face is wider than MS Sans Serif, as
  // the stand-ins are, they are taken down together until each label's
  // caption is no wider than the description's (which is MS Sans Serif's
  // own) on this screen. So no caption grows faster than the controls
  // beside it.
  const wchar_t* const regular = ScalableFace(false);
  const wchar_t* const bold = ScalableFace(true);
  caption_fit::FittingWindowHeight(dpi, [&](int height) {
    for (form::Font font : kFonts) {
      fonts_[static_cast<std::size_t>(font)] =
          MakeFont(form::IsBold(font) ? bold : regular, caption_fit::HeightOf(font, height),
                   form::IsBold(font));
    }
    return caption_fit::LabelsFit(dpi, [this](const form::Component& c) {
      return static_cast<int>(CaptionSize(win::Wide(c.caption), FontFor(c.font)).cx);
    });
  });
}

void TForm1::ApplyResolution(int dpi) {
  // The old fonts stay until no control uses them.
  const std::array<win::Font, 5> old = std::move(fonts_);
  MakeFonts(dpi);
  banner_ = BannerFor(::GetModuleHandleW(nullptr), dpi);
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

int TForm1::Scaled(int length) const { return ::MulDiv(length, dpi_, 96); }

void TForm1::MakeControl(std::size_t index) {
  Built& control = controls_[index];
  const form::Component& c = *control.description;
  HWND parent = c.container == form::Window().name ? window_.get() : Find(c.container)->window;
  const ClassAndStyle kind = ClassFor(c.kind);
  DWORD style = kind.style;
  // Pages show when they are selected; everything else as described.
  if (c.visible && c.kind != Kind::kPage) style |= WS_VISIBLE;
  const HFONT font = FontFor(c.font);
  const std::wstring caption = win::Wide(c.caption);
  // A label sizes itself to its caption: made at that size at once, since
  // under Wine every later move of a window is a round trip to its server.
  const SIZE size =
      c.kind == Kind::kLabel ? CaptionSize(caption, font) : SIZE{Scaled(c.width), Scaled(c.height)};
  control.window =
      ::CreateWindowExW(kind.ex_style, kind.window_class, caption.c_str(), style, Scaled(c.left),
                        Scaled(c.top), size.cx, size.cy, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)),
                        ::GetModuleHandleW(nullptr), nullptr);
  if (control.window == nullptr) {
    throw std::runtime_error("Cannot create the control " + std::string(c.name));
  }
  ::SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  switch (c.kind) {
    case Kind::kLabel:
      // Labels lie beneath the controls of their container.
      ::SetWindowPos(control.window, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      break;
    case Kind::kImage:
      ::SetWindowPos(control.window, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      break;
    case Kind::kPage: {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      std::wstring tab = caption;
      item.pszText = tab.data();
      const HWND tabs = parent;
      const auto at = ::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
      ::SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(at),
                     reinterpret_cast<LPARAM>(&item));
      break;
    }
    default:
      break;
  }
  // A later control lies on top of an earlier one it overlaps; Windows puts
  // a new child window beneath its siblings.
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

bool TForm1::Wheel(UINT message, WPARAM w, HWND over) {
  // The wheel scrolls the content up and down, with Shift or tilted
  // sideways; tilted to the right, the content moves on to the right.
  const bool sideways = message == WM_MOUSEHWHEEL || (GET_KEYSTATE_WPARAM(w) & MK_SHIFT) != 0;
  const int bar = sideways ? SB_HORZ : SB_VERT;
  const int delta =
      message == WM_MOUSEHWHEEL ? -GET_WHEEL_DELTA_WPARAM(w) : GET_WHEEL_DELTA_WPARAM(w);
  // A memo scrolls its own lines while it has lines that way.
  if (over != nullptr && !sideways) {
    const form::Component* c = ComponentOf(over);
    SCROLLINFO own{};
    own.cbSize = sizeof(own);
    own.fMask = SIF_ALL;
    if (c != nullptr && c->kind == Kind::kMemo && ::GetScrollInfo(over, SB_VERT, &own)) {
      const int own_end = own.nMax - static_cast<int>(own.nPage) + 1;
      if (delta > 0 ? own.nPos > own.nMin : own.nPos < own_end) return false;
    }
  }
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  ::GetScrollInfo(window_.get(), bar, &info);
  int& rest = wheel_rest_[bar == SB_HORZ ? 0 : 1];
  const int end = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
  if (end == 0) {
    rest = 0;
    return true;
  }
  // As far as the desktop's setting says for each notch, in lines of the
  // scroll bars' arrows, or a page; a finer wheel's parts of a notch add up.
  UINT lines = 3;
  ::SystemParametersInfoW(sideways ? SPI_GETWHEELSCROLLCHARS : SPI_GETWHEELSCROLLLINES, 0, &lines,
                          0);
  const int notch = lines == WHEEL_PAGESCROLL ? static_cast<int>(info.nPage)
                                              : static_cast<int>(lines) * Scaled(16);
  rest += delta * notch;
  const int pixels = rest / WHEEL_DELTA;
  rest -= pixels * WHEEL_DELTA;
  const int position = std::clamp(info.nPos - pixels, 0, end);
  if (bar == SB_HORZ) {
    ScrollTo(position, scroll_y_);
  } else {
    ScrollTo(scroll_x_, position);
  }
  return true;
}

void TForm1::OpenWithin(const RECT& area) {
  RECT outer;
  ::GetWindowRect(window_.get(), &outer);
  const geometry::Rect fitted = geometry::FitIntoArea(
      {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top},
      {area.left, area.top, area.right - area.left, area.bottom - area.top},
      {::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL)});
  ::SetWindowPos(window_.get(), nullptr, fitted.left, fitted.top, fitted.width, fitted.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::ShowInView(HWND control) {
  RECT client;
  ::GetClientRect(window_.get(), &client);
  if (controls_.empty() || client.right <= 0 || client.bottom <= 0) return;
  RECT place;
  ::GetWindowRect(control, &place);
  ::MapWindowPoints(HWND_DESKTOP, window_.get(), reinterpret_cast<POINT*>(&place), 2);
  if (control == Control("PageControl1")) {
    // Of the page control, its row of tabs takes the focus, not the page.
    const auto tabs = static_cast<int>(::SendMessageW(control, TCM_GETITEMCOUNT, 0, 0));
    RECT row{0, 0, 0, 0};
    for (int i = 0; i < tabs; ++i) {
      RECT tab;
      ::SendMessageW(control, TCM_GETITEMRECT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&tab));
      ::UnionRect(&row, &row, &tab);
    }
    ::MapWindowPoints(control, window_.get(), reinterpret_cast<POINT*>(&row), 2);
    place = row;
  }
  const form::WindowDescription& description = form::Window();
  const geometry::Offset shown = geometry::ScrollToShow(
      {scroll_x_, scroll_y_}, {client.right, client.bottom},
      {Scaled(description.content_width), Scaled(description.content_height)},
      {place.left + scroll_x_, place.top + scroll_y_, place.right - place.left,
       place.bottom - place.top},
      Scaled(geometry::kScrollMargin));
  ScrollTo(shown.x, shown.y);
}

void TForm1::Button1Click(HWND /*Sender*/) { passport::Button1Click(*this); }

void TForm1::rindClick(HWND /*Sender*/) { ShowAuthorPanels("rind"); }

void TForm1::rcolClick(HWND /*Sender*/) { ShowAuthorPanels("rcol"); }

void TForm1::ShowAuthorPanels(std::string_view button) {
  // The panels of the window, as the handlers reach them.
  for (const rules::PanelShown& panel : rules::AuthorKindPanels(button)) {
    ::ShowWindow(Form1->Control(panel.panel), panel.shown ? SW_SHOW : SW_HIDE);
  }
}

std::string TForm1::ReadText(std::string_view name) {
  const Built* control = Find(name);
  if (control == nullptr ||
      (control->description->kind != Kind::kEdit && control->description->kind != Kind::kMemo)) {
    throw std::invalid_argument("No edit box or memo named " + std::string(name));
  }
  // The guard lets in only what the code page holds; should anything else
  // be there, the save fails naming it rather than writing something else.
  return input::TextForFile(win::Utf16(win::WindowText(control->window)), name);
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

LRESULT TForm1::HandleCommand(WPARAM w, LPARAM l) {
  if (HIWORD(w) == EN_CHANGE) NoteSeesChange(reinterpret_cast<HWND>(l));
  const auto id = static_cast<int>(LOWORD(w)) - kFirstControlId;
  if (id < 0 || static_cast<std::size_t>(id) >= controls_.size()) return 0;
  const Built& control = controls_[static_cast<std::size_t>(id)];
  if (HIWORD(w) != BN_CLICKED || reinterpret_cast<HWND>(l) != control.window) return 0;
  switch (control.description->kind) {
    case Kind::kButton:
      App()->Dispatch([this, &control] { Button1Click(control.window); });
      break;
    case Kind::kRadioButton:
      if (!focusing_) SelectRadioButton(control.window, State());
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
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      Wheel(message, w);
      return 0;
    case WM_ACTIVATE:
      // The focus comes back where it was when the window is active again;
      // the first time it goes to the first tab stop, the page control.
      if (LOWORD(w) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(window, focus)) saved_focus_ = focus;
      } else if (!::IsIconic(window)) {
        HWND focus =
            saved_focus_ != nullptr && ::IsWindow(saved_focus_) && ShowsWithin(window, saved_focus_)
                ? saved_focus_
                : Control(rules::FirstFocus(State())->name);
        focusing_ = true;
        ::SetFocus(focus);
        focusing_ = false;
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
  LRESULT result = 0;
  RunHandler([&] { result = form->HandleFormMessage(window, message, w, l); },
             [](const std::exception& failure) { App()->HandleException(failure); });
  return result;
}

// Every control that takes the focus: once it has it, it is scrolled into
// view; the wheel turned over it scrolls the window, as few of the standard
// controls pass it on themselves.
void TForm1::Hook(const Built& control) {
  // The old way of putting a procedure in front of a control's own: the
  // common controls' subclasses look the chain up in the window's
  // properties at every message, a round trip to the server under Wine.
  auto* hooked = new Hooked{};
  hooked->original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(control.window, GWLP_WNDPROC));
  const Kind kind = control.description->kind;
  if (kind == Kind::kEdit || kind == Kind::kMemo) {
    hooked->guard = std::make_unique<TextGuard>(control.window, hooked->original);
  }
  ::SetWindowLongPtrW(control.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hooked));
  ::SetWindowLongPtrW(control.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProc));
}

LRESULT CALLBACK TForm1::ControlProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* hooked = reinterpret_cast<Hooked*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if ((message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) && Form1 != nullptr &&
      Form1->Wheel(message, w, window)) {
    return 0;
  }
  LRESULT result = 0;
  if (hooked->guard == nullptr || !hooked->guard->Handle(message, w, l, result)) {
    result = ::CallWindowProcW(hooked->original, window, message, w, l);
  }
  if (message == WM_SETFOCUS && Form1 != nullptr && Form1->ComponentOf(window) != nullptr) {
    Form1->ShowInView(window);
  } else if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hooked->original));
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete hooked;
  }
  return result;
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
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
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
