#include "window/input_guard.h"

#include <algorithm>

#include "passport/cp1251.h"

std::size_t FindRefused(std::u16string_view text) {
  // NUL has a byte in the code page, but in a text file it ends the text for
  // most of its readers, so a box refuses it too. Every other control
  // character, the tab among them, is taken as it is.
  const std::size_t nul = text.find(u'\0');
  const std::size_t unencodable = passport::cp1251::FindUnencodable(text.substr(0, nul));
  return unencodable != std::u16string_view::npos ? unencodable : nul;
}
