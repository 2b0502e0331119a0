// What the passport file can hold of a text, character by character, and the
// composition of decomposed letters into the code page's own: the ground the
// input policy stands on.
#ifndef WINDOW_INPUT_GUARD_H_
#define WINDOW_INPUT_GUARD_H_

#include <cstddef>
#include <string>
#include <string_view>

/// The position of the first character of |text| that a box refuses (one
/// that has no Windows-1251 byte, or NUL), or npos when the box takes all
/// of it.
std::size_t FindRefused(std::u16string_view text);

/// Whether a box takes every character of |text|.
inline bool BoxTakes(std::u16string_view text) {
  return FindRefused(text) == std::u16string_view::npos;
}

/// |text| with the letters that Windows-1251 holds composed from their
/// decomposed forms (и and a combining breve become й), and the few
/// characters that normalisation form C replaces by one of the code page's
/// own put in their place. Wherever the result is taken by a box it is the
/// text's normalisation form C; nothing else changes.
std::u16string ComposeForBox(std::u16string_view text);

/// The whole character at |position| of |text|, a surrogate pair joined.
char32_t CharacterAt(std::u16string_view text, std::size_t position);

/// |text| in Windows-1251, as the passport file holds it. Throws
/// std::range_error naming |control| and the first character the code page
/// lacks, which the input policy makes unreachable: the save then fails
/// with that message rather than writing anything else.
std::string TextForFile(std::u16string_view text, std::string_view control);

#endif  // WINDOW_INPUT_GUARD_H_
