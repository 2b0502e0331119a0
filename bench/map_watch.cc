// Starts a command and tells how long it took until the X server mapped its
// first top-level window, and how much memory the process held at that
// moment; then ends the process. The user sees a program as started when its
// window appears, so the clock runs from just before the fork to the
// MapNotify that the server sends for the window.
//
//   map_watch [--name TITLE] [--unmanaged] [--timeout SECONDS] [--term] [--server PID]
//             -- COMMAND [ARGUMENT...]
//
// With --term the command is ended with SIGTERM and waited for, so that a
// profiler it runs under (callgrind) writes its figures; else with SIGKILL.
//
// --unmanaged counts override-redirect windows as well: Wine told to leave
// its windows unmanaged (there is no window manager on Xvfb) maps every
// top-level window so; give --name with it, so that no pop-up counts.
// The time on a processor that the process's threads have had until the map
// is steadier than the elapsed time on a busy machine. --server PID counts
// that of another process too from the start to the map: a server that the
// command has work done in, such as Wine's.
// Prints one line on standard output:
//   elapsed_us=N hwm_kib=N rss_kib=N cpu_us=N [server_cpu_us=N] window=0xID
// The command's own output goes to standard error. It finds the start in
// MAP_WATCH_START_US (CLOCK_MONOTONIC, microseconds), to time steps of its own.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::int64_t NowMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
  XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                          &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The bytes of a window property, or nothing when the window lacks it.
std::optional<std::string> Property(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t property) {
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr),
                                           &std::free);
  if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
  const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// VmHWM and VmRSS of the process, in KiB; -1 where the kernel gave none.
struct Memory {
  long hwm_kib = -1;
  long rss_kib = -1;
};

Memory ReadMemory(pid_t pid) {
  Memory memory;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) memory.hwm_kib = std::atol(line.c_str() + 6);
    if (line.rfind("VmRSS:", 0) == 0) memory.rss_kib = std::atol(line.c_str() + 6);
  }
  return memory;
}

// The time on a processor of every thread the process has, in microseconds
// (the first field of each thread's schedstat, in nanoseconds); -1 when the
// kernel gives none.
long long CpuMicroseconds(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  struct CloseDir {
    void operator()(DIR* dir) const { closedir(dir); }
  };
  std::unique_ptr<DIR, CloseDir> dir(opendir(tasks.c_str()));
  if (!dir) return -1;
  long long total_ns = 0;
  bool any = false;
  while (const dirent* entry = readdir(dir.get())) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
    long long ns = 0;
    if (schedstat >> ns) {
      total_ns += ns;
      any = true;
    }
  }
  return any ? total_ns / 1000 : -1;
}

int Usage() {
  std::fputs(
      "usage: map_watch [--name TITLE] [--unmanaged] [--timeout SECONDS] [--term] [--server PID] "
      "-- COMMAND [ARGUMENT...]\n",
      stderr);
  return 2;
}

