// The program's one window on the Windows API: the identifier, four pages of
// passport fields and the save button, built from the window's description.
#ifndef WIN32_TFORM1_H_
#define WIN32_TFORM1_H_

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "passport/save_command.h"
#include "win32/handles.h"
#include "win32/text_guard.h"
#include "window/form_description.h"
#include "window/window_rules.h"

/// The main window. It makes its controls once, as described, and changes
/// nothing in them but which author panel shows.
class TForm1 final : public passport::WindowOperations {
 public:
  /// Builds the window, hidden, owned by |owner|, for a screen of |dpi| dots
  /// per inch. Throws std::runtime_error when Windows refuses a part of it.
  TForm1(HWND owner, int dpi);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;
  ~TForm1() override;

  /// The save command of the save button.
  void Button1Click(HWND Sender);
  /// The work is individual: its author's panel shows, the collective's hides.
  void rindClick(HWND Sender);
  /// The work is collective: the collective's panel shows, the author's hides.
  void rcolClick(HWND Sender);

  std::string ReadText(std::string_view control) override;
  bool ReadChecked(std::string_view control) override;
  int ShowMessageBox(std::string_view text, std::string_view caption, std::uint32_t flags) override;

  HWND Handle() const { return window_.get(); }
  /// The control named |name|, or nullptr.
  HWND Control(std::string_view name) const;
  /// The description of |control|, or nullptr when it is none of the window's.
  const form::Component* ComponentOf(HWND control) const;

  /// The page shown, from 0.
  int ShownPage() const;
  /// Shows page |index| (from 0) as a click on its tab does.
  void ShowPage(int index);

  /// Applies the window's own keys (Tab, the arrows on buttons, Ctrl+Tab,
  /// Enter, Escape) to |message| as the window's rules answer them; true
  /// when it has been handled so.
  bool HandleDialogKey(const MSG& message);

  /// Selects a radio button as the user does: clears the others of its
  /// container and fires its click event; nothing when it is selected.
  /// |state| is what the controls show and hold before.
  void SelectRadioButton(HWND button, const rules::WindowState& state);
  /// What the controls show and hold now, for the window's rules.
  rules::WindowState State() const;

  /// Lays the window out anew for a screen of |dpi| dots per inch, as it
  /// would have been made there.
  void ApplyResolution(int dpi);

  /// A length of the description in this screen's pixels.
  int Scaled(int length) const;
  /// The screen's resolution the window is laid out for.
  int Dpi() const { return dpi_; }
  /// The banner as it is drawn, in this screen's pixels.
  HBITMAP Banner() const { return banner_.get(); }

  /// Moves and reduces the window, where it does not fit, into |area| of
  /// the screen, which then shows its content through scroll bars.
  void OpenWithin(const RECT& area);
  /// Scrolls the content so that |control| shows, as a focused one does.
  void ShowInView(HWND control);
  /// Whether the user has closed the window.
  bool Closed() const { return closed_; }

  /// The window procedures of the window, its pages and panels, its banner.
  static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK ImageProc(HWND window, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM w, LPARAM l);

 private:
  struct Built {
    const form::Component* description;
    HWND window;
  };
  // What stands in front of a control's own procedure: the window's view of
  // it, and for a box its guard.
  struct Hooked {
    WNDPROC original = nullptr;
    std::unique_ptr<TextGuard> guard;
  };

  LRESULT HandleFormMessage(HWND window, UINT message, WPARAM w, LPARAM l);
  // Shows and hides the author panels as the rules say for |button|.
  static void ShowAuthorPanels(std::string_view button);
  LRESULT HandleCommand(WPARAM w, LPARAM l);

  void MakeFonts(int dpi);
  HFONT FontFor(form::Font font) const;
  void MakeControl(std::size_t index);
  void PlacePages();
  void UpdateScrollBars();
  void ScrollTo(int x, int y);
  /// Scrolls the content by the wheel's |message| (WM_MOUSEWHEEL or
  /// WM_MOUSEHWHEEL) and its |w|, turned over the control |over|; false
  /// when that control takes it for itself.
  bool Wheel(UINT message, WPARAM w, HWND over = nullptr);
  const Built* Find(std::string_view name) const;
  // Moves the focus to |c|, selecting its whole text where |select_text|.
  void FocusControl(const form::Component& c, bool select_text);
  // Gives the radio buttons that are tab stops in |state| the style.
  void UpdateRadioTabStops(const rules::WindowState& state);
  // Puts ControlProc in front of |control|'s own procedure.
  static void Hook(const Built& control);

  win::Window window_;
  std::array<win::Font, 5> fonts_;
  win::Bitmap banner_;
  int dpi_ = 96;
  std::vector<Built> controls_;
  HWND saved_focus_ = nullptr;
  int scroll_x_ = 0, scroll_y_ = 0;
  // What the wheel has turned short of a whole pixel, in wheel units times
  // pixels, along each bar.
  int wheel_rest_[2] = {0, 0};
  // Windows clicks a radio button that the keyboard focuses; the window's
  // own moves of the focus must not.
  bool focusing_ = false;
  bool closed_ = false;
};

/// The main window while it exists.
extern TForm1* Form1;

#endif  // WIN32_TFORM1_H_
