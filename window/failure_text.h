// The texts of the two failure boxes, the same in both windows: the runtime's
// English wording, as users of the original program have seen it.
#ifndef WINDOW_FAILURE_TEXT_H_
#define WINDOW_FAILURE_TEXT_H_

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#if defined(_MSC_VER)
#include <intrin.h>
#endif

/// A failure's message as the failure box shows it: a period is appended when
/// the last byte lies above "." (so "I/O error 112" gets one, "Done." and
/// "Oops!" do not). Bytes in Windows-1251.
std::string ExceptionDisplayText(std::string message);

/// The text of the "Application Error" box of a failure at start-up:
/// "Exception %s in module %s at %p.\r\n%s%s\r\n", the message ending in
/// exactly one period. |message| is in Windows-1251.
std::u16string StartupFailureText(std::u16string_view class_name, std::u16string_view module,
                                  const void* address, std::string_view message);

/// The caption of the box of a failure at start-up.
inline constexpr std::u16string_view kApplicationErrorCaption = u"Application Error";

/// The style bit of a box that belongs to no window (the start-up failure
/// box); the icon bits are the save command's.
inline constexpr std::uint32_t kMbTaskModal = 0x2000;

/// The readable type name of |failure| ("std::runtime_error").
std::u16string ExceptionClassName(const std::exception& failure);

/// The readable type name of the failure being handled, of whatever type;
/// called inside a catch block. "Exception" where the runtime cannot tell.
std::u16string CurrentExceptionClassName();

/// Runs an event handler so that no failure unwinds into the event loop of
/// the toolkit or of the system: it goes to |on_failure|, a failure of no
/// standard type as "Unknown exception".
template <typename Handler, typename OnFailure>
void RunHandler(Handler&& handler, OnFailure&& on_failure) {
  try {
    handler();
  } catch (const std::exception& failure) {
    on_failure(failure);
  } catch (...) {
    on_failure(std::runtime_error("Unknown exception"));
  }
}

// The runtime keeps no record of where a failure was raised; the start-up
// failure box names the start-up code that met it, the return address of
// the function this is used in.
#if defined(__GNUC__)
#define PASSPORT_CALLER_ADDRESS() __builtin_return_address(0)
#elif defined(_MSC_VER)
#define PASSPORT_CALLER_ADDRESS() _ReturnAddress()
#else
#define PASSPORT_CALLER_ADDRESS() nullptr
#endif

#endif  // WINDOW_FAILURE_TEXT_H_
