// The size of a label of one line of text, found with less work than Qt's.
#ifndef QT_LABEL_SIZE_H_
#define QT_LABEL_SIZE_H_

#include <QSize>

class QLabel;

/// The size QLabel::sizeHint() gives |label| when it shows one line of plain
/// text, found with one layout of the caption where QLabel lays it out three
/// times (for its preferred, one-line and narrowest sizes); an empty size
/// for a label of any other kind, which Qt is to size itself.
QSize OneLineSize(QLabel* label);

/// Sizes |label| to its caption of one line within |width| pixels, the width
/// the window's description gives it: where the stand-in face runs wider,
/// its font is condensed as little as makes the caption fit, down to four
/// fifths of its width, so that the caption ends before the control the
/// label stands beside. Any other label is sized by Qt.
void FitCaption(QLabel* label, int width);

#endif  // QT_LABEL_SIZE_H_
