// The main window driven through its real widgets, found by object name.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "passport/complete_example.h"
#include "passport/passport.h"
#include "qt/edit_box.h"
#include "qt/memo_edit.h"
#include "qt/test_support.h"
#include "qt/tform1.h"
#include "window/window_cases.h"
#include "window/window_rules.h"

namespace {

// The names of the record's texts, each the name of its box or memo.
std::vector<std::string> TextControls() {
  std::vector<std::string> names;
  for (const passport::FieldInfo& field : passport::kFields) {
    // Flags are checked states, so they are left out. A name that passes must belong to an EditBox
    // or a MemoEdit: startState() casts whatever is not an EditBox to MemoEdit and uses the result
    // without a null check.
    if (field.kind != passport::FieldKind::kFlag) names.emplace_back(field.name);
  }
  return names;
}

// The length is passed explicitly, so the view needs no terminating NUL. An empty view gives an
// empty string, which the tests below read as "nothing to select" or "nothing selected".
QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Qt Test calls init() and cleanup() around each row of each test, so every row starts from a
// freshly built window and cannot see what an earlier row typed. A _data slot runs before init(),
// when no window exists, so it may only fill the table and must not touch window_ or form_.
class TForm1Test : public QObject {
  Q_OBJECT

 private:
  // Owns the window under test. form_ only borrows from it and dangles once the driver is reset,
  // so whoever replaces window_ must fetch form_ again, as init() and labelsHaveTheirWidths() do.
  std::unique_ptr<WindowDriver> window_;
  TForm1* form_ = nullptr;

  // This and the helpers below forward to the current driver at the time of the call, so they keep
  // working after a test has replaced window_, but they need one to exist.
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
    // Starting from the row of tabs makes the result independent of where the focus was, so a test
    // can walk forward and then backward without resetting anything in between.
    Pages()->tabBar()->setFocus();
    QStringList names{FocusName()};
    // The bound ends the walk if the focus never comes back to the page control. In that case the
    // list holds 61 names and fails the comparison instead of hanging. A cycle that closes lists
    // its start once: PageControl1, a, b and back again gives three names.
    for (int i = 0; i < 60; ++i) {
      // Qt reports Shift+Tab as a key of its own, Key_Backtab, rather than as Tab with a modifier.
      Press(forward ? Qt::Key_Tab : Qt::Key_Backtab);
      if (FocusName() == "PageControl1") break;
      names << FocusName();
    }
    return names;
  }

 private slots:
  void init() {
    window_ = std::make_unique<WindowDriver>();
    // Qt gives the keyboard focus to widgets of the active window only. Nearly every test sends
    // keys or asks for the focused control, so an inactive window has to stop the test here rather
    // than show up later as a wrong focus name.
    QVERIFY(window_->Active());
    form_ = &window_->form();
  }

  void cleanup() {
    window_.reset();
    // Checked after the driver is gone: a message box or menu that a test left open is a top-level
    // widget and would fail here, in the test that caused it, instead of disturbing the next one.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QCOMPARE(Form1, nullptr);
  }

  void startState() {
    QCOMPARE(Form1, form_);
    QCOMPARE(form_->windowTitle(), QString("Электронный паспорт работы "));
    QCOMPARE(form_->pos(), QPoint(249, 15));
    // The offscreen platform reports a frame of its own, as a window manager
    // would.
    QTRY_COMPARE(form_->frameGeometry().size(), QSize(721, 734));
    QCOMPARE(Find("ClientArea")->geometry(), QRect(0, 0, 713, 697));
    QCOMPARE(Pages()->currentIndex(), 0);
    // Focus can arrive with an activation event after the window is shown, so this polls until it
    // does or the time runs out.
    QTRY_COMPARE(FocusName(), QString("PageControl1"));
    const QStringList tabs = {"Часть 1", "Часть 2", "Часть 3", "Часть 4"};
    for (int i = 0; i < 4; ++i) QCOMPARE(Pages()->tabText(i), tabs[i]);
    for (const std::string& box : TextControls()) {
      const char* name = box.c_str();
      // The lookup is by QWidget because the record's names cover two kinds of control. The cast
      // below tells them apart, and both kinds have to be empty.
      QWidget* control = Find(name);
      if (auto* edit = qobject_cast<EditBox*>(control)) {
        QVERIFY2(edit->text().isEmpty(), name);
      } else {
        QVERIFY2(qobject_cast<MemoEdit*>(control)->toPlainText().isEmpty(), name);
      }
      // Assistive tools announce a control by its accessible name, and an edit control has no
      // caption of its own to fall back on.
      QVERIFY2(!control->accessibleName().isEmpty(), name);
    }
    for (QRadioButton* radio : form_->findChildren<QRadioButton*>()) QVERIFY(!radio->isChecked());
    QVERIFY(!Find<QCheckBox>("addsub")->isChecked());
    // With neither author kind selected both panels show. isHidden() is used because the panels
    // stand on the second page: while the first page is current isVisible() is false for them
    // whatever their own state, whereas isHidden() reports only an explicit hide.
    QVERIFY(!Find("Panel1")->isHidden());
    QVERIFY(!Find("Panel2")->isHidden());
    QVERIFY(Find("RadioGroup1")->isHidden());
    QVERIFY(Find("RadioGroup2")->isHidden());
    QCOMPARE(Find("Panel2")->geometry(), QRect(8, 144, 657, 353));
    QCOMPARE(Find<QLabel>("Image1")->pixmap().size(), QSize(714, 110));
    // The banner shows the bitmap supplied with the window, pixel for pixel.
    const QImage banner(PASSPORT_RESOURCES_DIR "/banner.bmp");
    QVERIFY(!banner.isNull());
    // Images in different pixel formats compare unequal even if they look the same, so both sides
    // are brought to one format first.
    QCOMPARE(Find<QLabel>("Image1")->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             banner.convertToFormat(QImage::Format_RGB32));
    // So does the window's icon, its transparency included.
    const QImage icon(PASSPORT_RESOURCES_DIR "/icon.png");
    QVERIFY(!icon.isNull());
    // Exactly one size may be available. It equals the size of the file's image, so the pixmap
    // taken next is not a scaled copy. The expected image passes through QPixmap as well, which
    // puts both sides through the same conversion.
    QCOMPARE(form_->windowIcon().availableSizes(), QList<QSize>{icon.size()});
    QCOMPARE(form_->windowIcon().pixmap(icon.size()).toImage(), QPixmap::fromImage(icon).toImage());
    QCOMPARE(Find<QLabel>("Label2")->font().pixelSize(), 13);
    QVERIFY(Find<QLabel>("Label2")->font().bold());
    QCOMPARE(Find<QLabel>("Label9")->font().pixelSize(), 11);
    QCOMPARE(Find<QPushButton>("Button1")->text(),
             QString("Записать файл с электронным паспортом работы"));

    // A snapshot of the fresh window is the empty record.
    QCOMPARE(passport::TakeSnapshot(*form_), passport::WorkPassport{});
  }

