#include "qt/high_dpi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <iterator>

#include "qt/pictures.h"

namespace {

struct BannerPicture {
  const char* resource;
  const char* format;
  qreal ratio;
};

// Rendered from banner.svg by scripts/render-artwork, scale by scale; at
// scale 1 the bitmap itself, whose pixels are made at build time.
constexpr BannerPicture kBanners[] = {
    {nullptr, nullptr, 1.0},
    {":/banner@1.5x.png", "png", 1.5},
    {":/banner@2x.png", "png", 2.0},
};

}  // namespace

QRect FitIntoArea(const QRect& wanted, const QRect& available) {
  if (available.contains(wanted)) return wanted;
  const QSize size = wanted.size().boundedTo(available.size());
  const int x =
      std::clamp(wanted.x(), available.left(), available.left() + available.width() - size.width());
  const int y =
      std::clamp(wanted.y(), available.top(), available.top() + available.height() - size.height());
  return {QPoint(x, y), size};
}

void PlaceWithin(QWidget* window, QPoint place, const QRect& available) {
  // Once the window manager has framed the window its frame is known; before,
  // the frame of the window's description stands in for it.
  const QWindow* handle = window->windowHandle();
  const QMargins margins = handle != nullptr ? handle->frameMargins() : QMargins();
  const QSize frame = margins.isNull() ? kWindowFrame
                                       : QSize(margins.left() + margins.right(),
                                               margins.top() + margins.bottom());
  const QRect outer = FitIntoArea(QRect(place, window->size() + frame), available);
  window->move(outer.topLeft());
  if (outer.size() != window->size() + frame) window->resize(outer.size() - frame);
}

QRect AvailableAreaAt(QPoint place) {
  QScreen* screen = QGuiApplication::screenAt(place);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen == nullptr ? QRect() : screen->availableGeometry();
}

void KeepFocusInView(QScrollArea* area) {
  QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
    if (now != nullptr && area->widget() != nullptr && area->widget()->isAncestorOf(now)) {
      area->ensureWidgetVisible(now, 4, 4);
    }
  });
}

QPixmap BannerFor(qreal ratio) {
  // The smallest picture at least as fine as the screen, which the toolkit
  // then draws at most a little reduced; beyond the finest, the finest.
  const auto fits =
      std::find_if(std::begin(kBanners), std::end(kBanners),
                   [ratio](const BannerPicture& p) { return p.ratio >= ratio - 0.01; });
  const BannerPicture& picture = fits != std::end(kBanners) ? *fits : std::end(kBanners)[-1];
  if (picture.resource == nullptr) {
    return QPixmap::fromImage(QImage(kBannerPixels, kBannerPixelsWidth, kBannerPixelsHeight,
                                     kBannerPixelsWidth * 4, QImage::Format_RGB32));
  }
  // Read with its format given: left to guess, Qt would load every image
  // plug-in it has to ask each of them first.
  QImageReader reader(QString::fromLatin1(picture.resource), picture.format);
  reader.setAutoDetectImageFormat(false);
  QPixmap pixmap = QPixmap::fromImage(reader.read());
  pixmap.setDevicePixelRatio(picture.ratio);
  return pixmap;
}
