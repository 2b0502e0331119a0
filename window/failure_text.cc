#include "window/failure_text.h"

#include <cstdint>
#include <cstdio>

#include "passport/cp1251.h"

std::string ExceptionDisplayText(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

std::u16string StartupFailureText(std::u16string_view class_name, std::u16string_view module,
                                  const void* address, std::string_view message) {
  // This box's own period rule differs from the failure box's: any last
  // character but "." gets one, a blank or "!" included.
  std::string tail(message);
  if (!tail.empty() && tail.back() != '.') tail += '.';
  char digits[2 * sizeof(void*) + 1];
  std::snprintf(digits, sizeof digits, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
  std::u16string text = u"Exception ";
  text += class_name;
  text += u" in module ";
  text += module;
  text += u" at ";
  for (const char* d = digits; *d != '\0'; ++d) text += static_cast<char16_t>(*d);
  text += u".\r\n";
  text += passport::cp1251::ToUtf16(tail);
  text += u"\r\n";
  return text;
}
