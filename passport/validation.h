// Whether a passport may be saved.
#ifndef PASSPORT_VALIDATION_H_
#define PASSPORT_VALIDATION_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "passport/work_passport.h"

namespace passport {

/// The text as a signed 32-bit integer: leading blanks, one sign, then a
/// decimal number or a hexadecimal one after "$", "x", "X", "0x" or "0X";
/// nullopt when anything else stands in the text or the number does not fit.
std::optional<std::int32_t> ParseInt32(std::string_view text);

/// Whether the identifier text names a work of the festival (550000 to 559999).
bool IsValidWorkId(std::string_view text);

/// One CR and one message for every failed check, in the order of the checks,
/// in Windows-1251; empty when the passport is complete.
std::string ValidatePassport(const WorkPassport& passport);

}  // namespace passport

#endif  // PASSPORT_VALIDATION_H_
