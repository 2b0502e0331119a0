// The window under whatever style the desktop sets (registered once for each
// style Debian ships for Qt 6, for a qt6ct dark palette, and at 125 %): the page
// control's tab row and client area as a Windows page control has them,
// every control inside its container, every caption whole, and the save
// button's caption readable on its face as the style paints it.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "qt/test_support.h"
#include "window/caption_colour.h"
#include "window/form_description.h"

namespace {

QString Name(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

Rgb ToRgb(QRgb pixel) {
  return {static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
          static_cast<std::uint8_t>(qBlue(pixel))};
}

// The width of a control's caption in its font, or 0 where it has none.
int CaptionWidth(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    return label->pixmap().isNull() ? label->sizeHint().width() : 0;
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return button->fontMetrics().horizontalAdvance(button->text());
  }
  return 0;
}

// The control drawn in the screen's own pixels, |extra| pixels wider than
// it is.
QImage Drawn(QWidget* widget, int extra = 0) {
  const QSize own = widget->size();
  if (extra != 0) widget->resize(own.width() + extra, own.height());
  const qreal ratio = widget->devicePixelRatioF();
  QImage image(widget->size() * ratio, QImage::Format_ARGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  widget->resize(own);
  return image;
}

// Whether the control shows all it would show with room to spare: drawn 200
// pixels wider, it draws nothing beyond its own width, and within that the
// same as at its own size.
bool ShowsWhole(QWidget* widget) {
  const QImage narrow = Drawn(widget), wide = Drawn(widget, 200);
  const QImage beyond =
      wide.copy(QRect(narrow.width(), 0, wide.width() - narrow.width(), wide.height()));
  QImage nothing(beyond.size(), beyond.format());
  nothing.fill(Qt::transparent);
  return beyond == nothing && wide.copy(QRect(QPoint(0, 0), narrow.size())) == narrow;
}

// The screen's pixels from a label's left edge to the right end of its
// caption's ink.
int InkWidth(QLabel* label) {
  const QImage drawn = Drawn(label, 200);
  for (int x = drawn.width() - 1; x >= 0; --x) {
    for (int y = 0; y < drawn.height(); ++y) {
      if (qAlpha(drawn.pixel(x, y)) != 0) return x + 1;
    }
  }
  return 0;
}

// The room the style leaves the caption inside the control.
int CaptionRoom(const QWidget* widget) {
  QStyleOptionButton option;
  option.initFrom(widget);
  option.rect = widget->rect();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QRadioButton*>(widget)) contents = QStyle::SE_RadioButtonContents;
    if (qobject_cast<const QCheckBox*>(widget)) contents = QStyle::SE_CheckBoxContents;
    return widget->style()->subElementRect(contents, &option, widget).width();
  }
  return widget->width();
}

}  // namespace

class StyleLayoutTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<WindowDriver> window_;

 private slots:
  void init() {
    window_ = std::make_unique<WindowDriver>();
    QVERIFY(window_->Active());
  }
  void cleanup() { window_.reset(); }

  // A style that is not there would leave the window in the default one,
  // and the test would pass without having seen the style it is named for.
  void styleIsTheOneAskedFor() {
    const QByteArray asked = qgetenv("PASSPORT_TEST_STYLE");
    if (asked.isEmpty()) QSKIP("no style asked for");
    QCOMPARE(QApplication::style()->name().toLower(), QString::fromLatin1(asked).toLower());
  }

  // Windows' page control: tabs 18 pixels high in a row of 24 from its top
  // to its page, and the page inset by four pixels on the other sides.
  void pagesFillTheDescribedArea() {
    QTabWidget* pages = window_->Pages();
    for (int index = 0; index < pages->count(); ++index) {
      window_->ShowPage(index);
      QWidget* page = pages->widget(index);
      QCOMPARE(QRect(page->mapTo(pages, QPoint(0, 0)), page->size()),
               QRect(4, 24, pages->width() - 8, pages->height() - 28));
      const QTabBar* bar = pages->tabBar();
      const QRect tab = bar->tabRect(index);
      const QRect row(bar->mapTo(pages, tab.topLeft()), tab.size());
      QVERIFY2(
          row.top() >= 0 && row.bottom() < 24,
          qPrintable(
              QStringLiteral("tab %1 spans %2 to %3").arg(index).arg(row.top()).arg(row.bottom())));
      // The caption with at least a few pixels on either side.
      const int caption = bar->fontMetrics().horizontalAdvance(bar->tabText(index));
      QVERIFY2(caption + 8 <= tab.width(),
               qPrintable(QStringLiteral("tab %1's caption of %2 pixels in %3")
                              .arg(index)
                              .arg(caption)
                              .arg(tab.width())));
    }
  }

  // No control is cut by its container's edge or frame, and every caption
  // shows whole.
  void everyControlAndCaptionWhole() {
    QStringList faults;
    for (int index = 0; index < window_->Pages()->count(); ++index) {
      window_->ShowPage(index);
      for (const form::Component& c : form::Components()) {
        QWidget* widget = window_->form().findChild<QWidget*>(Name(c.name));
        if (widget == nullptr || !widget->isVisible() || c.kind == form::Kind::kPage) continue;
        if (c.kind == form::Kind::kImage) continue;  // the banner is clipped as described
        const QRect room = widget->parentWidget()->rect();
        if (!room.contains(widget->geometry())) {
          faults << QStringLiteral("%1 at %2,%3 %4x%5 is cut by its container")
                        .arg(widget->objectName())
                        .arg(widget->x())
                        .arg(widget->y())
                        .arg(widget->width())
                        .arg(widget->height());
        }
        if ((qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget) ||
             qobject_cast<QLabel*>(widget)) &&
            !ShowsWhole(widget)) {
          faults << QStringLiteral("%1 shows less than its caption").arg(widget->objectName());
        }
        // On the screen as in the description, the caption's ink ends within
        // the label's described width.
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !c.caption.empty()) {
          const int ink = InkWidth(label);
          const int described = qRound(c.width * label->devicePixelRatioF());
          if (ink > described) {
            faults << QStringLiteral("%1's caption ends %2 pixels past its described %3")
                          .arg(widget->objectName())
                          .arg(ink - described)
                          .arg(described);
          }
        }
        // A label lies beneath the controls of its container: its caption
        // must end before the box it names.
        if (qobject_cast<QLabel*>(widget) != nullptr) {
          const QRect caption(widget->pos(), widget->sizeHint());
          for (QWidget* other :
               widget->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != widget && other->isVisible() && qobject_cast<QLabel*>(other) == nullptr &&
                other->geometry().intersects(caption)) {
              faults << QStringLiteral("%1 runs under %2")
                            .arg(widget->objectName(), other->objectName());
            }
          }
        }
        const int needs = CaptionWidth(widget);
        const int has = CaptionRoom(widget);
        if (needs > has) {
          faults << QStringLiteral("%1 needs %2 pixels for its caption, has %3")
                        .arg(widget->objectName())
                        .arg(needs)
                        .arg(has);
        }
      }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
  }

  // The caption against the face the style paints, read back from the
  // button drawn without its caption: the colour most of its inside shows.
  void saveCaptionReadsOnThePaintedFace() {
    auto* button = window_->Find<QPushButton>("Button1");
    const QRgb painted = GrabbedFace(button).rgb();
    const QColor text = button->palette().color(QPalette::Active, QPalette::ButtonText);
    const double contrast = ContrastRatio(ToRgb(text.rgb()), ToRgb(painted));
    QVERIFY2(contrast >= kReadableContrast, qPrintable(QStringLiteral("%1 on %2 as painted: %3 : 1")
                                                           .arg(text.name(), QColor(painted).name())
                                                           .arg(contrast)));
  }
};

PASSPORT_TEST_MAIN(StyleLayoutTest)

#include "style_layout_test.moc"
