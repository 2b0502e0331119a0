// A label of one line of text is measured as Qt measures it, and every other
// label is left to Qt.
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <set>
#include <string_view>

#include "qt/application.h"
#include "qt/label_size.h"
#include "qt/test_support.h"
#include "window/form_description.h"

class LabelSizeTest : public QObject {
  Q_OBJECT

 private slots:
  void oneLineIsMeasuredAsQtMeasuresIt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("buddy");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("alignment");
    QTest::newRow("caption") << "Почтовый адрес:" << false << false << int(Qt::AlignLeft);
    QTest::newRow("caption of a box") << "Почтовый адрес:" << true << false << int(Qt::AlignLeft);
    QTest::newRow("heading of a box")
        << "1.3. Краткое описание работы" << true << true << int(Qt::AlignLeft);
    QTest::newRow("right-aligned") << "E-mail:" << true << false << int(Qt::AlignRight);
    QTest::newRow("centred") << "Имя:" << false << true << int(Qt::AlignCenter);
    QTest::newRow("a lone ampersand without a box")
        << "A & B" << false << false << int(Qt::AlignLeft);
  }
  void oneLineIsMeasuredAsQtMeasuresIt() {
    QFETCH(QString, text);
    QFETCH(bool, buddy);
    QFETCH(bool, bold);
    QFETCH(int, alignment);
    QWidget window;
    auto* label = new QLabel(&window);
    label->setTextFormat(Qt::PlainText);
    label->setFont(DescriptionFont(bold ? 13 : 11, bold));
    label->setAlignment(Qt::Alignment(alignment));
    label->setText(text);
    if (buddy) label->setBuddy(new QLineEdit(&window));
    const QSize size = OneLineSize(label);
    QVERIFY(size.isValid());
    QCOMPARE(size, label->sizeHint());
  }

  // Where a buddy makes '&' a mnemonic, Qt leaves it out of the width, or
  // underlines the next letter; such labels and those of more than one line
  // or with room of their own are Qt's to size.
  void otherLabelsAreLeftToQt_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("mnemonic") << "mnemonic";
    QTest::newRow("word wrap") << "wrap";
    QTest::newRow("rich text") << "rich";
    QTest::newRow("margin") << "margin";
    QTest::newRow("indent") << "indent";
    QTest::newRow("frame") << "frame";
    QTest::newRow("minimum size") << "minimum";
    QTest::newRow("no text") << "empty";
  }
  void otherLabelsAreLeftToQt() {
    QFETCH(QString, kind);
    QWidget window;
    auto* label = new QLabel(QStringLiteral("&Фамилия:"), &window);
    if (kind == "mnemonic") label->setBuddy(new QLineEdit(&window));
    if (kind == "wrap") label->setWordWrap(true);
    if (kind == "rich") label->setText(QStringLiteral("<b>Фамилия:</b>"));
    if (kind == "margin") label->setMargin(2);
    if (kind == "indent") label->setIndent(4);
    if (kind == "frame") label->setFrameShape(QFrame::Box);
    if (kind == "minimum") label->setMinimumWidth(10);
    if (kind == "empty") label->clear();
    QCOMPARE(OneLineSize(label), QSize());
  }

  // The stand-in is drawn as wide as MS Sans Serif: more than half of the
  // different captions of each height and weight fit their labels, and a
  // step wider no more than half do. So Liberation Sans's bold comes out a
  // ninth and a seventh wider, its regular as it is.
  void fontsAsWideAsTheDescriptions_data() {
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("stretch");
    QTest::newRow("regular, 11 pixels") << 11 << false << 100;
    QTest::newRow("bold, 11 pixels") << 11 << true << 111;
    QTest::newRow("bold, 13 pixels") << 13 << true << 114;
  }
  void fontsAsWideAsTheDescriptions() {
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(int, stretch);
    const QFont font = DescriptionFont(pixels, bold);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(font.stretch(), stretch);
    QFont wider = font;
    wider.setStretch(stretch + 1);
    std::set<std::u16string_view> captions;
    int fitting = 0, fitting_wider = 0;
    for (const form::Component& c : form::Components()) {
      if (c.kind != form::Kind::kLabel || c.caption.empty() ||
          form::PixelHeight(c.font) != pixels || form::IsBold(c.font) != bold ||
          !captions.insert(c.caption).second) {
        continue;
      }
      // As wide as a label of that caption takes.
      QLabel label(QString::fromUtf16(c.caption.data(), qsizetype(c.caption.size())));
      label.setTextFormat(Qt::PlainText);
      label.setFont(font);
      if (label.sizeHint().width() <= c.width) ++fitting;
      label.setFont(wider);
      if (label.sizeHint().width() <= c.width) ++fitting_wider;
    }
    const int half = static_cast<int>(captions.size()) / 2;
    QVERIFY2(fitting > half, qPrintable(QString::number(fitting)));
    QVERIFY2(fitting_wider <= half, qPrintable(QString::number(fitting_wider)));
  }

  // A caption wider in the stand-in face than the description's label is
  // condensed as little as makes it fit; one that fits keeps its face.
  void captionFitsItsDescribedWidth_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("condensed");
    QTest::newRow("E-mail: before its box") << "Label10" << true;
    QTest::newRow("fits as it is") << "Label11" << false;
    QTest::newRow("a bold heading a little wide") << "Label14" << true;
    QTest::newRow("a bold heading that fits") << "Label4" << false;
  }
  void captionFitsItsDescribedWidth() {
    QFETCH(QString, label);
    QFETCH(bool, condensed);
    const form::Component& c = *form::Find(label.toStdString());
    QWidget window;
    auto* shown =
        new QLabel(QString::fromUtf16(c.caption.data(), qsizetype(c.caption.size())), &window);
    shown->setFont(DescriptionFont(form::PixelHeight(c.font), form::IsBold(c.font)));
    shown->setTextFormat(Qt::PlainText);
    const int own_stretch = shown->font().stretch();
    const int own_width = shown->sizeHint().width();
    FitCaption(shown, c);
    QCOMPARE(shown->size(), shown->sizeHint());
    QVERIFY2(shown->width() <= c.width, qPrintable(QString::number(shown->width())));
    const int stretch = shown->font().stretch();
    QCOMPARE(stretch < own_stretch, condensed);
    QCOMPARE(shown->width() < own_width, condensed);
    if (condensed) {
      // One step wider would not fit.
      QLabel wider(shown->text(), &window);
      wider.setTextFormat(Qt::PlainText);
      QFont font = shown->font();
      font.setStretch(stretch + 1);
      wider.setFont(font);
      QVERIFY(wider.sizeHint().width() > c.width);
    }
  }

  void captionCondensedNoFurtherThanFourFifths() {
    QWidget window;
    window.setFont(DescriptionFont(11, false));
    // «Почтовый адрес:» where the label is as narrow as «Имя:».
    form::Component narrow = *form::Find("Label9");
    narrow.width = 10;
    auto* label = new QLabel(
        QString::fromUtf16(narrow.caption.data(), qsizetype(narrow.caption.size())), &window);
    label->setTextFormat(Qt::PlainText);
    const int own = label->sizeHint().width();
    FitCaption(label, narrow);
    QCOMPARE(label->font().stretch(), 80);
    QVERIFY(label->width() > 10 && label->width() < own);
  }
};

PASSPORT_TEST_MAIN(LabelSizeTest)

#include "label_size_test.moc"
