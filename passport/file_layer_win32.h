// The Windows file layer with the system function that replaces a file
// taken as a parameter, so that tests can take it away as a file system
// that lacks it does, or make it fail half-way as Windows documents.
#ifndef PASSPORT_FILE_LAYER_WIN32_H_
#define PASSPORT_FILE_LAYER_WIN32_H_

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>

#include "passport/file_layer.h"

namespace passport {

/// ReplaceFileA's shape: the file replaced, its replacement, the backup's name.
using ReplaceFileFunction = BOOL(WINAPI*)(LPCSTR replaced, LPCSTR replacement, LPCSTR backup,
                                          DWORD flags, LPVOID exclude, LPVOID reserved);

/// The system's layer, but replacing an earlier file through |replace|.
std::unique_ptr<FileLayer> Win32FileLayerReplacingWith(ReplaceFileFunction replace);

}  // namespace passport

#endif  // PASSPORT_FILE_LAYER_WIN32_H_
