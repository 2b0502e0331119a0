// The Windows file layer with the system function that replaces a file
// taken as a parameter, so that tests can take it away as a file system
// that lacks it does, or make it fail half-way as Windows documents.
#ifndef PASSPORT_FILE_LAYER_WIN32_H_
#define PASSPORT_FILE_LAYER_WIN32_H_

#include <memory>

#include "passport/file_layer.h"

namespace passport {

/// ReplaceFileA's shape (BOOL, LPCSTR, DWORD and LPVOID spelt out, so that
/// the header needs no window system): the file replaced, its replacement,
/// the backup's name; non-zero when done, else the code in GetLastError.
using ReplaceFileFunction = int(__stdcall*)(const char* replaced, const char* replacement,
                                            const char* backup, unsigned long flags, void* exclude,
                                            void* reserved);

/// The system's layer, but replacing an earlier file through |replace|.
std::unique_ptr<FileLayer> Win32FileLayerReplacingWith(ReplaceFileFunction replace);

}  // namespace passport

#endif  // PASSPORT_FILE_LAYER_WIN32_H_
