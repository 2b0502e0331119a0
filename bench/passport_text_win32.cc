// passport.exe itself with a large text, driven from a second program as the
// large-text benchmark's other half: bench/run-windows runs it under Wine in
// passport.exe's prefix, one case per run.
//
//   passport_text_win32 PASSPORT_EXE BOX MIB SHAPE LIMIT_S LIMIT_MIB
//       BOX line (the title box) or memo (the description); SHAPE words,
//       word, lines or wordlines (bench/shaped_text.h).
//
// It starts passport.exe in the current folder, fills in the passport the
// window tests fill in (window/complete_fill.h) with the messages that typing
// and clicks give each control, saves it once, puts MIB MiB of text on the
// clipboard and pastes it into the box in place of its text (WM_PASTE, as
// Ctrl+V gives it), then takes, at the text's end and at its start, a letter,
// Backspace (end) or Delete (start), a Left arrow and a repaint, each timed
// to the end of the paint it causes, and saves again, timed from the click to
// the result box. The second file must be the first with the box's text
// replaced by the paste, byte for byte. One "name=value" line per figure as
// it is taken; a step that keeps passport.exe busy past LIMIT_S seconds or
// lets it grow past LIMIT_MIB MiB ends it and this program with
// "frozen=STEP" or "memory_over=STEP". The boxes are found by their
// identifiers, which the window gives in the description's order from the
// page control's on.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "bench/win32_bench.h"
#include "passport/cp1251.h"
#include "window/complete_fill.h"
#include "window/form_description.h"

namespace {

using namespace bench;

std::wstring Wide(std::u16string_view text) { return {text.begin(), text.end()}; }

// A message waits a little longer than a step may take, so that the
// watchdog, not the wait, ends a step that passport.exe cannot finish.
UINT send_limit_ms = 25000;

LRESULT Send(HWND window, UINT message, WPARAM w = 0, LPARAM l = 0) {
  DWORD_PTR result = 0;
  if (SendMessageTimeoutW(window, message, w, l, SMTO_NORMAL, send_limit_ms, &result) == 0) {
    return -1;
  }
  return static_cast<LRESULT>(result);
}

struct Found {
  DWORD process;
  std::wstring_view caption;
  HWND window = nullptr;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM l) {
  auto* found = reinterpret_cast<Found*>(l);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != found->process || !IsWindowVisible(window)) return TRUE;
  wchar_t caption[256] = {};
  GetWindowTextW(window, caption, 256);
  wchar_t kind[64] = {};
  GetClassNameW(window, kind, 64);
  // A message box is a dialog; the main window has the description's caption.
  const bool wanted = found->caption.empty() ? std::wstring_view(kind) == L"#32770"
                                             : std::wstring_view(caption) == found->caption;
  if (!wanted) return TRUE;
  found->window = window;
  return FALSE;
}

// A shown top-level window of |process|: the one of |caption|, or, where it
// is empty, a message box; waits up to |limit_ms|.
HWND WaitForWindow(DWORD process, std::wstring_view caption, double limit_ms) {
  const double until = Now() + limit_ms;
  do {
    Found found{process, caption};
    EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&found));
    if (found.window != nullptr) return found.window;
    Sleep(1);
  } while (Now() < until);
  return nullptr;
}

struct Identified {
  int id;
  std::wstring_view kind;
  HWND window = nullptr;
};

BOOL CALLBACK FindChild(HWND window, LPARAM l) {
  auto* wanted = reinterpret_cast<Identified*>(l);
  wchar_t kind[64] = {};
  GetClassNameW(window, kind, 64);
  if ((wanted->id >= 0 && GetDlgCtrlID(window) != wanted->id) ||
      (!wanted->kind.empty() && lstrcmpiW(kind, std::wstring(wanted->kind).c_str()) != 0)) {
    return TRUE;
  }
  wanted->window = window;
  return FALSE;
}

// The window's controls by the description's names.
class Controls {
 public:
  explicit Controls(HWND main) : main_(main) {
    Identified tabs{-1, WC_TABCONTROLW};
    EnumChildWindows(main, FindChild, reinterpret_cast<LPARAM>(&tabs));
    const std::optional<int> index = Index("PageControl1");
    if (tabs.window != nullptr && index) first_id_ = GetDlgCtrlID(tabs.window) - *index;
  }

  HWND operator()(std::string_view name) const {
    const std::optional<int> index = Index(name);
    if (!index || first_id_ < 0) return nullptr;
    Identified control{first_id_ + *index, L""};
    EnumChildWindows(main_, FindChild, reinterpret_cast<LPARAM>(&control));
    return control.window;
  }

 private:
  static std::optional<int> Index(std::string_view name) {
    const auto components = form::Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
      if (components[i].name == name) return static_cast<int>(i);
    }
    return std::nullopt;
  }

  HWND main_;
  int first_id_ = -1;
};

