// The name a window's taskbar button and icon show.
#ifndef QT_ICON_NAME_H_
#define QT_ICON_NAME_H_

class QString;
class QWidget;

/// Gives the shown |window| the icon name |name|: the toolkit's icon text,
/// and on X11 also the ICCCM WM_ICON_NAME that older task bars read.
void SetIconName(QWidget* window, const QString& name);

#endif  // QT_ICON_NAME_H_
