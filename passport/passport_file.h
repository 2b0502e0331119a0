// The passport text file: 55 labelled entries named after the identifier.
#ifndef PASSPORT_PASSPORT_FILE_H_
#define PASSPORT_PASSPORT_FILE_H_

#include <cstddef>

#include "passport/file_layer.h"
#include "passport/work_passport.h"

namespace passport {

/// Bytes the writer gathers before it hands them to the system.
inline constexpr std::size_t kOutputBufferSize = 128;

/// Writes the file "<ID>.txt" in the current directory through the system's
/// file layer, replacing one of that name only once the new one is complete.
/// Throws EInOutError on failure, and then the earlier file is as it was.
void WritePassportFile(const WorkPassport& passport);

/// The same, through |layer|.
void WritePassportFile(const WorkPassport& passport, FileLayer& layer);

}  // namespace passport

#endif  // PASSPORT_PASSPORT_FILE_H_
