#include "qt/high_dpi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <iterator>

#include "qt/pictures.h"
#include "window/view_geometry.h"

namespace {

struct BannerPicture {
  const char* resource;
  const char* format;
  int percent;
};

// Rendered from banner.svg by scripts/render-artwork, scale by scale; at
// scale 1 the bitmap itself, whose pixels are made at build time.
constexpr BannerPicture kBanners[] = {
    {nullptr, nullptr, 100},
    {":/banner@1.5x.png", "png", 150},
    {":/banner@2x.png", "png", 200},
};

}  // namespace

QRect FitIntoArea(const QWidget* window, const QRect& wanted, const QRect& available) {
  // The bars of the window's scrolled view, as its style draws them.
  geometry::Extent bars;
  if (const auto* view = window->findChild<QScrollArea*>()) {
    bars = {view->verticalScrollBar()->sizeHint().width(),
            view->horizontalScrollBar()->sizeHint().height()};
  }
  const geometry::Rect fitted = geometry::FitIntoArea(
      {wanted.x(), wanted.y(), wanted.width(), wanted.height()},
      {available.x(), available.y(), available.width(), available.height()}, bars);
  return {fitted.left, fitted.top, fitted.width, fitted.height};
}

void PlaceWithin(QWidget* window, QPoint place, const QRect& available) {
  // Once the window manager has framed the window its frame is known; before,
  // the frame of the window's description stands in for it.
  const QWindow* handle = window->windowHandle();
  const QMargins margins = handle != nullptr ? handle->frameMargins() : QMargins();
  const QSize frame =
      margins.isNull() ? kWindowFrame
                       : QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
  const QRect outer = FitIntoArea(window, QRect(place, window->size() + frame), available);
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
      // The same least move as the Windows window makes, rather than the
      // toolkit's own, which puts a control taller than the view at its top.
      QWidget* content = area->widget();
      const QRect place(now->mapTo(content, QPoint(0, 0)), now->size());
      QScrollBar* across = area->horizontalScrollBar();
      QScrollBar* down = area->verticalScrollBar();
      const geometry::Offset shown = geometry::ScrollToShow(
          {across->value(), down->value()}, {area->viewport()->width(), area->viewport()->height()},
          {content->width(), content->height()},
          {place.x(), place.y(), place.width(), place.height()}, geometry::kScrollMargin);
      across->setValue(shown.x);
      down->setValue(shown.y);
    }
  });
}

QPixmap BannerFor(qreal ratio) {
  const int percent = geometry::BannerPercentFor(qRound(ratio * 100));
  const auto fits =
      std::find_if(std::begin(kBanners), std::end(kBanners),
                   [percent](const BannerPicture& p) { return p.percent == percent; });
  const BannerPicture& picture = fits != std::end(kBanners) ? *fits : kBanners[0];
  if (picture.resource == nullptr) {
    return QPixmap::fromImage(QImage(kBannerPixels, kBannerPixelsWidth, kBannerPixelsHeight,
                                     kBannerPixelsWidth * 4, QImage::Format_RGB32));
  }
  // Read with its format given: left to guess, Qt would load every image
  // plug-in it has to ask each of them first.
  QImageReader reader(QString::fromLatin1(picture.resource), picture.format);
  reader.setAutoDetectImageFormat(false);
  QPixmap pixmap = QPixmap::fromImage(reader.read());
  pixmap.setDevicePixelRatio(picture.percent / 100.0);
  return pixmap;
}
