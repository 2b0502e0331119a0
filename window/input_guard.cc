#include "window/input_guard.h"

#include "passport/cp1251.h"

std::size_t FindRefused(std::u16string_view text) {
  return passport::cp1251::FindUnencodable(text);
}
