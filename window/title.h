// The application title, which both windows derive from the program file's
// name the way the original platform's application object did.
#ifndef WINDOW_TITLE_H_
#define WINDOW_TITLE_H_

#include <string>
#include <string_view>

/// The title the program takes from its file's name: what follows the last
/// path separator, cut at the first dot, every character after the first in
/// lower case ("PASSPORT.EXE" gives "Passport", "my.tool.exe" gives "my").
std::u16string ApplicationTitle(std::u16string_view program_path);

#endif  // WINDOW_TITLE_H_