std::string ReadFile(const wchar_t* name) {
  std::ifstream file(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The first place where |got| differs from |wanted|, for a line of output.
std::string Difference(const std::string& got, const std::string& wanted) {
  std::size_t at = 0;
  while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
  return "differs-at-" + std::to_string(at) + "-of-" + std::to_string(got.size()) + "-wanted-" +
         std::to_string(wanted.size());
}

// The passport program, ended when this ends.
class Program {
 public:
  explicit Program(const wchar_t* path) {
    std::wstring command = L"\"" + std::wstring(path) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process_)) {
      CloseHandle(process_.hThread);
      WaitForInputIdle(process_.hProcess, 60000);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    if (process_.hProcess == nullptr) return;
    if (main_ != nullptr) PostMessageW(main_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) {
      TerminateProcess(process_.hProcess, 1);
    }
    CloseHandle(process_.hProcess);
  }

  HANDLE handle() const { return process_.hProcess; }
  DWORD id() const { return process_.dwProcessId; }
  HWND main() const { return main_; }
  void set_main(HWND main) { main_ = main; }

 private:
  PROCESS_INFORMATION process_{};
  HWND main_ = nullptr;
};

// A click on the save button and the result box closed again; the time from
// the click until the box shows, or a negative one when none came.
double Save(const Program& program, HWND button, double limit_ms) {
  DeleteFileW(L"550000.txt");
  const double t0 = Now();
  PostMessageW(button, BM_CLICK, 0, 0);
  const HWND box = WaitForWindow(program.id(), L"", limit_ms);
  const double ms = Now() - t0;
  if (box == nullptr) return -1;
  wchar_t caption[256] = {};
  GetWindowTextW(box, caption, 256);
  const std::u16string wanted = passport::cp1251::ToUtf16(
      passport::cp1251::FromUtf8("Результат сохранения электронного паспорта работы").value());
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  return std::wstring_view(caption) == Wide(wanted) ? ms : -1;
}

// The messages a key gives the box once the window's loop has translated
// it, sent straight to the box so that each is done when the call returns.
void Key(HWND box, UINT key, wchar_t character) {
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  const bool extended = key == VK_DELETE || key == VK_LEFT;
  const LPARAM down = 1 | static_cast<LPARAM>(scan) << 16 | (extended ? 1 << 24 : 0);
  Send(box, WM_KEYDOWN, key, down);
  if (character != 0) Send(box, WM_CHAR, character, down);
  Send(box, WM_KEYUP, key, down | static_cast<LPARAM>(0xC0000000u));
}

// The box's paint, done in the program's thread before this returns.
void Paint(HWND box) { RedrawWindow(box, nullptr, nullptr, RDW_UPDATENOW); }

int Run(const wchar_t* passport_exe, bool memo, const wchar_t* mib_text, const char* shape,
        double limit_s, double limit_mib) {
  const double mib = _wtof(mib_text);
  bool blanks = false, lines = false;
  if (!ParseShape(shape, blanks, lines) || mib <= 0 || limit_s <= 0 || limit_mib <= 0) return 2;
  send_limit_ms = static_cast<UINT>(limit_s * 1000) + 5000;
  const double limit_ms = limit_s * 1000;

  Program program(passport_exe);
  if (program.handle() == nullptr) {
    Say("error=passport.exe-not-started");
    return 1;
  }
  program.set_main(WaitForWindow(program.id(), Wide(form::Window().caption), 60000));
  if (program.main() == nullptr) {
    Say("error=no-window");
    return 1;
  }
  const Controls controls(program.main());
  const char* box_name = memo ? "descr1" : "Title";
  const HWND box = controls(box_name);
  const HWND button = controls("Button1");
  if (box == nullptr || button == nullptr) {
    Say("error=no-box");
    return 1;
  }
  char line[96];
  std::snprintf(line, sizeof line, "limit=%lld",
                static_cast<long long>(Send(box, EM_GETLIMITTEXT)));
  Say(line);

  // The fill as typed and clicked; the box's own value is what the paste
  // replaces in the file.
  std::string old_value;
  bool filled = true;
  complete_fill::Fill([](int) {},
                      [&](const char* name, const std::string& utf8) {
                        const HWND control = controls(name);
                        const std::u16string text =
                            passport::cp1251::ToUtf16(passport::cp1251::FromUtf8(utf8).value());
                        filled = filled && control != nullptr;
                        for (const char16_t unit : text) Send(control, WM_CHAR, unit, 1);
                      },
                      [&] {
                        // Enter, in the one memo the fill types it into.
                        Send(controls("descr1"), WM_CHAR, L'\r', 1);
                      },
                      [&](const char* name) {
                        const HWND control = controls(name);
                        filled = filled && control != nullptr;
                        Send(control, BM_CLICK);
                      });
  for (const complete_fill::Step& step : complete_fill::kSteps) {
    if (std::string_view(step.field) != box_name || step.utf8 == nullptr) continue;
    for (const char c : std::string_view(step.utf8)) {
      old_value += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
  }
  old_value = passport::cp1251::FromUtf8(old_value).value();
  if (!filled || Save(program, button, limit_ms) < 0) {
    Say("error=first-save");
    return 1;
  }
  const std::string before_file = ReadFile(L"550000.txt");
  const std::size_t at = before_file.find(old_value);
  if (at == std::string::npos || before_file.find(old_value, at + 1) != std::string::npos) {
    Say("error=box-value-not-once-in-file");
    return 1;
  }

  const std::u16string text = Shaped(mib, shape);
  if (!PutOnClipboard(text)) {
    Say("error=no-clipboard");
    return 1;
  }
  Send(box, EM_SETSEL, 0, -1);
  Paint(box);
  const Memory before = ProcessMemory(program.handle());

  Watchdog watchdog(limit_ms, before.working_kib + limit_mib * 1024, program.handle());
  const auto timed = [&](std::string_view step, const auto& action) {
    watchdog.Start(step);
    const double t0 = Now();
    action();
    Paint(box);
    const double ms = Now() - t0;
    watchdog.Stop();
    Say(std::string(step) + "_ms=" + Format("%.1f", ms));
  };
  timed("paste", [&] { Send(box, WM_PASTE); });
  const auto kept = static_cast<std::size_t>(Send(box, WM_GETTEXTLENGTH));
  Say("kept_chars=" + std::to_string(kept));

  // As in text_controls_win32: each key at the end, then at the start, and
  // the text as pasted again after each pair.
  std::string keys;
  const auto count = [&](const char* step, std::size_t expected) {
    if (static_cast<std::size_t>(Send(box, WM_GETTEXTLENGTH)) != expected) {
      keys += std::string(keys.empty() ? "" : ",") + step;
    }
  };
  const auto caret_to = [&](bool end) {
    const WPARAM place = end ? 0x7FFFFFFE : 0;
    Send(box, EM_SETSEL, place, static_cast<LPARAM>(place));
    Send(box, EM_SCROLLCARET);
    Paint(box);
  };
  caret_to(true);
  timed("letter_end", [&] { Key(box, 'X', L'x'); });
  count("letter_end", kept + 1);
  timed("back_end", [&] { Key(box, VK_BACK, L'\b'); });
  count("back_end", kept);
  caret_to(false);
  timed("letter_start", [&] { Key(box, 'X', L'x'); });
  count("letter_start", kept + 1);
  caret_to(false);
  timed("delete_start", [&] { Key(box, VK_DELETE, 0); });
  count("delete_start", kept);
  for (const bool end : {true, false}) {
    caret_to(end);
    timed(end ? "move_end" : "move_start", [&] { Key(box, VK_LEFT, 0); });
  }
  for (const bool end : {true, false}) {
    caret_to(end);
    timed(end ? "repaint_end" : "repaint_start",
          [&] { RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE); });
  }
  const Memory after = ProcessMemory(program.handle());
  Say("growth_kib=" + Format("%.0f", after.peak_kib - before.working_kib));
  Say("held_kib=" + Format("%.0f", after.working_kib - before.working_kib));
  Say("keys=" + (keys.empty() ? std::string("ok") : "lost-" + keys));

  watchdog.Start("save");
  const double save_ms = Save(program, button, limit_ms);
  watchdog.Stop();
  if (save_ms < 0) {
    Say("error=second-save");
    return 1;
  }
  Say("save_ms=" + Format("%.1f", save_ms));

  // What the box may hold of the paste: all of it, or, for lines pasted
  // into a single-line box, the first line or the lines joined by blanks.
  const std::string pasted = passport::cp1251::FromUtf16(text).value();
  const std::string after_file = ReadFile(L"550000.txt");
  const auto with = [&](const std::string& value) {
    return before_file.substr(0, at) + value + before_file.substr(at + old_value.size());
  };
  std::string verdict = Difference(after_file, with(pasted));
  if (after_file == with(pasted)) {
    verdict = "whole";
  } else if (!memo && lines) {
    std::string joined;
    for (std::size_t i = 0; i < pasted.size(); ++i) {
      if (pasted.compare(i, 2, "\r\n") == 0) {
        joined += ' ';
        ++i;
      } else {
        joined += pasted[i];
      }
    }
    if (after_file == with(pasted.substr(0, pasted.find("\r\n")))) {
      verdict = "first-line";
    } else if (after_file == with(joined)) {
      verdict = "joined";
    }
  }
  Say("file=" + verdict);
  Say("done=1");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 7) {
    std::fputs(
        "usage: passport_text_win32 PASSPORT_EXE line|memo MIB words|word|lines|wordlines "
        "LIMIT_S LIMIT_MIB\n",
        stderr);
    return 2;
  }
  const std::wstring_view box = argv[2];
  char shape[16] = {};
  std::snprintf(shape, sizeof shape, "%ls", argv[4]);
  if (box != L"line" && box != L"memo") return 2;
  return Run(argv[1], box == L"memo", argv[3], shape, _wtof(argv[5]), _wtof(argv[6]));
}
