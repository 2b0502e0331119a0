// The save button's red caption in the desktop's themes: red where it reads
// on the button's face, a red that reads where pure red does not, and the
// theme's own caption colour where no red would; again whenever the theme
// changes while the window is open.
#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "qt/test_support.h"
#include "window/caption_colour.h"

namespace {

Rgb ToRgb(const QColor& colour) {
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
}

// A theme as a palette: its button face, and its caption colour there.
QPalette Theme(const QString& face, const QString& caption) {
  QPalette palette = QApplication::style()->standardPalette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Button, QColor(face));
    palette.setColor(group, QPalette::ButtonText, QColor(caption));
  }
  return palette;
}

}  // namespace

class ReadableCaptionTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<WindowDriver> window_;

  QPushButton* Button() { return window_->Find<QPushButton>("Button1"); }
  QString Caption(QPalette::ColorGroup group) {
    return Button()->palette().color(group, QPalette::ButtonText).name();
  }
  // What the rule gives for the description's red on the face the style
  // paints, as a user sees it, with |theme_caption| where no red reads.
  QString Expected(const QString& theme_caption) {
    const QColor face = GrabbedFace(Button());
    const Rgb colour =
        ReadableCaptionColour({0xff, 0, 0}, ToRgb(face), ToRgb(QColor(theme_caption)));
    return QColor(colour.red, colour.green, colour.blue).name();
  }

 private slots:
  void init() {
    window_ = std::make_unique<WindowDriver>();
    QVERIFY(window_->Active());
  }
  void cleanup() {
    window_.reset();
    QApplication::setPalette(QApplication::style()->standardPalette());
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  void captionOnEachFace_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("theme_caption");
    QTest::addColumn<bool>("red");
    QTest::newRow("black: pure red reads") << "#000000"
                                           << "#ffffff" << true;
    QTest::newRow("a dark theme's grey") << "#353535"
                                         << "#ffffff" << true;
    // Fusion paints this face lighter, #58585b, where no red reads.
    QTest::newRow("qt6ct's darker scheme") << "#424245"
                                           << "#ffffff" << false;
    QTest::newRow("a grey where no red reads") << "#595959"
                                               << "#f0f0f0" << false;
    QTest::newRow("a light theme's grey") << "#efefef"
                                          << "#000000" << true;
  }
  void captionOnEachFace() {
    QFETCH(QString, face);
    QFETCH(QString, theme_caption);
    QFETCH(bool, red);
    // The toolkit hands a new palette on to the widgets by posted events.
    QApplication::setPalette(Theme(face, theme_caption));
    QTRY_COMPARE(Button()->palette().color(QPalette::Button).name(), face);
    QCOMPARE(Caption(QPalette::Active), Expected(theme_caption));
    QCOMPARE(Caption(QPalette::Inactive), Caption(QPalette::Active));
    QCOMPARE(QColor(Caption(QPalette::Active)).hsvHue() == 0, red);
    if (!red) QCOMPARE(Caption(QPalette::Active), theme_caption);
  }

  // Whatever theme the desktop gives (none here, qt6ct's dark scheme in
  // readable_caption_test_under_a_dark_theme), the caption reads, in red
  // or, where no red would, in the theme's own caption colour.
  void captionReadsInTheDesktopsTheme() {
    const QPalette palette = Button()->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      const QColor caption = palette.color(group, QPalette::ButtonText);
      const QColor face = GrabbedFace(Button());
      const double contrast = ContrastRatio(ToRgb(caption), ToRgb(face));
      QVERIFY2(
          contrast >= 4.5,
          qPrintable(
              QStringLiteral("%1 on %2: %3 : 1").arg(caption.name(), face.name()).arg(contrast)));
      QVERIFY2(caption.hsvHue() == 0 ||
                   caption == QApplication::palette(Button()).color(group, QPalette::ButtonText),
               qPrintable(caption.name()));
    }
  }

  void followsTheThemeWhileTheWindowIsOpen() {
    // The window opens in the style's own light palette, whose face pure
    // red reads on at 3.5 : 1 only: a darker red.
    const QString light = Caption(QPalette::Active);
    QCOMPARE(light, Expected("#000000"));
    QVERIFY(light != "#ff0000");
    QApplication::setPalette(Theme("#353535", "#ffffff"));
    QTRY_VERIFY(Caption(QPalette::Active) != light);
    QCOMPARE(Caption(QPalette::Active), Expected("#ffffff"));
    QApplication::setPalette(Theme("#000000", "#ffffff"));
    QTRY_COMPARE(Caption(QPalette::Active), QString("#ff0000"));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QTRY_COMPARE(Caption(QPalette::Active), light);
    // A disabled caption (while a box is open) stays the theme's.
    QCOMPARE(Button()->palette().color(QPalette::Disabled, QPalette::ButtonText),
             QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));
  }
};

PASSPORT_TEST_MAIN(ReadableCaptionTest)

#include "readable_caption_test.moc"
