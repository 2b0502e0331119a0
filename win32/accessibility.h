// What screen readers say for the window's boxes. Windows names a box after
// the static text before it in the z-order, which here is the drawing order,
// so each box is given its visible label's text (and each mandatory box its
// description) by the accessibility interfaces themselves; each tab is
// described by its page's heading.
#ifndef WIN32_ACCESSIBILITY_H_
#define WIN32_ACCESSIBILITY_H_

#include <string>
#include <vector>

#include "win32/handles.h"

class TForm1;

/// What a screen reader is to be told of one control.
struct Annotation {
  HWND control;
  std::u16string_view name, description;
  /// The control's item the texts are for: a tab, counted from 1; 0 for the
  /// control itself.
  long item = 0;
};

/// The texts Annotate gives the controls of |form|, in the description's
/// order: each control's own, for a radio button without one the heading of
/// its set, and for each page its tab's description.
std::vector<Annotation> Annotations(const TForm1& form);

/// Annotates every control of |form| that the description names for screen
/// readers; where Windows has no annotation service, the controls keep what
/// Windows gives them.
void Annotate(const TForm1& form);

/// The name and description a screen reader is given for |control|, or for
/// its item |item| (a tab, counted from 1), read back through the
/// accessibility interfaces; empty where there is none.
struct AccessibleText {
  std::u16string name, description;
};
AccessibleText ReadAccessibleText(HWND control, long item = 0);

#endif  // WIN32_ACCESSIBILITY_H_
