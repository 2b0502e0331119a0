#include "window/failure_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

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

namespace {

std::u16string Readable(const char* name) {
  std::string readable = name;
#if defined(__GNUG__)
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  if (status == 0 && demangled) readable = demangled.get();
#endif
  return std::u16string(readable.begin(), readable.end());
}

}  // namespace

std::u16string ExceptionClassName(const std::exception& failure) {
  return Readable(typeid(failure).name());
}

std::u16string CurrentExceptionClassName() {
#if defined(__GNUG__)
  if (const std::type_info* type = abi::__cxa_current_exception_type()) {
    return Readable(type->name());
  }
#endif
  return u"Exception";
}
