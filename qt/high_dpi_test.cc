// The window on small screens and at other scales: where it opens, its
// scroll bars, the focus kept in view, the banner for each scale and the
// memos' frames at a fractional scale.
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <memory>

#include "qt/high_dpi.h"
#include "qt/memo_edit.h"
#include "qt/test_support.h"

class HighDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty()); }

  void smallScreenGivesScrollBarsAndKeepsTheFocusInView() {
    WindowDriver window;
    QVERIFY(window.Active());
    TForm1& form = window.form();
    auto* scroll = window.Find<QScrollArea>("ScrollBox");
    PlaceWithin(&form, QPoint(249, 15), QRect(0, 0, 910, 512));
    // The test platform's frame is 2 pixels on every side; the window is
    // lower than its content only, so it is wider by the vertical bar, which
    // then needs no horizontal one.
    const int bar = scroll->verticalScrollBar()->sizeHint().width();
    QVERIFY(bar > 0);
    QCOMPARE(form.pos(), QPoint(910 - 721 - bar, 0));
    QCOMPARE(form.size(), QSize(717 + bar, 508));
    QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QCOMPARE(window.Find("ClientArea")->size(), QSize(713, 697));
    // A control's place in the view.
    const auto place = [scroll](QWidget* control) {
      return QRect(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
    };
    const auto shown = [scroll, &place](QWidget* control) {
      return QRect(QPoint(0, 0), scroll->viewport()->size()).contains(place(control));
    };
    auto* save = window.Find<QPushButton>("Button1");
    QVERIFY(!shown(save));
    // Shift+Tab from the page control reaches the save button first.
    window.Pages()->tabBar()->setFocus();
    window.Press(Qt::Key_Backtab);
    QCOMPARE(window.FocusName(), QString("Button1"));
    QTRY_VERIFY(shown(save));
    window.Press(Qt::Key_Tab);
    QCOMPARE(window.FocusName(), QString("PageControl1"));
    QTRY_VERIFY(shown(window.Pages()->tabBar()));

    // Brought in from beyond an edge, a control keeps 4 pixels between it
    // and that edge; one taller than the view is centred in it.
    QWidget* const phone = window.Find("pubphone");
    QWidget* const identifier = window.Find("ID");
    QWidget* const memo = window.Find("descr1");
    scroll->verticalScrollBar()->setValue(0);
    phone->setFocus();
    QTRY_COMPARE(scroll->viewport()->height() - 1 - place(phone).bottom(), 4);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    identifier->setFocus();
    QTRY_COMPARE(place(identifier).top(), 4);
    PlaceWithin(&form, QPoint(0, 0), QRect(0, 0, 910, 150));
    QTRY_VERIFY(scroll->viewport()->height() < place(memo).height());
    memo->setFocus();
    // Centred to the pixel: what is cut off above and below differs by one
    // at most.
    QTRY_VERIFY(std::abs(place(memo).top() + place(memo).bottom() -
                         (scroll->viewport()->height() - 1)) <= 1);
  }

  // Lower or narrower than the window, a screen gives one scroll bar; only
  // smaller in both directions, both.
  void oneScrollBarWhereOneSuffices_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("1024 x 600") << QRect(0, 0, 1024, 600) << true << false;
    QTest::newRow("600 x 1000") << QRect(0, 0, 600, 1000) << false << true;
    QTest::newRow("600 x 500") << QRect(0, 0, 600, 500) << true << true;
    QTest::newRow("1920 x 1040") << QRect(0, 0, 1920, 1040) << false << false;
  }
  void oneScrollBarWhereOneSuffices() {
    QFETCH(QRect, available);
    QFETCH(bool, vertical);
    QFETCH(bool, horizontal);
    WindowDriver window;
    QVERIFY(window.Active());
    auto* scroll = window.Find<QScrollArea>("ScrollBox");
    PlaceWithin(&window.form(), QPoint(249, 15), available);
    QVERIFY(available.contains(window.form().frameGeometry()));
    QTRY_COMPARE(scroll->verticalScrollBar()->isVisible(), vertical);
    QTRY_COMPARE(scroll->horizontalScrollBar()->isVisible(), horizontal);
  }

  void bannerForEachScale_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("1") << 1.0 << QSize(714, 110);
    QTest::newRow("1.25") << 1.25 << QSize(1071, 165);
    QTest::newRow("1.5") << 1.5 << QSize(1071, 165);
    QTest::newRow("1.75") << 1.75 << QSize(1428, 220);
    QTest::newRow("2") << 2.0 << QSize(1428, 220);
    QTest::newRow("3") << 3.0 << QSize(1428, 220);
  }
  void bannerForEachScale() {
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    const QPixmap banner = BannerFor(ratio);
    QCOMPARE(banner.size(), pixels);
    QCOMPARE(banner.deviceIndependentSize(), QSizeF(714, 110));
    // The purple of the banner's background, in every picture.
    const QColor corner = banner.toImage().pixelColor(pixels.width() / 2, 1);
    QVERIFY2(corner.red() < 0x80 && corner.blue() > 0x40 && corner.green() < 0x40,
             qPrintable(corner.name()));
  }

  void bannerAtScaleOneIsTheBitmap() {
    const QImage bitmap(QStringLiteral(PASSPORT_RESOURCES_DIR "/banner.bmp"), "bmp");
    QCOMPARE(bitmap.size(), QSize(714, 110));
    QCOMPARE(BannerFor(1.0).toImage().convertToFormat(bitmap.format()), bitmap);
    WindowDriver window;
    QVERIFY(window.Active());
    QCOMPARE(window.Find<QLabel>("Image1")->pixmap().toImage().convertToFormat(bitmap.format()),
             bitmap);
  }

  // Run at the scale of the test's environment; ctest runs it at 1 and at
  // 1.25, where the style's own frame lost its sides.
  void memoFrames() {
    WindowDriver window;
    QVERIFY(window.Active());
    const qreal ratio = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    // Grabbed in the window, where a memo lies at a fraction of a device
    // pixel at a fractional scale.
    const struct {
      int page;
      const char* name;
    } memos[] = {{0, "descr1"}, {0, "descr2"}, {1, "coldescr"}};
    for (const auto& [page, name] : memos) {
      window.ShowPage(page);
      const QImage shown = window.form().grab().toImage();
      QCOMPARE(shown.devicePixelRatio(), ratio);
      auto* memo = window.Find<MemoEdit>(name);
      const QPoint at = memo->mapTo(&window.form(), QPoint(0, 0));
      const int left = static_cast<int>(std::floor(at.x() * ratio));
      const int right = static_cast<int>(std::ceil((at.x() + memo->width()) * ratio));
      const int middle = static_cast<int>((at.y() + memo->height() / 2) * ratio);
      const QColor base = memo->palette().color(QPalette::Base);
      const QColor window_colour = memo->palette().color(QPalette::Window);
      // Within the outermost window pixel on each side lies a frame line:
      // darker than both the text area and the window.
      const int edge = static_cast<int>(std::ceil(ratio)) + 1;
      const auto line_between = [&](int from, int to) {
        for (int x = from; x < to; ++x) {
          const QColor colour = shown.pixelColor(x, middle);
          if (colour.lightness() < base.lightness() - 40 &&
              colour.lightness() < window_colour.lightness() - 20) {
            return true;
          }
        }
        return false;
      };
      QVERIFY2(line_between(left, left + edge), name);
      QVERIFY2(line_between(right - edge, right), name);
    }
  }
};

PASSPORT_TEST_MAIN(HighDpiTest)

#include "high_dpi_test.moc"
