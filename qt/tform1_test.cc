// The main window driven through its real widgets, found by object name.
#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "passport/passport.h"
#include "qt/memo_edit.h"
#include "qt/test_support.h"
#include "qt/tform1.h"

namespace {

const char* const kTextControls[] = {
    "ID",         "Title",      "descr1",   "descr2",   "techno",  "pubaddress", "pubemail",
    "pubphone",   "indf",       "indi",     "indc",     "colname", "coldescr",   "c1f",
    "c2f",        "c3f",        "c4f",      "c5f",      "c6f",     "c1i",        "c2i",
    "c3i",        "c4i",        "c5i",      "c6i",      "c1c",     "c2c",        "c3c",
    "c4c",        "c5c",        "c6c",      "tchf",     "tchi",    "tcho",       "tchjob",
    "tchindex",   "tchaddress", "tchphone", "tchemail", "schname", "schdir",     "schindex",
    "schaddress", "schphone",   "schemail"};

}  // namespace

class TForm1Test : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<WindowDriver> window_;
  TForm1* form_ = nullptr;

  template <typename T = QWidget>
  T* Find(const char* name) {
    return window_->Find<T>(name);
  }
  QTabWidget* Pages() { return window_->Pages(); }
  QString FocusName() { return window_->FocusName(); }
  void ShowPage(int index) { window_->ShowPage(index); }
  void Click(const char* name) { window_->Click(name); }
  void Type(const char* name, const QString& text) { window_->Type(name, text); }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { window_->Press(key, modifiers); }
  void FillComplete() { window_->FillComplete(); }
  static passport::WorkPassport CompleteRecord() { return WindowDriver::CompleteRecord(); }
  static QByteArray FileOf(const passport::WorkPassport& p) { return WindowDriver::FileOf(p); }

  // The focus cycle as Tab (or Shift+Tab) walks it from the page control.
  QStringList Cycle(bool forward) {
    Pages()->tabBar()->setFocus();
    QStringList names{FocusName()};
    for (int i = 0; i < 60; ++i) {
      Press(forward ? Qt::Key_Tab : Qt::Key_Backtab);
      if (FocusName() == "PageControl1") break;
      names << FocusName();
    }
    return names;
  }

 private slots:
  void init() {
    window_ = std::make_unique<WindowDriver>();
    QVERIFY(window_->Active());
    form_ = &window_->form();
  }

  void cleanup() {
    window_.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QCOMPARE(Form1, nullptr);
  }

  void startState() {
    QCOMPARE(Form1, form_);
    QCOMPARE(form_->windowTitle(), QString("Электронный паспорт работы "));
    QCOMPARE(form_->pos(), QPoint(249, 15));
    QCOMPARE(form_->size(), QSize(713, 697));
    QCOMPARE(Pages()->currentIndex(), 0);
    QTRY_COMPARE(FocusName(), QString("PageControl1"));
    const QStringList tabs = {"Часть 1", "Часть 2", "Часть 3", "Часть 4"};
    for (int i = 0; i < 4; ++i) QCOMPARE(Pages()->tabText(i), tabs[i]);
    for (const char* name : kTextControls) {
      QWidget* control = Find(name);
      if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QVERIFY2(edit->text().isEmpty(), name);
      } else {
        QVERIFY2(qobject_cast<MemoEdit*>(control)->toPlainText().isEmpty(), name);
      }
      QVERIFY2(!control->accessibleName().isEmpty(), name);
    }
    for (QRadioButton* radio : form_->findChildren<QRadioButton*>()) QVERIFY(!radio->isChecked());
    QVERIFY(!Find<QCheckBox>("addsub")->isChecked());
    QVERIFY(!Find("Panel1")->isHidden());
    QVERIFY(!Find("Panel2")->isHidden());
    QVERIFY(Find("RadioGroup1")->isHidden());
    QVERIFY(Find("RadioGroup2")->isHidden());
    QCOMPARE(Find("Panel2")->geometry(), QRect(8, 144, 657, 353));
    QCOMPARE(Find<QLabel>("Image1")->pixmap().size(), QSize(714, 110));
    QCOMPARE(Find<QLabel>("Label2")->font().pixelSize(), 13);
    QVERIFY(Find<QLabel>("Label2")->font().bold());
    QCOMPARE(Find<QLabel>("Label9")->font().pixelSize(), 11);
    QCOMPARE(Find<QPushButton>("Button1")->text(),
             QString("Записать файл с электронным паспортом работы"));

    // A snapshot of the fresh window is the empty record.
    QCOMPARE(passport::TakeSnapshot(*form_) == passport::WorkPassport{}, true);
  }

  void tabCycles_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QStringList>("cycle");
    const QStringList tail = {"ID", "Button1"};
    const QStringList page1 = {"PageControl1", "Title",      "descr1",   "descr2",
                               "techno",       "pubaddress", "pubemail", "pubphone"};
    const QStringList members = {"c1f", "c1i", "c1c", "c3f", "c5f", "c3i", "c5i", "c3c", "c5c",
                                 "c2f", "c2i", "c2c", "c4f", "c4i", "c4c", "c6f", "c6i", "c6c"};
    QTest::newRow("page 1, no section") << 0 << "" << page1 + QStringList{"addsub"} + tail;
    QTest::newRow("page 1, section 5")
        << 0 << "rsub5" << page1 + QStringList{"rsub5", "addsub"} + tail;
    QTest::newRow("page 2, no kind")
        << 1 << ""
        << QStringList{"PageControl1", "indf", "indi", "indc", "colname", "coldescr"} + members +
               tail;
    QTest::newRow("page 2, individual")
        << 1 << "rind" << QStringList{"PageControl1", "rind", "indf", "indi", "indc"} + tail;
    QTest::newRow("page 2, collective")
        << 1 << "rcol"
        << QStringList{"PageControl1", "rcol", "colname", "coldescr"} + members + tail;
    QTest::newRow("page 3") << 2 << ""
                            << QStringList{"PageControl1", "tchindex", "tchf",     "tchi",  "tcho",
                                           "tchaddress",   "tchphone", "tchemail", "tchjob"} +
                                   tail;
    QTest::newRow("page 4") << 3 << ""
                            << QStringList{"PageControl1", "schname",  "schdir",  "schindex",
                                           "schaddress",   "schphone", "schemail"} +
                                   tail;
  }
  void tabCycles() {
    QFETCH(int, page);
    QFETCH(QString, select);
    QFETCH(QStringList, cycle);
    ShowPage(page);
    if (!select.isEmpty()) Click(select.toLatin1().constData());
    QCOMPARE(Cycle(true), cycle);
    QStringList backward = cycle.mid(1);
    std::reverse(backward.begin(), backward.end());
    backward.prepend("PageControl1");
    QCOMPARE(Cycle(false), backward);
  }

  void arrowKeys_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("start");  // Clicked first (so selected, if a radio button).
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");  // The radio button selected afterwards.
    QTest::newRow("down to the next section") << 0 << "rsub1" << int(Qt::Key_Down) << "rsub2"
                                              << "rsub2";
    QTest::newRow("right crosses columns in tab order")
        << 0 << "rsub3" << int(Qt::Key_Right) << "rsub4"
        << "rsub4";
    QTest::newRow("section 7 to the check box") << 0 << "rsub7" << int(Qt::Key_Down) << "addsub"
                                                << "rsub7";
    QTest::newRow("check box wraps to the title, past the hidden group")
        << 0 << "addsub" << int(Qt::Key_Right) << "Title"
        << "";
    QTest::newRow("up from section 1 to the phone") << 0 << "rsub1" << int(Qt::Key_Up) << "pubphone"
                                                    << "rsub1";
    QTest::newRow("individual to collective") << 1 << "rind" << int(Qt::Key_Down) << "rcol"
                                              << "rcol";
    QTest::newRow("collective back to individual") << 1 << "rcol" << int(Qt::Key_Left) << "rind"
                                                   << "rind";
    QTest::newRow("save button wraps to the page control")
        << 0 << "Button1" << int(Qt::Key_Right) << "PageControl1"
        << "";
    QTest::newRow("save button back to the identifier") << 0 << "Button1" << int(Qt::Key_Up) << "ID"
                                                        << "";
  }
  void arrowKeys() {
    QFETCH(int, page);
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    BoxRecorder recorder;
    ShowPage(page);
    const QByteArray name = start.toLatin1();
    if (start == "Button1" || start == "addsub") {
      Find(name.constData())->setFocus();
    } else {
      Click(name.constData());
    }
    QCOMPARE(FocusName(), start);
    Press(Qt::Key(key));
    QCOMPARE(FocusName(), focus);
    for (QRadioButton* radio : form_->findChildren<QRadioButton*>()) {
      QCOMPARE(radio->isChecked(), radio->objectName() == selected);
    }
    QVERIFY(!Find<QCheckBox>("addsub")->isChecked());
    QVERIFY(recorder.boxes.empty());
    if (selected == "rcol") {
      QVERIFY(Find("Panel1")->isHidden());
      QVERIFY(!Find("Panel2")->isHidden());
    }
  }

  void onlyTheFocusedSaveButtonSaves() {
    BoxRecorder recorder;
    Find("ID")->setFocus();
    Press(Qt::Key_Return);
    Press(Qt::Key_Enter);
    Press(Qt::Key_Escape);
    Type("descr1", "x");
    Press(Qt::Key_Return);
    QVERIFY(recorder.boxes.empty());
    Find("Button1")->setFocus();
    Press(Qt::Key_Return);
    QCOMPARE(recorder.boxes.size(), size_t{1});
    Press(Qt::Key_Space);
    QCOMPARE(recorder.boxes.size(), size_t{2});
    QCOMPARE(recorder.boxes[1].caption, QString("Ошибка: не заполнено одно из обязательных полей"));
    QCOMPARE(form_->ReadText("descr1"), std::string("x\r\n"));
  }

  void ctrlTabChangesPages() {
    Pages()->tabBar()->setFocus();
    for (int expected : {1, 2, 3, 0}) {
      Press(Qt::Key_Tab, Qt::ControlModifier);
      QCOMPARE(Pages()->currentIndex(), expected);
    }
    Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Pages()->currentIndex(), 3);
    ShowPage(0);
    Find("descr1")->setFocus();
    Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(Pages()->currentIndex(), 1);
    QCOMPARE(form_->ReadText("descr1"), std::string());
    // Outside the page control the pages stay.
    Find("ID")->setFocus();
    Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(Pages()->currentIndex(), 1);
  }

  void incompletePassportShowsTheRealErrorBox() {
    ScratchDir dir;
    Type("Title", "Часы");
    ReadBox box;
    CloseNextMessageBox(&box);
    Click("Button1");
    QVERIFY(box.read);
    QCOMPARE(box.title, QString("Ошибка: не заполнено одно из обязательных полей"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, 1);
    // Every message but the title's, each on a line of its own.
    QCOMPARE(box.text,
             QString("\nНе указан индентификатор работы"
                     "\nНе выбран ни один из разделов"
                     "\nНе заполнено поле <Краткое описание работы>"
                     "\nНе заполнено поле <Порядок знакомства с работой>"
                     "\nНе заполнено ни одно из полей раздела <Публичная контактная информация>"
                     "\nНе указан тип работы: индивидуальная или коллективная"
                     "\nНе указана фамилия педагога-руководителя"
                     "\nНе указано имя педагога-руководителя"
                     "\nНе указано отчество педагога-руководителя"
                     "\nНе указана должность педагога-руководителя"
                     "\nНе указан почтовый индекс педагога-руководителя"
                     "\nНе указан почтовый адрес педагога-руководителя"
                     "\nНе указано название образовательного учреждения"
                     "\nНе указаны фамилия, имя и отчество руководителя образовательного учреждения"
                     "\nНе указан почтовый индекс образовательного учреждения"
                     "\nНе указан почтовый адрес образовательного учреждения"));
    QVERIFY(QDir(dir.path()).isEmpty());
    QCOMPARE(Find<QLineEdit>("Title")->text(), QString("Часы"));
  }

  void completePassportIsSavedAsTyped() {
    ScratchDir dir;
    FillComplete();
    ReadBox box;
    CloseNextMessageBox(&box);
    Click("Button1");
    QVERIFY(box.read);
    QCOMPARE(box.title, QString("Результат сохранения электронного паспорта работы"));
    QCOMPARE(box.text, QString("Электронный паспорт работы сохранен в файле 550000.txt"));
    QCOMPARE(box.icon, QMessageBox::Information);
    const QByteArray file = dir.Read("550000.txt");
    QCOMPARE(file, FileOf(CompleteRecord()));
    QVERIFY(file.contains(W("Название работы:Солнечные часы\r\n")));
    QVERIFY(file.contains(W("Описание работы:ab\r\nc\r\nПорядок знакомства:")));
    QVERIFY(
        file.contains("\xD0\xE0\xE7\xE4\xE5\xEB\x33\x3A"
                      "TRUE\r\n"));
    // Saving changes nothing in the window.
    QCOMPARE(Find<QLineEdit>("indf")->text(), QString("Иванов"));
    QVERIFY(Find<QRadioButton>("rsub3")->isChecked());
  }

  void readOnlyFileShowsTheFailureBoxAndKeepsEverything() {
    ScratchDir dir;
    {
      QFile old(dir.path() + "/550000.txt");
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    QFile::setPermissions(dir.path() + "/550000.txt", QFile::ReadOwner | QFile::ReadGroup);
    FillComplete();
    ReadBox box;
    CloseNextMessageBox(&box);
    Click("Button1");
    QVERIFY(box.read);
    QCOMPARE(box.text, QString("File access denied."));
    QCOMPARE(box.title, Application()->Title());
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(dir.Read("550000.txt"), QByteArray("old"));
    QCOMPARE(passport::TakeSnapshot(*form_) == CompleteRecord(), true);

    // Once the file may be written, the next click saves.
    QFile::setPermissions(dir.path() + "/550000.txt", QFile::ReadOwner | QFile::WriteOwner);
    BoxRecorder recorder;
    Click("Button1");
    QCOMPARE(recorder.boxes.size(), size_t{1});
    QCOMPARE(recorder.boxes[0].flags, 0x40u);
    QCOMPARE(dir.Read("550000.txt"), FileOf(CompleteRecord()));
  }

  void authorPanelsSwitchWithoutClearing() {
    ScratchDir dir;
    ShowPage(1);
    Type("indf", "Иванов");
    Type("colname", "Звезда");
    Click("rcol");
    QVERIFY(Find("Panel1")->isHidden());
    QVERIFY(!Find("Panel2")->isHidden());
    QCOMPARE(Find("Panel2")->geometry(), QRect(8, 144, 657, 353));
    Click("rind");
    QVERIFY(!Find("Panel1")->isHidden());
    QVERIFY(Find("Panel2")->isHidden());
    Click("rind");  // Already selected: nothing changes.
    QVERIFY(Find<QRadioButton>("rind")->isChecked());
    QVERIFY(!Find("Panel1")->isHidden());
    Click("rcol");
    QCOMPARE(Find<QLineEdit>("indf")->text(), QString("Иванов"));
    QCOMPARE(Pages()->currentIndex(), 1);

    // The hidden individual panel still goes into the file.
    FillComplete();
    ShowPage(1);
    Click("rcol");
    BoxRecorder recorder;
    Click("Button1");
    QCOMPARE(recorder.boxes.size(), size_t{1});
    passport::WorkPassport expected = CompleteRecord();
    expected.rind = false;
    expected.rcol = true;
    expected.indf = W("ИвановИванов").toStdString();
    expected.colname = W("Звезда").toStdString();
    QCOMPARE(dir.Read("550000.txt"), FileOf(expected));
  }

  void sectionsExcludeEachOtherButNotTheCheckBox() {
    Click("rsub3");
    Click("addsub");
    Click("rsub5");
    QVERIFY(!Find<QRadioButton>("rsub3")->isChecked());
    QVERIFY(Find<QRadioButton>("rsub5")->isChecked());
    QVERIFY(Find<QCheckBox>("addsub")->isChecked());
    ShowPage(1);
    Click("rind");
    QVERIFY(Find<QRadioButton>("rsub5")->isChecked());
  }

  void refusedCharactersAndPastedLines_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("typed e acute") << "Title"
                                   << "caf\u00e9"
                                   << "" << QByteArray("caf");
    QTest::newRow("pasted CJK is refused whole") << "Title"
                                                 << "ab"
                                                 << "x\u4e2dy" << QByteArray("ab");
    QTest::newRow("paste keeps its first line")
        << "Title"
        << "ab"
        << "first\r\nsecond\nthird" << QByteArray("abfirst");
    QTest::newRow("no-break space and dashes are Windows-1251") << "techno"
                                                                << ""
                                                                << "a\u00a0\u2014b"
                                                                << QByteArray(
                                                                       "a\xA0\x97"
                                                                       "b");
    QTest::newRow("memo takes lines as CR LF")
        << "descr1"
        << ""
        << "one\r\ntwo\nthree" << QByteArray("one\r\ntwo\r\nthree");
    QTest::newRow("memo refuses emoji") << "descr2"
                                        << "ok"
                                        << "\U0001F600" << QByteArray("ok");
    QTest::newRow("memo keeps a no-break space") << "coldescr"
                                                 << "a"
                                                 << "\u00a0" << QByteArray("a\xA0");
  }
  void refusedCharactersAndPastedLines() {
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QByteArray, text);
    const QByteArray name = control.toLatin1();
    ShowPage(control == "coldescr" ? 1 : 0);
    Type(name.constData(), typed);
    if (!pasted.isEmpty()) window_->Paste(name.constData(), pasted);
    QCOMPARE(QByteArray::fromStdString(form_->ReadText(name.constData())), text);
  }

  void contentKeepsItsPlaceAndScrolls() {
    auto* scroll = Find<QScrollArea>("ScrollBox");
    form_->resize(1000, 900);
    QTRY_COMPARE(form_->size(), QSize(1000, 900));
    QCOMPARE(Find("ClientArea")->geometry(), QRect(0, 0, 713, 697));
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    form_->resize(500, 400);
    QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
    QVERIFY(scroll->verticalScrollBar()->isVisible());
    QCOMPARE(Find("ClientArea")->size(), QSize(713, 697));
  }
};

PASSPORT_TEST_MAIN(TForm1Test)
#include "tform1_test.moc"
