// What assistive technology sees of the window beyond the toolkit's defaults:
// the author panels as groups inside the window, each set of radio buttons
// as one group named after its heading, each tab described by its page, and
// the note of a refused character. The boxes bring their own: qt/edit_box_accessible.* and
// qt/memo_accessible.*.
#ifndef QT_ACCESSIBILITY_H_
#define QT_ACCESSIBILITY_H_

class QGroupBox;
class QTabWidget;
class QWidget;

/// Puts the window's own accessible interfaces in place of the toolkit's;
/// safe to call more than once.
void InstallAccessibleInterfaces();

/// The named radio group that holds the radio buttons of |container| for
/// assistive technology, or nullptr: a group box of the container with an
/// accessible name and no buttons of its own, which lies behind them.
QGroupBox* RadioSetOf(const QWidget* container);

/// Keeps the tool tips of the tabs of |pages|, which describe the tabs to
/// assistive technology, from showing: the window has no hints.
void HideTabHints(QTabWidget* pages);

#endif  // QT_ACCESSIBILITY_H_
