// The guard on what enters a box, the same in both windows: a box takes
// nothing that the passport file cannot hold, so the file never differs from
// what the screen shows.
#ifndef WINDOW_INPUT_GUARD_H_
#define WINDOW_INPUT_GUARD_H_

#include <cstddef>
#include <string_view>

/// The position of the first character of |text| that a box refuses (one
/// that has no Windows-1251 byte, or NUL), or npos when the box takes all
/// of it.
std::size_t FindRefused(std::u16string_view text);

/// Whether a box takes every character of |text|.
inline bool BoxTakes(std::u16string_view text) {
  return FindRefused(text) == std::u16string_view::npos;
}

#endif  // WINDOW_INPUT_GUARD_H_
