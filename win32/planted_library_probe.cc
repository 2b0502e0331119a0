// What an unguarded program does: loads each library named on its command
// line by name alone, with the system's default search, which looks into
// the program's own folder first. The planted-library test runs it to see
// that Wine would load a planted library at all.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

int wmain(int count, wchar_t** arguments) {
  for (int i = 1; i < count; ++i) ::LoadLibraryW(arguments[i]);
  return 0;
}
