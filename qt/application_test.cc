// The application layer: title, failure display, message box, start-up.
#include <QFontMetrics>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <stdexcept>
#include <vector>

#include "passport/in_out_error.h"
#include "qt/application.h"
#include "qt/test_support.h"
#include "qt/tform1.h"

namespace {

// An object whose event handling fails, to prove that nothing escapes the loop.
class FailingObject : public QObject {
 public:
  bool event(QEvent* event) override {
    // Only the posted QEvent::User throws; other events take QObject's normal path, so the object
    // otherwise behaves like a plain one.
    if (event->type() == QEvent::User) throw passport::EInOutError(32);
    return QObject::event(event);
  }
};

// A failure that is no standard exception.
struct Unbuildable {};

}  // namespace

// All slots share the one application object that main() creates, so each must leave no window
// behind for the next. QtTest calls the slots in declaration order and runs a slot once for each
// row of its _data partner.
class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  // The title rule and the failure texts themselves are the shared
  // window code's, tested there; here the application object uses them.
  // main() below gives the application the toolkit's own options too.
  void toolkitOptionsChangeNothing() {
    // main() passes five extra strings, yet the toolkit sees an argc of 1 with the program's name,
    // so none of them reaches it.
    QCOMPARE(QCoreApplication::arguments().size(), 1);
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Asks the native window, not the widget, because -qwindowtitle acts on the first window
    // shown. This slot stands first so that its form is that window. The trailing space belongs to
    // the title.
    QCOMPARE(form.windowHandle()->title(), QString("Электронный паспорт работы "));
    QCOMPARE(form.layoutDirection(), Qt::LeftToRight);
    QVERIFY(qApp->styleSheet().isEmpty());
  }

  void titleFromTheProgramFile() {
    // The title follows the executable's name, so renaming the test program breaks this check and
    // the module name expected in startupFailureEndsWithOne.
    QCOMPARE(Application()->Title(), QStringLiteral("application_test"));
  }

  void dispatchShowsTheFailureAndGoesOn() {
    BoxRecorder recorder;
    bool after = false;
    Application()->Dispatch([] { throw passport::EInOutError(5); });
    // Reached only if the first Dispatch returned normally; an escaped failure would leave the
    // slot before this handler ran.
    Application()->Dispatch([&after] { after = true; });
    QCOMPARE(recorder.boxes.size(), size_t{1});
    QCOMPARE(recorder.boxes[0].text, "File access denied.");
    QCOMPARE(recorder.boxes[0].caption, Application()->Title());
    QCOMPARE(recorder.boxes[0].flags, 0x10u);
    QVERIFY(after);
  }

  void failureInAnyEventHandlerIsCaught() {
    BoxRecorder recorder;
    FailingObject object;
    // The queue takes ownership of a posted event and deletes it, so it must come from new.
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    // Spins the event loop until the box is recorded; the failure is thrown during that delivery,
    // outside any Dispatch call here.
    QTRY_COMPARE(recorder.boxes.size(), size_t{1});
    // Code 32 gets the numbered fallback text, while code 5 above has wording of its own.
    QCOMPARE(recorder.boxes[0].text, "I/O error 32.");
  }

  void realMessageBoxShowsTextAndCaptionUnchanged_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("icon");
    QTest::newRow("error") << "\rA\rB" << 0x10u << "\nA\nB" << int(QMessageBox::Critical);
    // Markup must appear as typed, not be rendered as bold.
    QTest::newRow("information") << "a <b>c</b>" << 0x40u << "a <b>c</b>"
                                 << int(QMessageBox::Information);
    // CR LF gives one line break, not two. 0x2010 is 0x2000 plus 0x10 and still selects the error
    // icon, so the extra bit must not disturb the choice.
    QTest::newRow("CR LF") << "x\r\ny" << 0x2010u << "x\ny" << int(QMessageBox::Critical);
    // The file name of a 251-character identifier, longer than a line.
    const QString long_name = "Сохранен в файле 0x" + QString(243, '0') + "86470.txt";
    QTest::newRow("word longer than a line")
        << long_name << 0x40u << long_name << int(QMessageBox::Information);
  }
  void realMessageBoxShowsTextAndCaptionUnchanged() {
    QFETCH(QString, text);
    QFETCH(uint, flags);
    QFETCH(QString, shown);
    QFETCH(int, icon);
    // Must exist before MessageBox is called: the box is modal, and the call returns only once
    // something has closed it.
    NextBoxCloser closer;
    const ReadBox& box = closer.box();
    QCOMPARE(Application()->MessageBox(text, "Caption ", flags), 1);
    // Checked first, since the fields below mean something only if a box was really read.
    QVERIFY(box.read);
    QCOMPARE(box.text, shown);
    QCOMPARE(box.title, "Caption ");
    QCOMPARE(int(box.icon), icon);
    QCOMPARE(box.buttons, 1);
    QCOMPARE(box.modality, Qt::ApplicationModal);
    QVERIFY(box.text_fits);
  }

  // A box is wide enough for its caption in the bold font that window
  // managers draw captions in, with room for their icon and buttons.
  void boxIsWideEnoughForItsCaption() {
    const QString caption = "Результат сохранения электронного паспорта работы";
    NextBoxCloser closer;
    // The text is much shorter than the caption, so only the caption can force the width.
    Application()->MessageBox("550000.txt", caption, 0x40);
    QVERIFY(closer.box().read);
    QFont bold = QApplication::font();
    bold.setPixelSize(13);
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(caption) + 100;
    QVERIFY2(closer.box().width >= needed,
             qPrintable(QString("%1 < %2").arg(closer.box().width).arg(needed)));
  }

  // A closer that is gone closes nothing: the box is left to the one armed
  // after it.
  void closerEndsWithItsScope() {
    { NextBoxCloser gone; }
    NextBoxCloser closer;
    QCOMPARE(Application()->MessageBox("text", "Caption", 0x40), 1);
    QVERIFY(closer.box().read);
    QCOMPARE(closer.box().text, "text");
  }

  void startupFailureEndsWithOne_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("head");  // After "Exception ".
    QTest::addColumn<QString>("tail");
    QTest::newRow("standard exception") << 0 << "std::runtime_error"
                                        << ".\r\ncannot build.\r\n";
    // A thrown value that is no std::exception still has its type named, but has no message, so
    // the tail's second line is empty.
    QTest::newRow("number") << 1 << "int"
                            << ".\r\n\r\n";
    QTest::newRow("other type") << 2 << "(anonymous namespace)::Unbuildable"
                                << ".\r\n\r\n";
  }
  void startupFailureEndsWithOne() {
    QFETCH(int, kind);
    QFETCH(QString, head);
    QFETCH(QString, tail);
    BoxRecorder recorder;
    // The factory's return type is spelled out because every path throws; deduced, it would be
    // void and would not fit WindowFactory.
    const int code = Application()->Run(
        [kind]() -> std::unique_ptr<QWidget> {
          if (kind == 0) throw std::runtime_error("cannot build");
          if (kind == 1) throw 42;
          throw Unbuildable{};
        },
        kSwShowDefault);
    QCOMPARE(code, 1);
    QCOMPARE(recorder.boxes.size(), size_t{1});
    QCOMPARE(recorder.boxes[0].caption, "Application Error");
    QCOMPARE(recorder.boxes[0].flags, 0x2010u);
    const QString text = recorder.boxes[0].text;
    // Only both ends are compared, as the part after "at " is not fixed here. Kind 0 must start
    // "Exception std::runtime_error in module application_test at " and end with "cannot build."
    // and a line break.
    QVERIFY2(text.startsWith("Exception " + head + " in module application_test at "),
             qPrintable(text));
    QVERIFY2(text.endsWith(tail), qPrintable(text));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  void closingTheMainWindowEndsWithZero() {
    // Queued before Run, which blocks until the window closes; the timer fires once the loop is
    // turning and ends it.
    QTimer::singleShot(0, [] {
      for (QWidget* window : QApplication::topLevelWidgets()) window->close();
    });
    const int code = Application()->Run(
        [] {
          auto window = std::make_unique<QWidget>();
          window->setWindowTitle("Main");
          return window;
        },
        kSwShowDefault);
    QCOMPARE(code, 0);
    // Run received ownership of the window from the factory and must have destroyed it by the time
    // it returns.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  void showCommandChoosesTheFirstState_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("state");
    QTest::newRow("default") << 10 << int(Qt::WindowNoState);
    QTest::newRow("normal") << 1 << int(Qt::WindowNoState);
    QTest::newRow("maximised") << 3 << int(Qt::WindowMaximized);
    QTest::newRow("minimised, not activated") << 7 << int(Qt::WindowMinimized);
  }
  void showCommandChoosesTheFirstState() {
    QFETCH(int, command);
    QFETCH(int, state);
    Qt::WindowStates seen;
    QTimer::singleShot(0, [&seen] {
      // Read while the loop runs, because the form no longer exists once Run has returned.
      seen = Form1->windowState();
      Form1->close();
    });
    QCOMPARE(Application()->Run([] { return std::make_unique<TForm1>(); }, command), 0);
    QCOMPARE(int(seen), state);
  }

  void closingTheRealWindowAsksNothing() {
    BoxRecorder recorder;
    QTimer::singleShot(0, [] {
      QVERIFY(Form1 != nullptr);
      auto* title = Form1->findChild<QWidget*>("Title");
      title->setFocus();
      // Typing gives the form content that has not been saved, the case in which a closing
      // question might be expected.
      QTest::keyClicks(title, "unsaved");
      Form1->close();
    });
    const int code = Application()->Run([] { return std::make_unique<TForm1>(); }, kSwShowDefault);
    QCOMPARE(code, 0);
    QVERIFY(recorder.boxes.empty());
    QCOMPARE(Form1, nullptr);
  }

  // Runs after every slot and every data row, so a leaked window is reported where it arose, not
  // in a later check of topLevelWidgets().
  void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }
};

// The toolkit's own options on the command line must change nothing.
int main(int argc, char** argv) {
  // Declared before the application and so destroyed after it, which keeps the argument array
  // valid for the application's whole life.
  std::vector<char*> with_options(argv, argv + argc);
  char reverse[] = "-reverse";
  char title_option[] = "-qwindowtitle";
  char title[] = "Other";
  char style_option[] = "-stylesheet";
  char style[] = "/nonexistent.qss";
  for (char* option : {reverse, title_option, title, style_option, style}) {
    with_options.push_back(option);
  }
  // Counted before the terminating null is added: with argc 1 the count is 6, while the vector
  // ends up holding 7 pointers.
  int count = static_cast<int>(with_options.size());
  with_options.push_back(nullptr);
  PassportApplication app(count, with_options.data());
  ApplicationTest test;
  // QtTest gets the original arguments, so its own options still work and it never meets the
  // toolkit options added above.
  return QTest::qExec(&test, argc, argv);
}
#include "application_test.moc"
