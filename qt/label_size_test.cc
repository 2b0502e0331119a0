// A label of one line of text is measured as Qt measures it, and every other
// label is left to Qt.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "qt/application.h"
#include "qt/label_size.h"
#include "qt/test_support.h"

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
};

PASSPORT_TEST_MAIN(LabelSizeTest)

#include "label_size_test.moc"