void Stop(pid_t child, int signal_number = SIGKILL) {
  kill(child, signal_number);
  waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string name;
  double timeout_seconds = 30;
  int end_signal = SIGKILL;
  bool unmanaged = false;
  pid_t server = 0;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string_view arg = argv[first];
    if (arg == "--") {
      ++first;
      break;
    }
    if (arg == "--name" && first + 1 < argc) {
      name = argv[++first];
    } else if (arg == "--unmanaged") {
      unmanaged = true;
    } else if (arg == "--timeout" && first + 1 < argc) {
      timeout_seconds = std::atof(argv[++first]);
    } else if (arg == "--term") {
      end_signal = SIGTERM;
    } else if (arg == "--server" && first + 1 < argc) {
      server = static_cast<pid_t>(std::atol(argv[++first]));
    } else {
      return Usage();
    }
  }
  if (first >= argc) return Usage();

  int screen_number = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(connection) != 0) {
    std::fputs("map_watch: cannot open the display\n", stderr);
    return 2;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screen_number; ++i) xcb_screen_next(&screens);
  const xcb_window_t root = screens.data->root;
  const xcb_atom_t net_wm_pid = Atom(connection, "_NET_WM_PID");
  const xcb_atom_t net_wm_name = Atom(connection, "_NET_WM_NAME");

  // The selection must be in force on the server before the child can map.
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  XcbReply<xcb_generic_error_t> refused(
      xcb_request_check(connection, xcb_change_window_attributes_checked(connection, root,
                                                                         XCB_CW_EVENT_MASK, &mask)),
      &std::free);
  if (refused) {
    std::fputs("map_watch: cannot watch the root window\n", stderr);
    return 2;
  }
  const int x_fd = xcb_get_file_descriptor(connection);
  fcntl(x_fd, F_SETFD, FD_CLOEXEC);

  const long long server_start = server > 0 ? CpuMicroseconds(server) : -1;
  if (server > 0 && server_start < 0) {
    std::fprintf(stderr, "map_watch: no process %ld to count\n", static_cast<long>(server));
    return 2;
  }
  const std::int64_t start = NowMicroseconds();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("map_watch: fork");
    return 2;
  }
  if (child == 0) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    setenv("MAP_WATCH_START_US", std::to_string(start).c_str(), 1);
    execvp(argv[first], argv + first);
    std::perror("map_watch: exec");
    _exit(127);
  }

  const std::int64_t deadline = start + static_cast<std::int64_t>(timeout_seconds * 1e6);
  for (;;) {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
      XcbReply<xcb_generic_event_t> event(raw, &std::free);
      if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) continue;
      const std::int64_t mapped = NowMicroseconds();
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
      // Menus and tool tips bypass the window manager: they are no window.
      if (map->event != root || (map->override_redirect != 0 && !unmanaged)) continue;
      bool ours = false;
      if (const auto pid = Property(connection, map->window, net_wm_pid); pid && pid->size() == 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, pid->data(), 4);
        ours = value == static_cast<std::uint32_t>(child);
      } else if (!name.empty()) {
        ours = Property(connection, map->window, net_wm_name) == name ||
               Property(connection, map->window, XCB_ATOM_WM_NAME) == name;
      }
      // Unmanaged, a pop-up of the program's own would pass the pid test.
      if (ours && unmanaged && !name.empty()) {
        ours = Property(connection, map->window, net_wm_name) == name ||
               Property(connection, map->window, XCB_ATOM_WM_NAME) == name;
      }
      if (!ours) continue;
      const Memory memory = ReadMemory(child);
      const long long cpu = CpuMicroseconds(child);
      const long long server_cpu = server > 0 ? CpuMicroseconds(server) : -1;
      Stop(child, end_signal);
      std::printf("elapsed_us=%lld hwm_kib=%ld rss_kib=%ld cpu_us=%lld",
                  static_cast<long long>(mapped - start), memory.hwm_kib, memory.rss_kib, cpu);
      if (server > 0) std::printf(" server_cpu_us=%lld", server_cpu - server_start);
      std::printf(" window=0x%x\n", static_cast<unsigned>(map->window));
      xcb_disconnect(connection);
      return 0;
    }
    if (xcb_connection_has_error(connection) != 0) {
      std::fputs("map_watch: the display connection broke\n", stderr);
      Stop(child);
      return 2;
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "map_watch: %s ended before it showed a window\n", argv[first]);
      return 1;
    }
    const std::int64_t left = deadline - NowMicroseconds();
    if (left <= 0) {
      std::fprintf(stderr, "map_watch: %s showed no window in %g s\n", argv[first],
                   timeout_seconds);
      Stop(child);
      return 1;
    }
    pollfd x_poll{x_fd, POLLIN, 0};
    // The child's end is noticed within 20 ms; a map at once.
    poll(&x_poll, 1, static_cast<int>(std::min<std::int64_t>(left / 1000 + 1, 20)));
  }
}
