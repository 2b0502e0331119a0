// Text that reaches the boxes by every way there is: typing, pasting, an
// input method, and the accessible text interface that assistive
// technology writes through; and what that interface shows of the window.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>

#include "passport/cp1251.h"
#include "qt/memo_edit.h"
#include "qt/test_support.h"
#include "qt/text_input.h"
#include "qt/tform1.h"
#include "window/form_description.h"
#include "window/input_cases.h"
#include "window/window_rules.h"

class InputGuardTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<WindowDriver> window_;

  template <typename T = QWidget>
  T* Find(const char* name) {
    return window_->Find<T>(name);
  }
  QByteArray Text(const char* name) {
    return QByteArray::fromStdString(window_->form().ReadText(name));
  }
  static QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
  }
  // Writes as assistive technology does: the whole text replaced.
  void SetThroughAccessibility(const char* name, const QString& text) {
    QAccessibleInterface* box = Accessible(Find(name));
    QVERIFY(box != nullptr && box->editableTextInterface() != nullptr);
    box->editableTextInterface()->replaceText(0, box->textInterface()->characterCount(), text);
  }

  // Shows the page of |name| and puts |held| into it, line by line.
  void Hold(const char* name, const QString& held) {
    window_->ShowPage(std::max(0, rules::PageOf(*form::Find(name))));
    const QStringList lines = held.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) window_->Press(Qt::Key_Return);
      window_->Type(name, lines[i]);
    }
  }
  void Drop(const char* name, const QString& text) {
    QWidget* box = Find(name);
    QWidget* target = qobject_cast<MemoEdit*>(box) ? static_cast<MemoEdit*>(box)->viewport() : box;
    QMimeData data;
    data.setText(text);
    const QPointF at(target->width() - 2, target->height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
  }
  void CommitFromInputMethod(const char* name, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(Find(name), &event);
  }
  // The note under |name| is |note|, or there is none; a screen reader hears
  // it, and it stays while the focus stays in the box.
  void CheckNote(const char* name, const QString& note) {
    InputNote* balloon = InputNote::Shown();
    if (note.isEmpty()) {
      QCOMPARE(balloon, nullptr);
      return;
    }
    QVERIFY(balloon != nullptr);
    QCOMPARE(balloon->text(), note);
    // Below the box, where the user looks.
    QWidget* box = Find(name);
    QVERIFY(balloon->geometry().top() >= box->mapToGlobal(QPoint(0, 0)).y());
    QVERIFY(balloon->geometry().top() <= box->mapToGlobal(QPoint(0, box->height())).y() + 1);
    QCOMPARE(Accessible(balloon)->role(), QAccessible::Notification);
    QCOMPARE(Accessible(balloon)->text(QAccessible::Name), note);
    // Within the window, whole.
    QVERIFY(box->window()->frameGeometry().contains(balloon->geometry()));
    // It stays through the release of the key, a lone Shift and a move of
    // the caret, and goes with the focus.
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_V);
    QVERIFY(balloon->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
    QVERIFY(balloon->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QVERIFY(balloon->isVisible());
    box->clearFocus();
    QVERIFY(!balloon->isVisible());
  }

 private slots:
  void init() {
    window_ = std::make_unique<WindowDriver>();
    QVERIFY(window_->Active());
  }

  void cleanup() {
    window_.reset();
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  // The table both windows are held to: what a box makes of a paste, a key
  // or a write by assistive technology, and what it says about it.
  void sharedTable_data() {
    QTest::addColumn<int>("row");
    const auto& cases = input_cases::InputCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      QTest::newRow(cases[i].what) << static_cast<int>(i);
    }
  }
  void sharedTable() {
    QFETCH(int, row);
    const input_cases::InputCase& c = input_cases::InputCases()[static_cast<std::size_t>(row)];
    const QByteArray name = QByteArray::fromStdString(std::string(c.box));
    const auto q = [](std::u16string_view text) {
      return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    };
    Hold(name.constData(), q(c.held));
    for (std::size_t i = 0; i < c.selected; ++i) window_->Press(Qt::Key_Left, Qt::ShiftModifier);
    switch (c.arrival) {
      case input::Arrival::kTyped:
        window_->Type(name.constData(), q(c.input));
        break;
      case input::Arrival::kInputMethod:
        CommitFromInputMethod(name.constData(), q(c.input));
        break;
      case input::Arrival::kPasted:
        window_->Paste(name.constData(), q(c.input));
        break;
      case input::Arrival::kDropped:
        Drop(name.constData(), q(c.input));
        break;
      case input::Arrival::kAssistive:
        SetThroughAccessibility(name.constData(), q(c.input));
        break;
    }
    QApplication::processEvents();
    QCOMPARE(Text(name.constData()),
             QByteArray::fromStdString(*passport::cp1251::FromUtf16(c.result)));
    CheckNote(name.constData(), q(c.note));
  }

  // Every way into both kinds of box: what it held, the text that came in,
  // and what it holds then.
  void everyWayIn_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("note");
    const QString left_out = QString::fromUtf16(input_cases::kLeftOutOne);
    const QString refused = QString::fromUtf16(input_cases::kRefusedOne);
    for (const char* control : {"Title", "descr1"}) {
      QTest::addRow("%s: accessibility leaves out", control)
          << control << "accessibility"
          << "Работа"
          << "Проверка 日本 ☺" << W("Проверка  ")
          << QString::fromUtf16(input_cases::kLeftOutMany) + "«日», «本», эмодзи «☺».";
      QTest::addRow("%s: accessibility composed", control)
          << control << "accessibility"
          << ""
          << "Сергеи\u0306 Ёлкин" << W("Сергей Ёлкин") << QString();
      QTest::addRow("%s: accessibility plain", control) << control << "accessibility"
                                                        << "x"
                                                        << "Проверка" << W("Проверка") << QString();
      QTest::addRow("%s: paste leaves out", control)
          << control << "paste"
          << "ab"
          << "Mo ☺" << QByteArray("abMo ") << left_out + "эмодзи «☺».";
      QTest::addRow("%s: paste composed", control) << control << "paste"
                                                   << ""
                                                   << "и\u0306од" << W("йод") << QString();
      QTest::addRow("%s: typing refused", control) << control << "typing"
                                                   << ""
                                                   << "Гө" << W("Г") << refused + "«ө».";
      QTest::addRow("%s: drop leaves out", control)
          << control << "drop"
          << "ab"
          << "x☺" << QByteArray("abx") << left_out + "эмодзи «☺».";
      QTest::addRow("%s: drop composed", control) << control << "drop"
                                                  << ""
                                                  << "и\u0306" << W("й") << QString();
      QTest::addRow("%s: input method refused", control) << control << "input method"
                                                         << "а"
                                                         << "ө" << W("а") << refused + "«ө».";
      QTest::addRow("%s: input method composed", control) << control << "input method"
                                                          << ""
                                                          << "е\u0308" << W("ё") << QString();
    }
    QTest::addRow("memo: nothing to take from accessibility keeps the lines")
        << "descr2"
        << "accessibility"
        << "one\ntwo"
        << "☺" << QByteArray("one\r\ntwo") << left_out + "эмодзи «☺».";
    QTest::addRow("line: typing a combining mark after its letter")
        << "indf"
        << "typing"
        << ""
        << "Зои\u0306ка" << W("Зойка") << QString();
    QTest::addRow("memo: typing a combining mark after its letter")
        << "coldescr"
        << "typing"
        << ""
        << "Зои\u0306ка" << W("Зойка") << QString();
  }
  void everyWayIn() {
    QFETCH(QString, control);
    QFETCH(QString, way);
    QFETCH(QString, before);
    QFETCH(QString, entered);
    QFETCH(QByteArray, after);
    QFETCH(QString, note);
    const QByteArray name = control.toLatin1();
    Hold(name.constData(), before);
    if (way == "accessibility") {
      SetThroughAccessibility(name.constData(), entered);
    } else if (way == "paste") {
      window_->Paste(name.constData(), entered);
    } else if (way == "drop") {
      Drop(name.constData(), entered);
    } else if (way == "typing") {
      window_->Type(name.constData(), entered);
    } else {
      CommitFromInputMethod(name.constData(), entered);
    }
    QApplication::processEvents();
    QCOMPARE(Text(name.constData()), after);
    CheckNote(name.constData(), note);
  }

  void panelsAreGroupsInsideTheWindow() {
    for (const char* name : {"Panel1", "Panel2"}) {
      QAccessibleInterface* panel = Accessible(Find<QFrame>(name));
      QCOMPARE(panel->role(), QAccessible::Grouping);
      QCOMPARE(panel->parent()->object(), Find("TabSheet2"));
    }
    QCOMPARE(Accessible(Find("Panel1"))->text(QAccessible::Name),
             QString("2.2. Информация об авторе индивидуальной работы"));
    QCOMPARE(Accessible(Find("Panel2"))->text(QAccessible::Name),
             QString("2.3. Информация о коллективе авторов"));
  }

  void radioSetsAreNamedGroups_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("sections") << "TabSheet1"
                              << "Label5" << QStringList{"rsub1", "rsub2", "rsub3", "rsub4",
                                                         "rsub5", "rsub6", "rsub7"};
    QTest::newRow("author kind") << "TabSheet2"
                                 << "Label13" << QStringList{"rind", "rcol"};
  }
  void radioSetsAreNamedGroups() {
    QFETCH(QString, page);
    QFETCH(QString, heading);
    QFETCH(QStringList, buttons);
    QAccessibleInterface* container = Accessible(Find(page.toLatin1().constData()));
    QAccessibleInterface* label = Accessible(Find<QLabel>(heading.toLatin1().constData()));
    QAccessibleInterface* group = nullptr;
    for (int i = 0; i < container->childCount(); ++i) {
      QAccessibleInterface* child = container->child(i);
      QVERIFY2(child->role() != QAccessible::RadioButton, "a radio button outside its group");
      if (child->role() == QAccessible::Grouping &&
          child->text(QAccessible::Name) == label->text(QAccessible::Name)) {
        group = child;
      }
    }
    QVERIFY(group != nullptr);
    QCOMPARE(container->indexOfChild(group) >= 0, true);
    QCOMPARE(group->childCount(), buttons.size());
    for (int i = 0; i < buttons.size(); ++i) {
      QAccessibleInterface* button = group->child(i);
      QCOMPARE(button->object()->objectName(), buttons[i]);
      QCOMPARE(button->role(), QAccessible::RadioButton);
      QCOMPARE(button->parent(), group);
      QCOMPARE(group->indexOfChild(button), i);
      QVERIFY(button->state().checkable);
      QVERIFY(!button->state().checked);
      const auto labels = button->relations(QAccessible::Label);
      QVERIFY(!labels.isEmpty());
      QCOMPARE(labels.last().first, label);
    }
    // Pressing selects, as a click does, and never clears.
    QAccessibleInterface* last = group->child(static_cast<int>(buttons.size()) - 1);
    last->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(last->state().checked);
    last->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(Find<QRadioButton>(buttons.last().toLatin1().constData())->isChecked());
  }
};

PASSPORT_TEST_MAIN(InputGuardTest)

#include "input_guard_test.moc"
