// The texts of the two failure boxes, the same in both windows: the runtime's
// English wording, as users of the original program have seen it.
#ifndef WINDOW_FAILURE_TEXT_H_
#define WINDOW_FAILURE_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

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

#endif  // WINDOW_FAILURE_TEXT_H_
