#include "win32/application.h"

#include <typeinfo>
#include <vector>

#include "passport/cp1251.h"
#include "passport/save_command.h"
#include "win32/system_library.h"
#include "win32/text_guard.h"
#include "win32/tform1.h"
#include "window/failure_text.h"
#include "window/startup_show.h"
#include "window/title.h"

namespace {

constexpr wchar_t kApplicationClass[] = L"TPassportApplication";

Application* the_application = nullptr;

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

struct DisabledWindows {
  std::vector<HWND> windows;
};

BOOL CALLBACK DisableOne(HWND window, LPARAM l) {
  auto* disabled = reinterpret_cast<DisabledWindows*>(l);
  if (::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
    ::EnableWindow(window, FALSE);
    disabled->windows.push_back(window);
  }
  return TRUE;
}

}  // namespace

Application* App() { return the_application; }

Application::Application(HINSTANCE instance) : instance_(instance) {
  // The tab control is common controls 6's, which the manifest asks for.
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_TAB_CLASSES | ICC_STANDARD_CLASSES;
  win::InitCommonControls(controls);
  title_ = ApplicationTitle(win::Utf16(ProgramPath()));
  dpi_ = win::SystemDpi();
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &Application::WindowProc;
  window_class.hInstance = instance;
  window_class.hIcon = ::LoadIconW(instance, L"MAINICON");
  window_class.lpszClassName = kApplicationClass;
  ::RegisterClassExW(&window_class);
  // A window of no size: it shows only as the taskbar button, with the title
  // and the icon, and owns the program's other windows.
  window_.reset(
      ::CreateWindowExW(0, kApplicationClass, win::Wide(title_).c_str(),
                        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                        ::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 0,
                        0, nullptr, nullptr, instance, nullptr));
  the_application = this;
}

Application::~Application() {
  window_.reset();
  if (the_application == this) the_application = nullptr;
}

LRESULT CALLBACK Application::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  Application* app = the_application;
  switch (message) {
    case WM_GETMINMAXINFO: {
      // No least size: the window stays of no size.
      auto* limits = reinterpret_cast<MINMAXINFO*>(l);
      limits->ptMinTrackSize = {0, 0};
      return 0;
    }
    case WM_SYSCOMMAND:
      // Close on the taskbar button closes the main window.
      if ((w & 0xFFF0) == SC_CLOSE && app != nullptr && app->main_form_ != nullptr) {
        ::PostMessageW(app->main_form_->Handle(), WM_CLOSE, 0, 0);
        return 0;
      }
      // Restored from the taskbar button, the application shows its window.
      if ((w & 0xFFF0) == SC_RESTORE && app != nullptr && app->main_form_ != nullptr) {
        const LRESULT result = ::DefWindowProcW(window, message, w, l);
        ::ShowWindow(app->main_form_->Handle(), SW_SHOW);
        ::SetActiveWindow(app->main_form_->Handle());
        return result;
      }
      break;
    case WM_ACTIVATE:
      // Coming back from the taskbar, the main window takes the activation.
      if (LOWORD(w) != WA_INACTIVE && app != nullptr && app->main_form_ != nullptr &&
          !::IsIconic(window) && ::IsWindowEnabled(app->main_form_->Handle())) {
        ::SetActiveWindow(app->main_form_->Handle());
        return 0;
      }
      break;
    case WM_QUERYENDSESSION:
      return TRUE;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, w, l);
}

int Application::MessageBox(std::u16string_view text, std::u16string_view caption,
                            std::uint32_t flags) {
  // Application-modal: every window of the program waits for the box, not
  // just its owner; then the window that was active is active again.
  const HWND active = ::GetActiveWindow();
  // The box shows on the monitor of the window that was active: Windows
  // centres it on its owner, the application window of no size.
  if (active != nullptr) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (::GetMonitorInfoW(::MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST), &monitor)) {
      const RECT& area = monitor.rcWork;
      ::SetWindowPos(window_.get(), nullptr, (area.left + area.right) / 2,
                     (area.top + area.bottom) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  DisabledWindows disabled;
  ::EnumThreadWindows(::GetCurrentThreadId(), &DisableOne, reinterpret_cast<LPARAM>(&disabled));
  const int answer =
      ::MessageBoxW(window_.get(), win::Wide(text).c_str(), win::Wide(caption).c_str(), flags);
  for (HWND window : disabled.windows) {
    if (::IsWindow(window)) ::EnableWindow(window, TRUE);
  }
  if (active != nullptr && ::IsWindow(active)) ::SetActiveWindow(active);
  return answer;
}

void Application::HandleException(const std::exception& failure) {
  if (const HWND capture = ::GetCapture()) ::SendMessageW(capture, WM_CANCELMODE, 0, 0);
  MessageBox(passport::cp1251::ToUtf16(ExceptionDisplayText(failure.what())), title_,
             passport::kMbIconError);
}

void Application::ShowMainWindow(TForm1& form, int show_command) {
  main_form_ = &form;
  // On a screen whose free area is smaller than the window it opens within
  // that area, and its content scrolls.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (::GetMonitorInfoW(::MonitorFromWindow(form.Handle(), MONITOR_DEFAULTTONEAREST), &monitor)) {
    form.OpenWithin(monitor.rcWork);
  }
  ::ShowWindow(window_.get(), SW_SHOWNOACTIVATE);
  switch (WindowStartFor(show_command)) {
    case WindowStart::kMinimized:
      // Only the taskbar button shows; restoring it brings the window.
      ::ShowWindow(window_.get(), SW_SHOWMINNOACTIVE);
      break;
    case WindowStart::kMaximized:
      ::ShowWindow(form.Handle(), SW_SHOWMAXIMIZED);
      break;
    case WindowStart::kNormal:
      ::ShowWindow(form.Handle(), SW_SHOWNORMAL);
      break;
  }
  ::UpdateWindow(form.Handle());
}

bool Application::ProcessMessage(const MSG& message) {
  // The note under a box hears of every key and click, wherever it goes.
  NoteSees(message);
  if (main_form_ != nullptr && main_form_->HandleDialogKey(message)) return true;
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
  return true;
}

bool Application::ProcessMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) return false;
    ProcessMessage(message);
  }
  return true;
}

int Application::Run(const FormFactory& create_main_window, int show_command) {
  std::unique_ptr<TForm1> form;
  const auto fail = [](std::u16string_view class_name, const char* message) {
    const std::wstring path = ProgramPath();
    const std::wstring module = path.substr(path.find_last_of(L"\\/") + 1);
    const std::u16string text =
        StartupFailureText(class_name, win::Utf16(module), PASSPORT_CALLER_ADDRESS(), message);
    // Task-modal and owned by no window: there is no main window to own it.
    ::MessageBoxW(nullptr, win::Wide(text).c_str(), win::Wide(kApplicationErrorCaption).c_str(),
                  passport::kMbIconError | kMbTaskModal);
    return 1;
  };
  try {
    form = create_main_window(window_.get(), dpi_);
  } catch (const std::exception& failure) {
    return fail(ExceptionClassName(failure), failure.what());
  } catch (...) {
    return fail(CurrentExceptionClassName(), "");
  }
  ShowMainWindow(*form, show_command);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ProcessMessage(message);
  main_form_ = nullptr;
  return 0;
}
