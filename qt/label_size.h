// The size of a label of one line of text, found with less work than Qt's.
#ifndef QT_LABEL_SIZE_H_
#define QT_LABEL_SIZE_H_

#include <QSize>

#include "window/form_description.h"

class QLabel;

/// The size QLabel::sizeHint() gives |label| when it shows one line of plain
/// text, found with one layout of the caption where QLabel lays it out three
/// times (for its preferred, one-line and narrowest sizes); an empty size
/// for a label of any other kind, which Qt is to size itself.
QSize OneLineSize(QLabel* label);

/// Sizes |label|, the window's |described| label, to its caption of one
/// line, condensed as the window's caption fit says where the stand-in face
/// runs wider than the description's, so that the caption ends before the
/// control the label stands beside. Any other label is sized by Qt.
void FitCaption(QLabel* label, const form::Component& described);

#endif  // QT_LABEL_SIZE_H_
