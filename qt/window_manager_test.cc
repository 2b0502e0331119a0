// The main window under a real window manager, which frames it: the window
// opens at its place with its outer size, frame and caption included.
#include <QTest>
#include <QWindow>

#include "qt/test_support.h"
#include "qt/tform1.h"

class WindowManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != "xcb") QSKIP("needs X11 and a window manager");
  }

  void outerSizeAndPlace() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_VERIFY(!form.windowHandle()->frameMargins().isNull());
    QTRY_COMPARE(form.frameGeometry().size(), QSize(721, 734));
    QCOMPARE(form.frameGeometry().topLeft(), QPoint(249, 15));
    // The content keeps its size and place inside.
    QCOMPARE(form.findChild<QWidget*>("ClientArea")->geometry(), QRect(0, 0, 713, 697));
  }

  void theUserMaySizeItAfterwards() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(form.frameGeometry().size(), QSize(721, 734));
    form.resize(600, 500);
    QTRY_COMPARE(form.size(), QSize(600, 500));
    QTest::qWait(200);  // Whatever the window manager still sends.
    QCOMPARE(form.size(), QSize(600, 500));
  }

  void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }
};

PASSPORT_TEST_MAIN(WindowManagerTest)
#include "window_manager_test.moc"
