// A caption whose colour the window's description sets (the save button's
// red) kept readable in whatever theme the desktop uses.
#ifndef QT_READABLE_CAPTION_H_
#define QT_READABLE_CAPTION_H_

class QAbstractButton;

/// Draws |button|'s caption in the colour its palette gives it now where that
/// reads on the button's face, and otherwise as the window's rule says
/// (window/caption_colour.h); again whenever the theme's colours change.
void KeepCaptionReadable(QAbstractButton* button);

#endif  // QT_READABLE_CAPTION_H_
