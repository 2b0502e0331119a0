// The window on screens of other sizes and resolutions: it opens within
// the screen, every control stays reachable, and the banner is as sharp as
// the text around it.
#ifndef QT_HIGH_DPI_H_
#define QT_HIGH_DPI_H_

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScrollArea;
class QWidget;

/// What the frame and the caption bar add to the window's client area, as
/// the window's description counts them (721 × 734 around 713 × 697).
inline constexpr QSize kWindowFrame{8, 37};

/// Opens |window| at |place| with its size where that fits |available|, or
/// else moved and reduced into it (geometry::FitIntoArea).
void PlaceWithin(QWidget* window, QPoint place, const QRect& available);

/// The outer rectangle |window| opens in for |wanted| on |available|, by
/// geometry::FitIntoArea with the scroll bars of its scrolled view.
QRect FitIntoArea(const QWidget* window, const QRect& wanted, const QRect& available);

/// The available area of the screen at |place|.
QRect AvailableAreaAt(QPoint place);

/// Scrolls |area| to each control inside it that receives the focus, so that
/// a keyboard user sees it even when the window is smaller than its content.
void KeepFocusInView(QScrollArea* area);

/// The banner for a screen of |ratio| device pixels to the window's pixel: at
/// 1 the 714 × 110 bitmap itself, above it the picture of the next scale up
/// that the banner was rendered for, always 714 × 110 window pixels large.
QPixmap BannerFor(qreal ratio);

#endif  // QT_HIGH_DPI_H_
