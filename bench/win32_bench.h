// What the Windows benchmark tools share: time, memory, output, the
// watchdog that stops a step the program under measure cannot finish, and the
// large texts on the clipboard.
#ifndef BENCH_WIN32_BENCH_H_
#define BENCH_WIN32_BENCH_H_

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "bench/shaped_text.h"

namespace bench {

/// Milliseconds from a fixed point.
inline double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / frequency;
}

/// One line of output. Straight to the handle: the watchdog may write while
/// the main thread is stuck anywhere, also inside the runtime's own output.
inline void Say(const std::string& line) {
  DWORD written = 0;
  const std::string text = line + "\n";
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

/// |value| in a printf format.
inline std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

/// Sizes in KiB.
struct Memory {
  double working_kib = 0;
  double peak_kib = 0;
};

/// The working set of |process| and its peak.
inline Memory ProcessMemory(HANDLE process = GetCurrentProcess()) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  Memory memory;
  if (GetProcessMemoryInfo(process, &counters, sizeof counters)) {
    memory.working_kib = static_cast<double>(counters.WorkingSetSize) / 1024;
    memory.peak_kib = static_cast<double>(counters.PeakWorkingSetSize) / 1024;
  }
  return memory;
}

/// Ends the process, saying "frozen=STEP" or "memory_over=STEP", when a step
/// takes longer than the time limit or |watched| grows past the memory
/// limit: a control cannot be interrupted, and a user would see a frozen
/// window or a machine that runs out of memory. A watched process of another
/// program is ended first.
class Watchdog {
 public:
  Watchdog(double limit_ms, double limit_kib, HANDLE watched = GetCurrentProcess())
      : limit_ms_(limit_ms),
        limit_kib_(limit_kib),
        watched_(watched),
        thread_([this] { Watch(); }) {}
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog() {
    done_ = true;
    thread_.join();
  }

  /// The step from now on, until Stop().
  void Start(std::string_view step) {
    const std::size_t length = std::min(step.size(), step_.size() - 1);
    std::copy_n(step.begin(), length, step_.begin());
    step_[length] = '\0';
    started_ = Now();
  }
  void Stop() { started_ = -1; }

 private:
  void Watch() {
    for (int round = 0; !done_; ++round) {
      Sleep(20);
      const double started = started_;
      if (started < 0) continue;
      if (Now() - started > limit_ms_) Stop("frozen");
      // Reading the counters costs a little: every tenth round.
      if (round % 10 == 0 && ProcessMemory(watched_).working_kib > limit_kib_) {
        Stop("memory_over");
      }
    }
  }

  void Stop(const char* why) {
    Say(std::string(why) + "=" + step_.data());
    if (watched_ != GetCurrentProcess()) TerminateProcess(watched_, 3);
    TerminateProcess(GetCurrentProcess(), 3);
  }

  const double limit_ms_;
  const double limit_kib_;
  const HANDLE watched_;
  std::atomic<double> started_{-1};
  std::array<char, 32> step_{};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

/// |text| on the clipboard, as a program puts it there for a paste.
inline bool PutOnClipboard(std::u16string_view text) {
  const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  if (data == nullptr) return false;
  auto* chars = static_cast<char16_t*>(GlobalLock(data));
  std::copy(text.begin(), text.end(), chars);
  chars[text.size()] = u'\0';
  GlobalUnlock(data);
  if (!OpenClipboard(nullptr)) {
    GlobalFree(data);
    return false;
  }
  EmptyClipboard();
  const bool put = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
  CloseClipboard();
  if (!put) GlobalFree(data);
  return put;
}

/// The shapes of bench::ShapedText by name: words, word, lines, wordlines.
inline bool ParseShape(std::string_view shape, bool& blanks, bool& lines) {
  if (shape != "words" && shape != "word" && shape != "lines" && shape != "wordlines") {
    return false;
  }
  blanks = shape == "words" || shape == "lines";
  lines = shape == "lines" || shape == "wordlines";
  return true;
}

/// |mib| MiB of text of the shape named |shape|.
inline std::u16string Shaped(double mib, std::string_view shape) {
  bool blanks = false, lines = false;
  ParseShape(shape, blanks, lines);
  return bench::ShapedText(static_cast<std::size_t>(mib * (1 << 20)), blanks, lines);
}

}  // namespace bench

#endif  // BENCH_WIN32_BENCH_H_
