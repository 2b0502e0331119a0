#include "passport/file_layer.h"

#include <atomic>
#include <chrono>

namespace passport {

std::string NewFileName(std::string_view name, std::uint32_t salt) {
  // A 251-byte identifier saves today, and its name is the longest a POSIX
  // file system or Windows takes (255 bytes); a new file with a longer name
  // would refuse what the earlier writer wrote. The "~" keeps it from ever
  // being a passport's name, which ends in ".txt".
  constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuv";
  constexpr std::size_t kTail = 4;
  std::string result(name.size() >= kTail + 1 ? name.substr(0, name.size() - kTail) : name);
  result += '~';
  for (int i = 0; i < 3; ++i, salt /= 32) result += kDigits[salt % 32];
  return result;
}

std::uint32_t NewFileSalt() {
  // Clock, count and the stack's place (which differs between processes)
  // stirred together: enough that two saves rarely meet on one name; the
  // exclusive create settles the rest.
  static std::atomic<std::uint64_t> count{0};
  const int local = 0;
  std::uint64_t x =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (count.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^
      static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&local));
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<std::uint32_t>(x);
}

}  // namespace passport
