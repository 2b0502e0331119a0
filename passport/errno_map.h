// How POSIX errors reach the user: as the Windows system error codes whose
// messages the program shows.
#ifndef PASSPORT_ERRNO_MAP_H_
#define PASSPORT_ERRNO_MAP_H_

#include <cstdint>

namespace passport {

/// The Windows system error code that stands for |error_number| (an errno value).
std::uint32_t WindowsErrorFromErrno(int error_number);

}  // namespace passport

#endif  // PASSPORT_ERRNO_MAP_H_