  // The cycles both windows are held to.
  void tabCycles_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QStringList>("cycle");
    // The expected cycles come from a table shared with other code, so a change of tab order is
    // made there and not in this test. Each list begins with the page control, as Cycle() returns
    // it.
    for (const window_cases::TabCycle& c : window_cases::TabCycles()) {
      QStringList cycle;
      for (std::string_view name : c.cycle) cycle << Latin1(name);
      QTest::newRow(c.what) << c.page << Latin1(c.select) << cycle;
    }
  }
  void tabCycles() {
    QFETCH(int, page);
    QFETCH(QString, select);
    QFETCH(QStringList, cycle);
    ShowPage(page);
    if (!select.isEmpty()) Click(select.toLatin1().constData());
    QCOMPARE(Cycle(true), cycle);
    // The backward walk starts at the same control and meets the rest in reverse: PageControl1, a,
    // b forward must be PageControl1, b, a backward. The first name is therefore taken off before
    // reversing and put back in front.
    QStringList backward = cycle.mid(1);
    std::reverse(backward.begin(), backward.end());
    backward.prepend("PageControl1");
    QCOMPARE(Cycle(false), backward);
    // Passing over a button selects nothing.
    for (QRadioButton* radio : form_->findChildren<QRadioButton*>()) {
      // Comparing the two conditions checks both directions at once: the selected button must be
      // checked and all others must not. With an empty select no named button matches, so none may
      // be checked.
      QCOMPARE(radio->isChecked(), radio->objectName() == select);
    }
  }

  // Arrows in a box move its caret only: they neither switch the author kind
  // nor move the focus, and the window, smaller than its content, does not
  // scroll.
  void arrowsStayInTheBox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("kind");
    const char* const individual[] = {"indf", "indi", "indc"};
    const char* const collective[] = {"colname", "c1f", "c1i", "c1c", "c2f", "c2i", "c2c",
                                      "c3f",     "c3i", "c3c", "c4f", "c4i", "c4c", "c5f",
                                      "c5i",     "c5c", "c6f", "c6i", "c6c"};
    const struct {
      int key;
      const char* name;
    } keys[] = {{Qt::Key_Up, "up"}, {Qt::Key_Down, "down"}};
    for (const auto& key : keys) {
      // Only boxes that can take the focus get a row. Without a kind both panels show and all 22
      // boxes are tried; with rind the 3 individual ones, with rcol the 19 collective ones. With
      // the memo row that is 45 rows for each key, 90 for both, and the five below make 95.
      for (const char* kind : {"", "rind", "rcol"}) {
        const char* kind_name = *kind == '\0' ? "no kind" : kind;
        if (std::string_view(kind) != "rcol") {
          for (const char* box : individual) {
            QTest::addRow("%s, %s, %s", box, key.name, kind_name) << box << key.key << kind;
          }
        }
        if (std::string_view(kind) != "rind") {
          for (const char* box : collective) {
            QTest::addRow("%s, %s, %s", box, key.name, kind_name) << box << key.key << kind;
          }
        }
      }
      QTest::addRow("memo at its first line, %s", key.name) << "coldescr" << key.key << "";
    }
    // The boxes are empty, so the caret is at the start and the end at once and the arrow has
    // nowhere to go. Qt passes a key that a widget ignores on to its parents, where the scroll
    // area would act on it. The casts are needed because Qt Test checks each value's type against
    // its column, and a bare Qt::Key is not an int.
    QTest::newRow("left at the start") << "indf" << int(Qt::Key_Left) << "rind";
    QTest::newRow("right at the end") << "colname" << int(Qt::Key_Right) << "rcol";
    QTest::newRow("identifier, down") << "ID" << int(Qt::Key_Down) << "";
    QTest::newRow("page 1 box, up") << "pubphone" << int(Qt::Key_Up) << "";
    QTest::newRow("row of tabs, down") << "PageControl1" << int(Qt::Key_Down) << "";
  }
  void arrowsStayInTheBox() {
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(QString, kind);
    // The author boxes and the collective's memo need the second page. The identifier and the row
    // of tabs can be focused on either page, so they run there too.
    ShowPage(box == "pubphone" ? 0 : 1);
    if (!kind.isEmpty()) Click(kind.toLatin1().constData());
    auto* scroll = Find<QScrollArea>("ScrollBox");
    // At 400 by 300 the window is smaller than its content of 713 by 697, so both scroll bars get
    // a range. The layout may follow in later events, hence the polling for the bar.
    form_->resize(400, 300);
    QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
    // Both bars are moved off zero because at the very top or left an Up or Left that wrongly
    // scrolled would change nothing and go unnoticed. The ranges are at least 397 and 313, so 150
    // leaves room on either side.
    scroll->verticalScrollBar()->setValue(150);
    scroll->horizontalScrollBar()->setValue(150);
    Find(box.toLatin1().constData())->setFocus();
    QCOMPARE(FocusName(), box);
    // The focused box is scrolled into view; from there no arrow scrolls.
    const int vertical = scroll->verticalScrollBar()->value();
    const int horizontal = scroll->horizontalScrollBar()->value();
    const int page = Pages()->currentIndex();
    const bool panel1 = Find("Panel1")->isVisible();
    const bool panel2 = Find("Panel2")->isVisible();
    Press(Qt::Key(key));
    QCOMPARE(FocusName(), box);
    for (QRadioButton* radio : form_->findChildren<QRadioButton*>()) {
      QCOMPARE(radio->isChecked(), radio->objectName() == kind);
    }
    QCOMPARE(Find("Panel1")->isVisible(), panel1);
    QCOMPARE(Find("Panel2")->isVisible(), panel2);
    QCOMPARE(scroll->verticalScrollBar()->value(), vertical);
    QCOMPARE(scroll->horizontalScrollBar()->value(), horizontal);
    QCOMPARE(Pages()->currentIndex(), page);
  }

  // Tab reaches the first button of a group that has none selected without
  // selecting it; Space or an arrow then selects as on any button.
  void undecidedGroupByKeyboard_data() {
    QTest::addColumn<int>("page");
    // The count is part of what is tested: the test presses Tab exactly this many times and then
    // requires the focus to be on the group's first button.
    QTest::addColumn<int>("tabs");  // From the page control to the group.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("focus");
    QTest::newRow("space on section 1") << 0 << 8 << int(Qt::Key_Space) << "rsub1"
                                        << "rsub1";
    QTest::newRow("down from section 1") << 0 << 8 << int(Qt::Key_Down) << "rsub2"
                                         << "rsub2";
    // Up on the first button goes backward out of the group instead of wrapping to its last
    // button. It lands on a box, so nothing becomes selected and the expected name is empty.
    QTest::newRow("up from section 1 leaves the group") << 0 << 8 << int(Qt::Key_Up) << ""
                                                        << "pubphone";
    QTest::newRow("space on individual") << 1 << 1 << int(Qt::Key_Space) << "rind"
                                         << "rind";
    QTest::newRow("right from individual") << 1 << 1 << int(Qt::Key_Right) << "rcol"
                                           << "rcol";
  }
  void undecidedGroupByKeyboard() {
    QFETCH(int, page);
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(QString, selected);
    QFETCH(QString, focus);
    ShowPage(page);
    Pages()->tabBar()->setFocus();
    for (int i = 0; i < tabs; ++i) Press(Qt::Key_Tab);
    // Reaching the button must not select it, so the state is checked here, before the key under
    // test is pressed. Otherwise a selection made by Tab could pass for one made by Space.
    QCOMPARE(FocusName(), page == 0 ? QString("rsub1") : QString("rind"));
    for (QRadioButton* radio : form_->findChildren<QRadioButton*>()) QVERIFY(!radio->isChecked());
    Press(Qt::Key(key));
    QCOMPARE(FocusName(), focus);
    for (QRadioButton* radio : form_->findChildren<QRadioButton*>()) {
      QCOMPARE(radio->isChecked(), radio->objectName() == selected);
    }
    if (selected == "rind") {
      QVERIFY(Find("Panel2")->isHidden());
    } else if (selected == "rcol") {
      QVERIFY(Find("Panel1")->isHidden());
    }
    // Once one is selected, it alone is the group's tab stop.
    if (!selected.isEmpty()) {
      // If Down moved the selection from rsub1 to rsub2, the walk must contain rsub2 and must not
      // contain rsub1. If Space selected rsub1 itself, the second half of the condition is true
      // and rsub1 may stay in the walk.
      QStringList stops = Cycle(true);
      QVERIFY2(stops.contains(selected), qPrintable(stops.join(' ')));
      QVERIFY(!stops.contains(page == 0 ? "rsub1" : "rind") ||
              selected == (page == 0 ? "rsub1" : "rind"));
    }
  }

  // A whole passport, page 2 included, filled in and saved with keys alone.
  // The whole example typed by the keyboard alone: from the page control,
  // Tab through each page's stops to the identifier, typing the example's
  // text into each box it fills and nothing into the rest, Down to the
  // example's button of a group and Space on it; Right on the row of tabs
  // turns to the next page.
  void passportByKeyboardAlone() {
    ScratchDir dir;
    BoxRecorder recorder;
    // Each character is sent as the text of a key event without a key code, because the example
    // holds Cyrillic letters that have no simple key mapping. The focused widget is looked up once
    // per line, so typing must not move the focus.
    const auto type = [](const QString& text) {
      QWidget* focus = QApplication::focusWidget();
      for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    };
    // Returns a pointer into the static example table, or null when the example leaves that
    // control alone. The walk uses null to decide that a stop is passed over.
    const auto example = [](const QString& name) -> const passport::ExampleValue* {
      for (const passport::ExampleValue& value : passport::kCompleteExample) {
        if (name == QLatin1String(value.field)) return &value;
      }
      return nullptr;
    };
    const auto type_example = [&](const passport::ExampleValue& value) {
      const QStringList lines = QString::fromUtf8(value.utf8).split('\n');
      // Return is pressed between lines, not after the last, so no trailing line break is added. A
      // value "ab\nc" is typed as ab, Return, c, and the memo gives it back as "ab\r\nc".
      for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) Press(Qt::Key_Return);
        type(lines[i]);
      }
    };
    QTRY_COMPARE(FocusName(), QString("PageControl1"));
    for (int page = 0; page < Pages()->count(); ++page) {
      // Right turns the page only while the row of tabs has the focus. The previous round ends by
      // checking exactly that, and the first round starts on page 0 without a turn.
      if (page > 0) Press(Qt::Key_Right);
      QCOMPARE(Pages()->currentIndex(), page);
      // The walk ends at the identifier, which follows the stops of each page. The limit of 60
      // turns a tab order that misses it into a failure instead of an endless loop.
      for (int stops = 0;; ++stops) {
        QVERIFY2(stops < 60, "Tab does not come to the identifier");
        Press(Qt::Key_Tab);
        const QString name = FocusName();
        if (name == "ID") break;
        QWidget* focus = QApplication::focusWidget();
        if (qobject_cast<QRadioButton*>(focus) != nullptr) {
          const auto* chosen = static_cast<const passport::ExampleValue*>(nullptr);
          // Looks among the buttons of the focused one's container for the one the example
          // selects. findChildren() also descends into nested containers, so the parent is
          // compared to keep buttons of another group out.
          for (QRadioButton* radio : focus->parentWidget()->findChildren<QRadioButton*>()) {
            const passport::ExampleValue* value = example(radio->objectName());
            if (value != nullptr && radio->parentWidget() == focus->parentWidget()) chosen = value;
          }
          if (chosen == nullptr) continue;
          // Down moves the focus and selects as it goes: for rsub3 it takes two presses, rsub1 to
          // rsub2 to rsub3. When the wanted button is already focused the loop does not run at
          // all. The limit stops it if the button cannot be reached.
          for (int i = 0; i < 10 && FocusName() != QLatin1String(chosen->field); ++i) {
            Press(Qt::Key_Down);
          }
          QCOMPARE(FocusName(), QString(chosen->field));
          // Needed when the wanted button is the first of its group: Tab focuses it without
          // selecting it and no Down was pressed. On a button that Down has already selected,
          // Space changes nothing.
          Press(Qt::Key_Space);
          continue;
        }
        const passport::ExampleValue* value = example(name);
        if (value == nullptr) continue;
        // A value without text stands for a control to be switched on. Radio buttons were dealt
        // with above, so what comes here is switched by a single Space.
        if (value->utf8 == nullptr) {
          Press(Qt::Key_Space);
        } else {
          type_example(*value);
        }
      }
      // Every page's walk arrives at the identifier, but it is the same box each time, so it is
      // typed in the first round only. The result is used unchecked: the example must contain an
      // entry for ID.
      if (page == 0) type_example(*example("ID"));
      Press(Qt::Key_Tab);
      QCOMPARE(FocusName(), QString("Button1"));
      // After the last page the focus is left on the save button, so that the Space after the loop
      // presses it. After the other pages it goes on to the row of tabs, where the next round
      // expects it.
      if (page + 1 < Pages()->count()) {
        Press(Qt::Key_Tab);
        QCOMPARE(FocusName(), QString("PageControl1"));
      }
    }
    Press(Qt::Key_Space);
    QCOMPARE(recorder.boxes.size(), size_t{1});
    QCOMPARE(recorder.boxes[0].text,
             QString("Электронный паспорт работы сохранен в файле 550000.txt"));
    // The whole file is compared byte for byte, so a text typed into the wrong box, a missed
    // button or an extra line break fails even though the save itself succeeded.
    QCOMPARE(dir.Read("550000.txt"), FileOf(CompleteRecord()));
  }

  // The arrow keys as both windows answer them: on a radio button, the
  // check box or the save button they move through the container's order,
  // selecting a radio button they come to; boxes keep them.
  void arrowKeys_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("selected");
    // Indexed by the numeric value of the case's key, so the order here must be the order of that
    // enumeration's members. The same holds for the array in pageTurns_data().
    const int keys[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};
    for (const window_cases::ArrowCase& c : window_cases::ArrowCases()) {
      QTest::newRow(c.what) << c.page << Latin1(c.select) << Latin1(c.from)
                            << keys[static_cast<int>(c.key)] << Latin1(c.to) << Latin1(c.selected);
    }
  }
  void arrowKeys() {
    QFETCH(int, page);
    QFETCH(QString, select);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    QFETCH(QString, selected);
    BoxRecorder recorder;
    ShowPage(page);
    if (!select.isEmpty()) Click(select.toLatin1().constData());
    Find(from.toLatin1().constData())->setFocus();
    QCOMPARE(FocusName(), from);
    Press(Qt::Key(key));
    QCOMPARE(FocusName(), to);
    for (QRadioButton* radio : form_->findChildren<QRadioButton*>()) {
      QCOMPARE(radio->isChecked(), radio->objectName() == selected);
    }
    // Arrows may bring the focus to the check box or to the save button. Unlike a radio button,
    // neither may react to that: the check box stays clear and no save is attempted, so no box
    // appears.
    QVERIFY(!Find<QCheckBox>("addsub")->isChecked());
    QVERIFY(recorder.boxes.empty());
    // The author kind an arrow selects shows its panel.
    if (selected == "rcol" || selected == "rind") {
      QCOMPARE(Find("Panel1")->isHidden(), selected == "rcol");
      QCOMPARE(Find("Panel2")->isHidden(), selected == "rind");
    }
  }

  void onlyTheFocusedSaveButtonSaves() {
    BoxRecorder recorder;
    Find("ID")->setFocus();
    Press(Qt::Key_Return);
    Press(Qt::Key_Enter);
    Press(Qt::Key_Escape);
    // The memo is the counterpart to the single-line box above: it consumes Return as a line
    // break. The text read at the end, "x\r\n", proves that the key went into the memo and did not
    // reach the save button.
    Type("descr1", "x");
    Press(Qt::Key_Return);
    QVERIFY(recorder.boxes.empty());
    Find("Button1")->setFocus();
    Press(Qt::Key_Return);
    QCOMPARE(recorder.boxes.size(), size_t{1});
    Press(Qt::Key_Space);
    QCOMPARE(recorder.boxes.size(), size_t{2});
    // Nearly all fields are empty, so each press ends in the error box. That is enough to count
    // the presses without writing a file.
    QCOMPARE(recorder.boxes[1].caption, QString("Ошибка: не заполнено одно из обязательных полей"));
    QCOMPARE(form_->ReadText("descr1"), std::string("x\r\n"));
  }

  // Every label sized to its caption comes out at the width that the window
  // was drawn with, within a few pixels, and one text line high.
  //
  // A desktop theme's fonts (simulated here by what a platform theme sets:
  // the application's font and the fonts of classes of controls, before the
  // window is built or while it shows) change none of them.
  void labelsHaveTheirWidths_data() {
    QTest::addColumn<QString>("theme");
    QTest::newRow("no theme") << "";
    QTest::newRow("theme's font") << "application";
    QTest::newRow("theme's fonts of controls") << "classes";
    QTest::newRow("theme's font changed while the window shows") << "later";
  }
  void labelsHaveTheirWidths() {
    QFETCH(QString, theme);
    const QFont own = QApplication::font();
    const QFont themes("DejaVu Sans", 10);
    const auto use_theme = [&] {
      QApplication::setFont(themes);
      if (theme == "classes") {
        for (const char* kind : {"QLabel", "QPushButton", "QRadioButton", "QCheckBox", "QTabBar",
                                 "QLineEdit", "QPlainTextEdit", "QWidget"}) {
          QApplication::setFont(themes, kind);
        }
      }
    };
    // Setting the font without naming a class also overrides the fonts set for single classes, so
    // one call undoes all of use_theme(). A guard is used because a failed check returns from the
    // test early, and the theme's fonts would then leak into the tests that follow.
    const auto restore = qScopeGuard([&] { QApplication::setFont(own); });
    if (theme == "application" || theme == "classes") {
      // The old window goes first, so that two never exist at once and Form1 stays unambiguous.
      // The fonts are set while there is no window, which makes the new one meet them during its
      // construction. form_ dangles until it is fetched again below.
      window_.reset();
      use_theme();
      window_ = std::make_unique<WindowDriver>();
      QVERIFY(window_->Active());
      form_ = &window_->form();
    }
    const struct {
      const char* name;
      int width, height;
    } labels[] = {
        {"Label2", 182, 16},  {"Label3", 229, 16},  {"Label4", 132, 13},  {"Label6", 183, 13},
        {"Label7", 216, 13},  {"Label1", 420, 13},  {"Label8", 240, 13},  {"Label9", 86, 13},
        {"Label10", 31, 13},  {"Label11", 203, 13}, {"Label5", 328, 13},  {"Label12", 321, 16},
        {"Label13", 290, 13}, {"Label14", 314, 13}, {"Label16", 52, 13},  {"Label17", 25, 13},
        {"Label18", 34, 13},  {"Label15", 239, 13}, {"Label19", 112, 13}, {"Label20", 155, 13},
        {"Label21", 98, 13},  {"Label22", 52, 13},  {"Label24", 34, 13},  {"Label25", 52, 13},
        {"Label26", 52, 13},  {"Label27", 25, 13},  {"Label28", 25, 13},  {"Label29", 34, 13},
        {"Label30", 34, 13},  {"Label31", 52, 13},  {"Label23", 25, 13},  {"Label32", 25, 13},
        {"Label33", 34, 13},  {"Label34", 52, 13},  {"Label35", 25, 13},  {"Label36", 34, 13},
        {"Label37", 52, 13},  {"Label38", 25, 13},  {"Label39", 34, 13},  {"Label41", 364, 16},
        {"Label40", 52, 13},  {"Label42", 25, 13},  {"Label43", 50, 13},  {"Label44", 92, 13},
        {"Label45", 86, 13},  {"Label46", 160, 13}, {"Label47", 31, 13},  {"Label55", 61, 13},
        {"Label48", 502, 16}, {"Label49", 231, 13}, {"Label50", 240, 13}, {"Label51", 92, 13},
        {"Label52", 86, 13},  {"Label53", 98, 13},  {"Label54", 31, 13},
    };
    QCOMPARE(std::size(labels), size_t{55});
    // Qt finishes a widget's style and font when it is first shown, so the remaining pages are
    // visited once before anything on them is measured. In the "later" case the theme comes after
    // this, when all pages have already been shown.
    for (int page = 1; page < 4; ++page) ShowPage(page);
    if (theme == "later") {
      use_theme();
      // Delivers the font change events to the widgets. Without it the labels could be measured
      // before they have had a chance to take the theme's font.
      QCoreApplication::processEvents();
    }
    for (const auto& label : labels) {
      auto* shown = Find<QLabel>(label.name);
      shown->adjustSize();  // As it would be fitted anew.
      const QSize size = shown->size();
      // Three percent of the drawn width in whole pixels, but at least 4: a label of 31 pixels may
      // be off by 4, one of 420 by 12 and one of 502 by 15.
      const int tolerance = std::max(4, label.width * 3 / 100);
      QVERIFY2(std::abs(size.width() - label.width) <= tolerance,
               qPrintable(QString("%1: %2 pixels wide, drawn %3")
                              .arg(label.name)
                              .arg(size.width())
                              .arg(label.width)));
      // The stand-in's 13-pixel line is one pixel lower than MS Sans Serif's.
      QVERIFY2(std::abs(size.height() - label.height) <= 1, label.name);
      // QFontInfo tells which font is really in use, not which was requested, so a missing font
      // that Qt silently replaced fails here.
      QCOMPARE(QFontInfo(shown->font()).family(), QString("Liberation Sans"));
    }
    QCOMPARE(QFontInfo(Find<QPushButton>("Button1")->font()).pixelSize(), 11);
    QCOMPARE(QFontInfo(Find<EditBox>("Title")->font()).family(), QString("Liberation Sans"));
    QCOMPARE(QFontInfo(Pages()->tabBar()->font()).pixelSize(), 11);
  }

  void toolkitTextsAreRussian() {
    // The caller owns the menu that the box creates. It is released at the end of the test, before
    // cleanup() looks for top-level widgets that remain.
    std::unique_ptr<QMenu> menu(Find<EditBox>("Title")->createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions()) {
      // Qt appends the shortcut to the action's text after a tab, so "Copy\tCtrl+C" is cut to
      // "Copy". The shortcut's spelling is thus kept out of the comparison.
      if (!action->isSeparator()) texts << action->text().section('\t', 0, 0);
    }
    // Under the tests' English locale, too.
    QCOMPARE(texts, (QStringList{"&Отменить действие", "&Повторить действие", "&Вырезать",
                                 "&Копировать", "В&ставить", "Удалить", "Выделить всё"}));
  }

  // Every key that starts a new line in a memo gives CR LF in its text;
  // Shift+Enter puts Qt's line separator, not a paragraph end, into it.
  void memoLineBreaks_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The modifiers are sent as Qt would report them: Enter on the keypad carries KeypadModifier.
    // The values are cast to match the int columns.
    QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("shift+enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
  }
  void memoLineBreaks() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Type("descr2", "a");
    Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    Type("descr2", "b");
    QCOMPARE(QByteArray::fromStdString(form_->ReadText("descr2")), QByteArray("a\r\nb"));
  }

  // The keys that turn the pages, as both windows answer them. Every page
  // was visited before, with the focus left on another control of it: the
  // page control would take the focus back there, and the window must
  // send it to the page's first stop.
  void pageTurns_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("target");
    const int keys[] = {Qt::Key_Tab, Qt::Key_PageDown, Qt::Key_PageUp};
    for (const window_cases::PageTurn& c : window_cases::PageTurns()) {
      QTest::newRow(c.what) << c.page << Latin1(c.select) << Latin1(c.focus)
                            << keys[static_cast<int>(c.key)] << c.shift << c.to << Latin1(c.target);
    }
  }
  void pageTurns() {
    QFETCH(int, page);
    QFETCH(QString, select);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(int, to);
    QFETCH(QString, target);
    // One control for each page, by page index, none of them the place where a page turn should
    // land. If the page control restored its remembered focus, one of these names would turn up
    // instead of the expected target.
    const char* const left_on[] = {"pubphone", "coldescr", "tchjob", "schemail"};
    for (int i = 0; i < 4; ++i) {
      ShowPage(i);
      Find(left_on[i])->setFocus();
      QCOMPARE(FocusName(), QString(left_on[i]));
    }
    if (!select.isEmpty()) {
      // A radio button can be clicked only while its page shows, and the case's own page may be
      // another one. The lookup result is dereferenced directly, so select must name a control
      // that exists.
      ShowPage(rules::PageOf(*form::Find(select.toStdString())));
      Click(select.toLatin1().constData());
    }
    ShowPage(page);
    Find(focus.toLatin1().constData())->setFocus();
    QCOMPARE(FocusName(), focus);
    // Ctrl+Shift+Tab arrives in Qt as Key_Backtab with Shift still among the modifiers, so the key
    // is replaced for Tab only. The page keys keep their code.
    Press(Qt::Key(shift && key == Qt::Key_Tab ? Qt::Key_Backtab : key),
          Qt::ControlModifier | (shift ? Qt::ShiftModifier : Qt::NoModifier));
    // A negative target page means that the key turns nothing, and an empty target control that
    // the focus stays where it was.
    QCOMPARE(Pages()->currentIndex(), to < 0 ? page : to);
    QCOMPARE(FocusName(), target.isEmpty() ? focus : target);
    // The key is not typed into the memo it came from.
    QCOMPARE(form_->ReadText("descr1"), std::string());
  }

  // Enter presses only the focused button; nothing else happens, on the
  // check box either.
  void enterAndEscape_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("presses");
    QTest::addColumn<bool>("passedOn");
    for (const window_cases::EnterCase& c : window_cases::EnterCases()) {
      // The format needs a NUL-terminated string, which a view does not promise, so a copy is
      // made. The temporary lives until the end of the whole statement, long enough for the row
      // name to be built.
      QTest::addRow("%s, %s", std::string(c.focus).c_str(), c.escape ? "Escape" : "Enter")
          << Latin1(c.focus) << c.escape << c.presses << c.passed_on;
    }
  }
  void enterAndEscape() {
    QFETCH(QString, focus);
    QFETCH(bool, escape);
    QFETCH(bool, presses);
    QFETCH(bool, passedOn);
    BoxRecorder recorder;
    Find(focus.toLatin1().constData())->setFocus();
    QCOMPARE(FocusName(), focus);
    Press(escape ? Qt::Key_Escape : Qt::Key_Return);
    QCOMPARE(recorder.boxes.size(), size_t{presses ? 1u : 0u});
    // When the key is passed on, the focused memo treats it as its own and starts a new line, read
    // back as CR LF. When it is not, the memo must remain empty.
    QCOMPARE(form_->ReadText("descr1"), std::string(passedOn ? "\r\n" : ""));
    QVERIFY(!Find<QCheckBox>("addsub")->isChecked());
    for (QRadioButton* radio : form_->findChildren<QRadioButton*>()) QVERIFY(!radio->isChecked());
    QCOMPARE(FocusName(), focus);
  }

  // A filled box entered by Tab or Shift+Tab offers its whole text to be
  // typed over; entered by a click it keeps its caret.
  void enteringAFilledBoxSelectsItsText_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("box");
    QTest::newRow("Tab") << "PageControl1" << true << "Title";
    QTest::newRow("Shift+Tab") << "descr1" << false << "Title";
    QTest::newRow("Shift+Tab onto the identifier") << "Button1" << false << "ID";
    QTest::newRow("Tab onto the identifier") << "addsub" << true << "ID";
  }
  void enteringAFilledBoxSelectsItsText() {
    QFETCH(QString, from);
    QFETCH(bool, forward);
    QFETCH(QString, box);
    Type(box.toLatin1().constData(), "Часы");
    auto* edit = Find<EditBox>(box.toLatin1().constData());
    // Puts the caret inside the text and drops any selection, so a selection found after Tab was
    // made by entering the box and is not a leftover.
    edit->setCursorPosition(1);
    Find(from.toLatin1().constData())->setFocus();
    QVERIFY(!edit->hasSelectedText());
    // One key press must be enough, so each row's starting control has to be the direct neighbour
    // of the box in that direction.
    Press(forward ? Qt::Key_Tab : Qt::Key_Backtab);
    QCOMPARE(FocusName(), box);
    QCOMPARE(edit->selectedText(), QString("Часы"));
    // The focus leaves the box first so that the click really enters it. If it were still focused,
    // this would test only a click inside a focused box.
    Find(from.toLatin1().constData())->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, edit->height() / 2));
    QCOMPARE(FocusName(), box);
    QVERIFY(!edit->hasSelectedText());
  }

  void incompletePassportShowsTheRealErrorBox() {
    ScratchDir dir;
    Type("Title", "Часы");
    // Must exist before the click: the click does not return until the message box has been
    // answered. The box's contents are copied into the referenced record meanwhile, and its read
    // flag is checked first so that a box that never came is not compared as an empty one.
    NextBoxCloser closer;
    const ReadBox& box = closer.box();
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
    // A refused save must not leave even an empty file behind, and it must keep what was typed.
    QVERIFY(QDir(dir.path()).isEmpty());
    QCOMPARE(Find<EditBox>("Title")->text(), QString("Часы"));
  }

  void completePassportIsSavedAsTyped() {
    ScratchDir dir;
    FillComplete();
    NextBoxCloser closer;
    const ReadBox& box = closer.box();
    Click("Button1");
    QVERIFY(box.read);
    QCOMPARE(box.title, QString("Результат сохранения электронного паспорта работы"));
    QCOMPARE(box.text, QString("Электронный паспорт работы сохранен в файле 550000.txt"));
    QCOMPARE(box.icon, QMessageBox::Information);
    const QByteArray file = dir.Read("550000.txt");
    QCOMPARE(file, FileOf(CompleteRecord()));
    QVERIFY(file.contains(W("Название работы:Солнечные часы\r\n")));
    // A line break inside a memo and the end of a field are both written as CR LF. The second line
    // of the description therefore stands in the file like a line of its own, with no escape or
    // indent.
    QVERIFY(file.contains(W("Описание работы:ab\r\nc\r\nПорядок знакомства:")));
    QVERIFY(
        file.contains("\xD0\xE0\xE7\xE4\xE5\xEB\x33\x3A"
                      "TRUE\r\n"));
    // Saving changes nothing in the window.
    QCOMPARE(Find<EditBox>("indf")->text(), QString("Иванов"));
    QVERIFY(Find<QRadioButton>("rsub3")->isChecked());
  }

  void readOnlyFileShowsTheFailureBoxAndKeepsEverything() {
    ScratchDir dir;
    {
      // The inner scope closes the file, which also writes out its buffered bytes, before the
      // permissions change and before the program tries to open it.
      QFile old(dir.path() + "/550000.txt");
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    // With the write permission gone the save cannot open the file. This needs a user to whom file
    // permissions apply; root could write regardless.
    QFile::setPermissions(dir.path() + "/550000.txt", QFile::ReadOwner | QFile::ReadGroup);
    FillComplete();
    NextBoxCloser closer;
    const ReadBox& box = closer.box();
    Click("Button1");
    QVERIFY(box.read);
    QCOMPARE(box.text, QString("File access denied."));
    QCOMPARE(box.title, Application()->Title());
    QCOMPARE(box.icon, QMessageBox::Critical);
    // Neither side may be damaged by the failed attempt: the old file is not truncated, and the
    // window still holds the complete record, so the user can simply try again.
    QCOMPARE(dir.Read("550000.txt"), QByteArray("old"));
    QCOMPARE(passport::TakeSnapshot(*form_), CompleteRecord());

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
    // Both texts can be typed because no kind is selected yet and both panels show. Later one of
    // them is always hidden, which is what makes it possible to see whether hiding loses text.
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
    QCOMPARE(Find<EditBox>("indf")->text(), QString("Иванов"));
    QCOMPARE(Pages()->currentIndex(), 1);

    // The hidden individual panel still goes into the file.
    FillComplete();
    // The example selects the individual kind, so the collective one is selected again on its
    // page. The individual box is then hidden at the moment of saving.
    ShowPage(1);
    Click("rcol");
    BoxRecorder recorder;
    Click("Button1");
    QCOMPARE(recorder.boxes.size(), size_t{1});
    passport::WorkPassport expected = CompleteRecord();
    expected.rind = false;
    expected.rcol = true;
    // The box already held this surname, and filling in the example typed it again behind the
    // first. The doubled text shows that switching the panels did not clear it. The example leaves
    // colname empty, so that box keeps what was typed at the start.
    expected.indf = W("ИвановИванов").toStdString();
    expected.colname = W("Звезда").toStdString();
    QCOMPARE(dir.Read("550000.txt"), FileOf(expected));
  }

  void sectionsExcludeEachOtherButNotTheCheckBox() {
    Click("rsub3");
    Click("addsub");
    // Buttons exclude each other within their own container only. rsub5 clears rsub3 but leaves
    // the check box alone, and choosing rind on the other page must not clear rsub5 either.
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
    // Windows-1251 has no such letter, so it is dropped rather than replaced by a question mark or
    // a plain e.
    QTest::newRow("typed e acute") << "Title"
                                   << "caf\u00e9"
                                   << "" << QByteArray("caf");
    QTest::newRow("pasted CJK is left out") << "Title"
                                            << "ab"
                                            << "x\u4e2dy" << QByteArray("abxy");
    // A single-line box puts one blank in place of each line end, and CR LF counts as one:
    // "first\r\nsecond\nthird" becomes "first second third", placed behind the typed "ab".
    QTest::newRow("pasted lines are joined")
        << "Title"
        << "ab"
        << "first\r\nsecond\nthird" << QByteArray("abfirst second third");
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
    // The length is given because building the string from the pointer alone would stop at the NUL
    // and leave just "x".
    const QString with_nul = QString::fromStdU16String(std::u16string(u"x\0y", 3));
    QTest::newRow("pasted NUL is left out") << "Title"
                                            << "ab" << with_nul << QByteArray("abxy");
    QTest::newRow("memo leaves out NUL") << "descr1"
                                         << "ab" << with_nul << QByteArray("abxy");
    QTest::newRow("a pasted tab is a blank, other control characters stay")
        << "pubaddress"
        << "" << QString("a\tb\x01\x1b") << QByteArray("a b\x01\x1b");
    QTest::newRow("memo keeps a tab") << "descr2"
                                      << "" << QString("a\tb") << QByteArray("a\tb");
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
    // An empty column means that the row tests typing only. Otherwise the paste comes after the
    // typed text, at the caret.
    if (!pasted.isEmpty()) window_->Paste(name.constData(), pasted);
    QCOMPARE(QByteArray::fromStdString(form_->ReadText(name.constData())), text);
  }

  // A word longer than a memo line is broken where the line ends; the text
  // keeps its bytes, with no line break put in.
  void longWordWrapsAtTheMemoEdge_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("page");
    QTest::newRow("memo 1.3") << "descr1" << 0;
    QTest::newRow("collective's memo") << "coldescr" << 1;
  }
  void longWordWrapsAtTheMemoEdge() {
    QFETCH(QString, control);
    QFETCH(int, page);
    QString word;
    // The 36 characters, 26 letters and 10 digits, are repeated to make a word of 3000. It holds
    // no blank or hyphen, so wrapping by words alone would find no place to break it and would run
    // past the memo's edge.
    for (int i = 0; i < 3000; ++i) word += QChar(u"абвгдежзийклмнопрстуфхцчшщ0123456789"[i % 36]);
    const QString text = "начало " + word + " конец";
    const QByteArray name = control.toLatin1();
    ShowPage(page);
    window_->Paste(name.constData(), text);
    QCOMPARE(QByteArray::fromStdString(form_->ReadText(name.constData())),
             W(text.toUtf8().constData()));

    auto* memo = Find<MemoEdit>(name.constData());
    // The pasted text has no line end, so it forms a single block, and the lines of that block's
    // layout are exactly the wrapped lines on the screen.
    const QTextLayout* layout = memo->document()->firstBlock().layout();
    QVERIFY(layout != nullptr);
    const int width = memo->viewport()->width();
    const int per_line = width / QFontMetrics(memo->font()).horizontalAdvance(u'ш') + 1;
    // The first word stays whole on its line, and the long one starts a line.
    QCOMPARE(layout->lineAt(0).textLength(), 7);
    // A lower bound with plenty of slack, since narrow letters fit more to a line than the wide
    // one measured. If per_line came to 61, for instance, 3000 / 244 gives 12 and at least 13
    // lines are required. The loop below checks the upper side: no line may be wider than the
    // memo.
    QVERIFY2(layout->lineCount() > word.size() / (4 * per_line),
             qPrintable(QString::number(layout->lineCount())));
    for (int i = 0; i < layout->lineCount(); ++i) {
      QVERIFY2(layout->lineAt(i).naturalTextWidth() <= width, qPrintable(QString::number(i)));
    }
    QVERIFY(!memo->horizontalScrollBar()->isVisible());
  }

  // A paste into a memo replaces its selection and is one undo step of its
  // own, whatever lines it brings.
  void memoPasteReplacesTheSelectionAndUndoesAtOnce_data() {
    QTest::addColumn<int>("back");      // Caret moves to the left after typing.
    QTest::addColumn<int>("selected");  // Characters then selected to the left.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("one line right after typing") << 0 << 0 << "cd" << QByteArray("abefcd");
    // From the end of "abef" two steps left put the caret behind "ab", and two more with Shift
    // select it. The paste replaces it, and all three kinds of line end, CR LF, LF and a lone CR,
    // become CR LF in front of the remaining "ef".
    QTest::newRow("lines over a selection")
        << 2 << 2 << "X\r\nY\nZ\rW" << QByteArray("X\r\nY\r\nZ\r\nWef");
  }
  void memoPasteReplacesTheSelectionAndUndoesAtOnce() {
    QFETCH(int, back);
    QFETCH(int, selected);
    QFETCH(QString, pasted);
    QFETCH(QByteArray, text);
    Type("descr1", "abef");
    for (int i = 0; i < back; ++i) Press(Qt::Key_Left);
    for (int i = 0; i < selected; ++i) Press(Qt::Key_Left, Qt::ShiftModifier);
    window_->Paste("descr1", pasted);
    QCOMPARE(QByteArray::fromStdString(form_->ReadText("descr1")), text);
    // A single undo has to restore the text exactly. Were the paste merged with the typing before
    // it, "abef" would vanish too; were it made of one step per line, part of it would remain.
    Press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(QByteArray::fromStdString(form_->ReadText("descr1")), QByteArray("abef"));
  }

  // Editing a single-line box that holds a long line changes only what the
  // keys change, at either end and inside.
  void editingALongLineKeepsTheTextExact_data() {
    QTest::addColumn<bool>("blanks");
    QTest::newRow("no blanks") << false;
    QTest::newRow("blanks") << true;
  }
  void editingALongLineKeepsTheTextExact() {
    QFETCH(bool, blanks);
    QString text;
    for (int i = 0; i < 50000; ++i) {
      // The pattern repeats every seven characters and mixes Cyrillic, Latin and digits. Only its
      // last place differs between the rows: a hyphen, or a blank at which a line could be broken.
      text += blanks && i % 7 == 6 ? QChar(u' ') : QChar(u"яZю9ёb-"[i % 7]);
    }
    window_->Paste("Title", text);
    QString expected = text;
    Press(Qt::Key_Home);
    Type("Title", "А");
    expected.prepend(u'А');
    Press(Qt::Key_End);
    Type("Title", "z");
    expected.append(u'z');
    Press(Qt::Key_Home);
    // Three steps from the start pass the added letter and the first two of the text, so Backspace
    // deletes the character at index 2, which is text.at(1). Undo puts that same character back at
    // the same place. This relies on Type() leaving the caret where the keys put it.
    for (int i = 0; i < 3; ++i) Press(Qt::Key_Right);
    Press(Qt::Key_Backspace);
    expected.remove(2, 1);
    QCOMPARE(QByteArray::fromStdString(form_->ReadText("Title")), W(expected.toUtf8().constData()));
    // Undo takes the deletion back; the whole text copies out unchanged.
    Press(Qt::Key_Z, Qt::ControlModifier);
    expected.insert(2, text.at(1));
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QCOMPARE(QByteArray::fromStdString(form_->ReadText("Title")), W(expected.toUtf8().constData()));
  }

  // Each label is as large as its caption, on whichever page it stands.
  void labelsFitTheirCaptions() {
    for (int page = 0; page < Pages()->count(); ++page) {
      // The labels are measured while their page shows, after Qt has given them their final font
      // and layout.
      ShowPage(page);
      for (QLabel* label : Pages()->widget(page)->findChildren<QLabel*>()) {
        QCOMPARE(label->size(), label->sizeHint());
      }
    }
    // Limited to direct children because the search would otherwise go down into the pages again,
    // whose labels were compared above. Image1 holds the banner picture and not a caption, so it
    // is left out.
    for (QLabel* label : Find("ClientArea")->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      if (label->objectName() != "Image1") QCOMPARE(label->size(), label->sizeHint());
    }
    // Rules out an empty success: labels without a caption or font would also have matching sizes.
    QVERIFY(Find<QLabel>("Label2")->width() > 100);
  }

  void contentKeepsItsPlaceAndScrolls() {
    auto* scroll = Find<QScrollArea>("ScrollBox");
    form_->resize(1000, 900);
    QTRY_COMPARE(form_->size(), QSize(1000, 900));
    // Extra room in the window is left unused: the content is neither stretched nor centred. After
    // the window shrinks only its size is compared, since scrolling may shift its position.
    QCOMPARE(Find("ClientArea")->geometry(), QRect(0, 0, 713, 697));
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    form_->resize(500, 400);
    QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
    QVERIFY(scroll->verticalScrollBar()->isVisible());
    QCOMPARE(Find("ClientArea")->size(), QSize(713, 697));
  }
};

// The class uses Q_OBJECT and is defined in this source file, so the moc output for it is included
// here as well, and only after the class it refers to.
PASSPORT_TEST_MAIN(TForm1Test)
#include "tform1_test.moc"
