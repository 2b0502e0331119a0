// The window's single-line box beside the toolkit's own QLineEdit: the same
// keys, clicks and texts must leave both with the same text, caret and
// selection and draw the same pixels, a text far wider than the box
// included; and a megabyte line stays usable.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

#include "passport/cp1251.h"
#include "qt/application.h"
#include "qt/edit_box.h"
#include "qt/edit_model.h"
#include "qt/test_support.h"
#include "qt/text_input.h"

namespace {

// One thing a user does: keys pressed together, a text typed, or a mouse
// action at a point of the box.
struct Step {
  QKeySequence keys;
  QString typed;
  bool mouse = false;
  QTest::MouseAction action = QTest::MouseClick;
  Qt::KeyboardModifiers modifiers;
  int x = 0;
  // An input method's event: its unfinished text and what it commits.
  bool input_method = false;
  QString preedit;
  QString commit;
};
using Steps = QList<Step>;

Step Keys(const QKeySequence& keys) {
  Step step;
  step.keys = keys;
  return step;
}
Step Keys(QKeySequence::StandardKey key) { return Keys(QKeySequence(key)); }
Step Typed(const QString& text) {
  Step step;
  step.typed = text;
  return step;
}
Step Mouse(QTest::MouseAction action, int x, Qt::KeyboardModifiers modifiers = {}) {
  Step step;
  step.mouse = true;
  step.action = action;
  step.modifiers = modifiers;
  step.x = x;
  return step;
}
Step Composing(const QString& preedit) {
  Step step;
  step.input_method = true;
  step.preedit = preedit;
  return step;
}
Step Committing(const QString& commit) {
  Step step;
  step.input_method = true;
  step.commit = commit;
  return step;
}
// |key| pressed |times| times over.
Steps Repeated(const QKeySequence& key, int times) {
  Steps steps;
  for (int i = 0; i < times; ++i) steps.append(Keys(key));
  return steps;
}

// What the box shows the user and the program of its state.
struct State {
  QString text;
  qsizetype cursor;
  QString selected;
  bool undo;
};

template <typename Box>
State Read(const Box& box) {
  return {box.text(), box.cursorPosition(), box.selectedText(), box.isUndoAvailable()};
}

// Starts |box| off with |text|, the caret at |cursor| and the selection
// reaching back to |anchor|; the text is a program's, with no undo yet, and
// shown once before the caret is placed.
template <typename Box>
void Start(Box* box, const QString& text, int cursor, int anchor) {
  box->setText(text);
  box->repaint();
  if (anchor == cursor) {
    box->setCursorPosition(cursor);
  } else {
    box->setSelection(anchor, cursor - anchor);
  }
}

// Each step is followed by a paint, as on a screen: the toolkit's box moves
// its view when it paints, and where a click lands depends on that view.
void Do(QWidget* box, const Step& step) {
  if (step.input_method) {
    QInputMethodEvent event(step.preedit, {});
    event.setCommitString(step.commit);
    QApplication::sendEvent(box, &event);
    box->repaint();
  } else if (step.mouse) {
    const QPoint at(step.x, box->height() / 2);
    if (step.action == QTest::MouseMove) {
      QTest::mouseMove(box, at);
    } else {
      QTest::mouseEvent(step.action, box, Qt::LeftButton, step.modifiers, at);
    }
    box->repaint();
  } else {
    for (int i = 0; i < step.keys.count(); ++i) {
      QTest::keyClick(box, step.keys[i].key(), step.keys[i].keyboardModifiers());
      box->repaint();
    }
    // keyClicks() knows only ASCII; other characters come as bare text.
    for (const QChar c : step.typed) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(box, char(c.unicode()));
      } else {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
      box->repaint();
    }
  }
}

void DoAll(QWidget* box, const Steps& steps) {
  for (const Step& step : steps) Do(box, step);
}

// |count| characters cycling through Latin and Cyrillic letters, a blank
// after every fifth when |blanks|.
QString Letters(int count, bool blanks) {
  static const QString kLetters =
      QStringLiteral("abcdefghijklmnopqrstuvwxyzабвгдеёжзийклмнопрстуфхцчшщъыьэюя");
  QString text;
  text.reserve(count);
  for (int i = 0; i < count; ++i) {
    text += blanks && i % 6 == 5 ? QChar(u' ') : kLetters[i % kLetters.size()];
  }
  return text;
}

const QString kPupil = QStringLiteral("Иванов, Пётр-Сидор  (ученик) 5«А»");

// A text longer than this does not fit the box.
constexpr int kFits = 100;

// The window's font with every advance a whole pixel. The box lays out from
// its first visible character, at a whole pixel, where the toolkit's box has
// that character at a fraction of one: with fractional advances the two
// draw the same glyphs up to a pixel apart, and a click near a character's
// edge can land on either side.
QFont WholePixelFont() {
  QFont font = WindowFont();
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

}  // namespace

Q_DECLARE_METATYPE(Steps)

class EditBoxTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QWidget> window_;
  EditBox* box_ = nullptr;
  QLineEdit* line_ = nullptr;

  // Both boxes' images, saved where they can be looked at when they differ.
  void CompareImages(const QImage& box, const QImage& line) {
    if (box == line) return;
    const QString name = QDir::tempPath() + QStringLiteral("/edit_box_") +
                         QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
    box.save(name + QStringLiteral("_box.png"));
    line.save(name + QStringLiteral("_line.png"));
    int differing = 0;
    QRect where;
    for (int y = 0; y < std::min(box.height(), line.height()); ++y) {
      for (int x = 0; x < std::min(box.width(), line.width()); ++x) {
        if (box.pixel(x, y) != line.pixel(x, y)) {
          ++differing;
          where |= QRect(x, y, 1, 1);
        }
      }
    }
    QFAIL(qPrintable(QStringLiteral("%1 pixels differ within %2,%3 %4x%5; see %6_*.png")
                         .arg(differing)
                         .arg(where.x())
                         .arg(where.y())
                         .arg(where.width())
                         .arg(where.height())
                         .arg(name)));
  }

 private slots:
  // Both boxes as big as the window's title box and in the window's font,
  // one above the other in a window of their own.
  void init() {
    window_ = std::make_unique<QWidget>();
    window_->setFont(WindowFont());
    window_->resize(673, 66);
    box_ = new EditBox(window_.get());
    box_->setGeometry(8, 8, 657, 21);
    line_ = new QLineEdit(window_.get());
    line_->setMaxLength(std::numeric_limits<int>::max());
    line_->setGeometry(8, 37, 657, 21);
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QGuiApplication::clipboard()->setText(QStringLiteral("буфер"));
  }

  void initTestCase() {
    // On X11 the rows are there for its keyboard scheme, the only one that
    // binds Deselect: there Left and Right with a selection go to its edge.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
      QVERIFY2(!QKeySequence::keyBindings(QKeySequence::Deselect).isEmpty(),
               "the desktop's keyboard scheme is not X11's");
    }
  }

  void cleanup() {
    window_.reset();
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  // The same start and the same keys: the same text, caret, selection and
  // undo, whatever the keys.
  void keys_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<Steps>("steps");
    const QString abc = QStringLiteral("abc def");
    const auto key = [](QKeyCombination combination) { return Keys(QKeySequence(combination)); };
    const Qt::KeyboardModifier shift = Qt::ShiftModifier;
    const Qt::KeyboardModifier ctrl = Qt::ControlModifier;

    // Moves, alone and extending the selection.
    QTest::newRow("Left") << abc << 3 << 3 << Steps{key(Qt::Key_Left)};
    QTest::newRow("Right") << abc << 3 << 3 << Steps{key(Qt::Key_Right)};
    QTest::newRow("Left at the start") << abc << 0 << 0 << Steps{key(Qt::Key_Left)};
    QTest::newRow("Right at the end") << abc << 7 << 7 << Steps{key(Qt::Key_Right)};
    QTest::newRow("Home") << abc << 3 << 3 << Steps{key(Qt::Key_Home)};
    QTest::newRow("End") << abc << 3 << 3 << Steps{key(Qt::Key_End)};
    QTest::newRow("Shift+Left twice")
        << abc << 3 << 3 << Steps{key(shift | Qt::Key_Left), key(shift | Qt::Key_Left)};
    QTest::newRow("Shift+Right, Shift+Left back")
        << abc << 3 << 3 << Steps{key(shift | Qt::Key_Right), key(shift | Qt::Key_Left)};
    QTest::newRow("Shift+Home") << abc << 3 << 3 << Steps{key(shift | Qt::Key_Home)};
    QTest::newRow("Shift+End") << abc << 3 << 3 << Steps{key(shift | Qt::Key_End)};
    QTest::newRow("Shift+End, Shift+Home")
        << abc << 3 << 3 << Steps{key(shift | Qt::Key_End), key(shift | Qt::Key_Home)};
    QTest::newRow("Left with a selection made forwards")
        << abc << 5 << 2 << Steps{key(Qt::Key_Left)};
    QTest::newRow("Left with a selection made backwards")
        << abc << 2 << 5 << Steps{key(Qt::Key_Left)};
    QTest::newRow("Right with a selection made forwards")
        << abc << 5 << 2 << Steps{key(Qt::Key_Right)};
    QTest::newRow("Right with a selection made backwards")
        << abc << 2 << 5 << Steps{key(Qt::Key_Right)};
    QTest::newRow("Home with a selection") << abc << 5 << 2 << Steps{key(Qt::Key_Home)};
    QTest::newRow("Shift+Left with a selection")
        << abc << 5 << 2 << Steps{key(shift | Qt::Key_Left)};

    // Word moves over blanks, punctuation, digits and Cyrillic: every stop
    // from either end, and selections grown and shrunk by words.
    const Steps ten_ctrl_right = Repeated(QKeySequence(ctrl | Qt::Key_Right), 10);
    const Steps ten_ctrl_left = Repeated(QKeySequence(ctrl | Qt::Key_Left), 10);
    for (int times : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
      QTest::addRow("Ctrl+Right x%d", times)
          << kPupil << 0 << 0 << Repeated(QKeySequence(ctrl | Qt::Key_Right), times);
      QTest::addRow("Ctrl+Left x%d", times)
          << kPupil << 33 << 33 << Repeated(QKeySequence(ctrl | Qt::Key_Left), times);
    }
    for (int times : {1, 3, 6}) {
      QTest::addRow("Ctrl+Shift+Right x%d", times)
          << kPupil << 0 << 0 << Repeated(QKeySequence(ctrl | shift | Qt::Key_Right), times);
      QTest::addRow("Ctrl+Shift+Left x%d", times)
          << kPupil << 33 << 33 << Repeated(QKeySequence(ctrl | shift | Qt::Key_Left), times);
    }
    QTest::newRow("Ctrl+Shift+Right from the middle of a word")
        << kPupil << 2 << 2 << Steps{key(ctrl | shift | Qt::Key_Right)};
    QTest::newRow("Ctrl+Shift+Left from inside the blanks")
        << kPupil << 20 << 20 << Steps{key(ctrl | shift | Qt::Key_Left)};
    QTest::newRow("Ctrl+Right with a selection")
        << kPupil << 10 << 3 << Steps{key(ctrl | Qt::Key_Right)};
    QTest::newRow("Ctrl+Left with a selection")
        << kPupil << 10 << 3 << Steps{key(ctrl | Qt::Key_Left)};
    QTest::newRow("Ctrl+Shift+Left shrinking a selection")
        << kPupil << 20 << 0 << Steps{key(ctrl | shift | Qt::Key_Left)};
    const QString odd = QStringLiteral("a\u00A0b\tc  ...d--е№ 1,5 x+=y");
    QTest::newRow("Ctrl+Right over a no-break space, a tab and runs of marks")
        << odd << 0 << 0 << ten_ctrl_right;
    QTest::newRow("Ctrl+Left over a no-break space, a tab and runs of marks")
        << odd << int(odd.size()) << int(odd.size()) << ten_ctrl_left;

    // Erasing, with and without a selection.
    QTest::newRow("Backspace") << kPupil << 4 << 4 << Steps{key(Qt::Key_Backspace)};
    QTest::newRow("Backspace at the start") << kPupil << 0 << 0 << Steps{key(Qt::Key_Backspace)};
    QTest::newRow("Backspace with a selection")
        << kPupil << 2 << 9 << Steps{key(Qt::Key_Backspace)};
    QTest::newRow("Delete") << kPupil << 4 << 4 << Steps{key(Qt::Key_Delete)};
    QTest::newRow("Delete at the end") << kPupil << 33 << 33 << Steps{key(Qt::Key_Delete)};
    QTest::newRow("Delete with a selection") << kPupil << 9 << 2 << Steps{key(Qt::Key_Delete)};
    QTest::newRow("Ctrl+Backspace") << kPupil << 11 << 11 << Steps{key(ctrl | Qt::Key_Backspace)};
    QTest::newRow("Ctrl+Backspace after the blanks")
        << kPupil << 20 << 20 << Steps{key(ctrl | Qt::Key_Backspace)};
    QTest::newRow("Ctrl+Delete") << kPupil << 8 << 8 << Steps{key(ctrl | Qt::Key_Delete)};
    QTest::newRow("Ctrl+Delete before punctuation")
        << kPupil << 6 << 6 << Steps{key(ctrl | Qt::Key_Delete)};
    QTest::newRow("Backspace three times")
        << kPupil << 6 << 6 << Repeated(QKeySequence(Qt::Key_Backspace), 3);
    // One undo takes back a run of Backspaces, the letters in their order,
    // and a run of Deletes; one of each is two steps.
    QTest::newRow("Backspace three times, undo")
        << kPupil << 6 << 6
        << Repeated(QKeySequence(Qt::Key_Backspace), 3) + Steps{Keys(QKeySequence::Undo)};
    QTest::newRow("Backspace, Delete, undo")
        << kPupil << 6 << 6
        << Steps{key(Qt::Key_Backspace), key(Qt::Key_Delete), Keys(QKeySequence::Undo)};
    QTest::newRow("Delete, Backspace, undo")
        << kPupil << 6 << 6
        << Steps{key(Qt::Key_Delete), key(Qt::Key_Backspace), Keys(QKeySequence::Undo)};
    QTest::newRow("Delete three times, undo")
        << kPupil << 0 << 0
        << Repeated(QKeySequence(Qt::Key_Delete), 3) + Steps{Keys(QKeySequence::Undo)};

    // Typing, over a selection and at the caret, and taking it back.
    QTest::newRow("Ctrl+A, typing over it")
        << kPupil << 4 << 4 << Steps{key(ctrl | Qt::Key_A), Typed(QStringLiteral("Ёж 1"))};
    QTest::newRow("typing over a selection") << kPupil << 2 << 9 << Steps{Typed("xy")};
    QTest::newRow("typing, Backspace")
        << kPupil << 7 << 7 << Steps{Typed("abc"), key(Qt::Key_Backspace)};
    const Steps typed_and_erased{Typed("abc"), key(Qt::Key_Backspace)};
    QTest::newRow("typing, Backspace, undo")
        << kPupil << 7 << 7 << typed_and_erased + Steps{Keys(QKeySequence::Undo)};
    QTest::newRow("typing, Backspace, undo twice")
        << kPupil << 7 << 7
        << typed_and_erased + Steps{Keys(QKeySequence::Undo), Keys(QKeySequence::Undo)};
    QTest::newRow("typing, Backspace, undo twice, redo")
        << kPupil << 7 << 7
        << typed_and_erased +
               Steps{Keys(QKeySequence::Undo), Keys(QKeySequence::Undo), Keys(QKeySequence::Redo)};
    QTest::newRow("typing, Backspace, undo twice, redo twice")
        << kPupil << 7 << 7
        << typed_and_erased + Steps{Keys(QKeySequence::Undo), Keys(QKeySequence::Undo),
                                    Keys(QKeySequence::Redo), Keys(QKeySequence::Redo)};
    QTest::newRow("typing over a selection, undo")
        << kPupil << 9 << 2 << Steps{Typed("xy"), Keys(QKeySequence::Undo)};
    QTest::newRow("typing in two places, undo")
        << abc << 0 << 0
        << Steps{Typed("12"), key(Qt::Key_End), Typed("34"), Keys(QKeySequence::Undo)};
    QTest::newRow("undo of nothing") << abc << 3 << 3 << Steps{Keys(QKeySequence::Undo)};

    // The clipboard.
    QTest::newRow("Ctrl+X") << kPupil << 9 << 2 << Steps{key(ctrl | Qt::Key_X)};
    QTest::newRow("Ctrl+X, Ctrl+V at the end")
        << kPupil << 9 << 2
        << Steps{key(ctrl | Qt::Key_X), key(Qt::Key_End), key(ctrl | Qt::Key_V)};
    QTest::newRow("Ctrl+C, Ctrl+V over a selection")
        << kPupil << 0 << 7
        << Steps{key(ctrl | Qt::Key_C), key(shift | Qt::Key_End), key(ctrl | Qt::Key_V)};
    QTest::newRow("Ctrl+V at the caret") << kPupil << 4 << 4 << Steps{key(ctrl | Qt::Key_V)};
    QTest::newRow("Ctrl+V, undo") << kPupil << 4 << 4
                                  << Steps{key(ctrl | Qt::Key_V), Keys(QKeySequence::Undo)};
    QTest::newRow("Ctrl+X without a selection") << kPupil << 4 << 4 << Steps{key(ctrl | Qt::Key_X)};

    QTest::newRow("Enter") << kPupil << 4 << 2 << Steps{key(Qt::Key_Return)};
  }
  void keys() {
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(int, anchor);
    QFETCH(Steps, steps);
    const QString clip = QGuiApplication::clipboard()->text();
    box_->setFocus(Qt::OtherFocusReason);
    Start(box_, text, cursor, anchor);
    DoAll(box_, steps);
    const State box = Read(*box_);
    const QString box_clip = QGuiApplication::clipboard()->text();

    QGuiApplication::clipboard()->setText(clip);
    line_->setFocus(Qt::OtherFocusReason);
    Start(line_, text, cursor, anchor);
    DoAll(line_, steps);
    const State line = Read(*line_);
    QCOMPARE(box.text, line.text);
    QCOMPARE(box.cursor, line.cursor);
    QCOMPARE(box.selected, line.selected);
    QCOMPARE(box.undo, line.undo);
    QCOMPARE(box_clip, QGuiApplication::clipboard()->text());
  }

  // Enter leaves the text alone and goes on to the window, from both.
  void enterGoesOnToTheWindow() {
    for (QWidget* box : {static_cast<QWidget*>(box_), static_cast<QWidget*>(line_)}) {
      box->setFocus(Qt::OtherFocusReason);
      QTest::keyClicks(box, "ab");
      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(box, &press);
        QVERIFY2(!press.isAccepted(), box->metaObject()->className());
      }
    }
    QCOMPARE(box_->text(), QStringLiteral("ab"));
    QCOMPARE(line_->text(), QStringLiteral("ab"));
  }

  // Ctrl+Backspace and Ctrl+Delete erase a selection whole, as Backspace and
  // Delete do; the toolkit's box of Qt 6.4 grew the selection by a word
  // first, which later versions no longer do.
  void wordErasingTakesTheSelection_data() {
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("after");
    QTest::newRow("Ctrl+Backspace, selected forwards")
        << 14 << 9 << (Qt::ControlModifier | Qt::Key_Backspace)
        << QStringLiteral("Иванов, Пидор  (ученик) 5«А»");
    QTest::newRow("Ctrl+Delete, selected backwards")
        << 9 << 14 << (Qt::ControlModifier | Qt::Key_Delete)
        << QStringLiteral("Иванов, Пидор  (ученик) 5«А»");
  }
  void wordErasingTakesTheSelection() {
    QFETCH(int, cursor);
    QFETCH(int, anchor);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, after);
    Start(box_, kPupil, cursor, anchor);
    QTest::keyClick(box_, key.key(), key.keyboardModifiers());
    QCOMPARE(box_->text(), after);
    QCOMPARE(box_->cursorPosition(), 9);
    QVERIFY(!box_->hasSelectedText());
  }

  // On X11 a middle click pastes the selection another program made: a
  // paste, held to the paste's policy, never judged as typed.
  void middleClickPastesTheSelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) QSKIP("the platform has no selection to paste");
    clipboard->setText(QStringLiteral("2\u00D73 \u043C\u200B"), QClipboard::Selection);
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("2\u00D73 \u043C\u200B"));
    QTest::mouseClick(box_, Qt::MiddleButton, {}, QPoint(20, box_->height() / 2));
    QTRY_COMPARE(box_->text(), QStringLiteral("2x3 \u043C"));
    InputNote* note = InputNote::Shown();
    QVERIFY(note != nullptr);
    QVERIFY2(note->text().contains(QStringLiteral("«\u00D7» на «x»")), qPrintable(note->text()));
  }

  // Ctrl+Home and Ctrl+End take the caret to the text's ends, as in the
  // platforms' own single-line boxes, and with Shift select up to them; the
  // toolkit's box leaves these keys unused.
  void documentKeysGoToTheEnds_data() {
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("after_cursor");
    QTest::addColumn<int>("after_anchor");
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+Home") << 12 << 12 << (ctrl | Qt::Key_Home) << 0 << 0;
    QTest::newRow("Ctrl+End") << 12 << 12 << (ctrl | Qt::Key_End) << 33 << 33;
    QTest::newRow("Ctrl+Home with a selection") << 12 << 3 << (ctrl | Qt::Key_Home) << 0 << 0;
    QTest::newRow("Ctrl+End with a selection") << 3 << 12 << (ctrl | Qt::Key_End) << 33 << 33;
    QTest::newRow("Ctrl+Shift+Home") << 12 << 12 << (ctrl_shift | Qt::Key_Home) << 0 << 12;
    QTest::newRow("Ctrl+Shift+End") << 12 << 12 << (ctrl_shift | Qt::Key_End) << 33 << 12;
  }
  void documentKeysGoToTheEnds() {
    QFETCH(int, cursor);
    QFETCH(int, anchor);
    QFETCH(QKeyCombination, key);
    QFETCH(int, after_cursor);
    QFETCH(int, after_anchor);
    box_->setFocus(Qt::OtherFocusReason);
    Start(box_, kPupil, cursor, anchor);
    QTest::keyClick(box_, key.key(), key.keyboardModifiers());
    QCOMPARE(box_->cursorPosition(), after_cursor);
    const int low = std::min(after_cursor, after_anchor);
    QCOMPARE(box_->selectedText(), kPupil.mid(low, std::max(after_cursor, after_anchor) - low));
    QCOMPARE(box_->text(), kPupil);
  }

  // The same clicks and drags: the same caret and selection, on a short
  // text and on one scrolled far from its start.
  void mouse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Steps>("steps");
    const QString long_text = Letters(3000, true);
    const Steps at_end{Keys(QKeySequence(Qt::Key_End))};
    // Some 200 characters on, by words: the view scrolled, but not to the end.
    const Steps in_the_middle = Steps{Keys(QKeySequence(Qt::Key_Home))} +
                                Repeated(QKeySequence(Qt::ControlModifier | Qt::Key_Right), 34);
    // The frame, the margin and the edges of characters on either side.
    for (int x : {0, 1, 2, 3, 4, 6, 12, 60, 300, 650, 656}) {
      QTest::addRow("click at %d", x) << kPupil << Steps{Mouse(QTest::MouseClick, x)};
      QTest::addRow("click at %d, long text at its end", x)
          << long_text << at_end + Steps{Mouse(QTest::MouseClick, x)};
      QTest::addRow("click at %d, long text in the middle", x)
          << long_text << in_the_middle + Steps{Mouse(QTest::MouseClick, x)};
    }
    QTest::newRow("click, shift+click after it")
        << kPupil
        << Steps{Mouse(QTest::MouseClick, 30), Mouse(QTest::MouseClick, 120, Qt::ShiftModifier)};
    QTest::newRow("click, shift+click before it")
        << kPupil
        << Steps{Mouse(QTest::MouseClick, 120), Mouse(QTest::MouseClick, 30, Qt::ShiftModifier)};
    QTest::newRow("shift+click, long text at its end")
        << long_text << at_end + Steps{Mouse(QTest::MouseClick, 40, Qt::ShiftModifier)};
    const auto drag = [](int from, int to) {
      return Steps{Mouse(QTest::MousePress, from), Mouse(QTest::MouseMove, (from + to) / 2),
                   Mouse(QTest::MouseMove, to), Mouse(QTest::MouseRelease, to)};
    };
    QTest::newRow("drag to the right") << kPupil << drag(15, 130);
    QTest::newRow("drag to the left") << kPupil << drag(130, 15);
    QTest::newRow("drag past the text's end") << kPupil << drag(40, 600);
    QTest::newRow("drag, long text in the middle") << long_text << in_the_middle + drag(600, 50);
    const auto double_click = [](int x) {
      return Steps{Mouse(QTest::MousePress, x), Mouse(QTest::MouseRelease, x),
                   Mouse(QTest::MouseDClick, x), Mouse(QTest::MouseRelease, x)};
    };
    for (int x : {4, 20, 45, 52, 70, 95, 130, 150, 175, 400}) {
      QTest::addRow("double click at %d", x) << kPupil << double_click(x);
    }
    QTest::newRow("double click, long text at its end") << long_text << at_end + double_click(300);
  }
  void mouse() {
    QFETCH(QString, text);
    QFETCH(Steps, steps);
    if (text.size() > kFits) {
      box_->setFont(WholePixelFont());
      line_->setFont(WholePixelFont());
    }
    box_->setFocus(Qt::OtherFocusReason);
    Start(box_, text, 0, 0);
    box_->repaint();
    DoAll(box_, steps);
    const State box = Read(*box_);
    line_->setFocus(Qt::OtherFocusReason);
    Start(line_, text, 0, 0);
    line_->repaint();
    DoAll(line_, steps);
    const State line = Read(*line_);
    QCOMPARE(box.cursor, line.cursor);
    QCOMPARE(box.selected, line.selected);
  }

  // The same state: the same pixels, frame, text, selection and caret.
  void pixels_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<bool>("focused");
    const QString words = Letters(3000, true);
    const QString letters = Letters(3000, false);
    const Steps none;
    const Steps end{Keys(QKeySequence(Qt::Key_End))};
    const Steps home{Keys(QKeySequence(Qt::Key_Home))};
    for (bool focused : {false, true}) {
      const char* focus = focused ? "focused" : "unfocused";
      QTest::addRow("empty, %s", focus) << QString() << 0 << 0 << none << focused;
      QTest::addRow("Cyrillic, %s", focus) << kPupil << 5 << 5 << none << focused;
      QTest::addRow("tab and control character, %s", focus)
          << QStringLiteral("a\tb\u0001c\u001Fd") << 5 << 5 << none << focused;
      QTest::addRow("long text with blanks at its end, %s", focus)
          << words << 3000 << 3000 << end << focused;
      QTest::addRow("long text without blanks at its start, %s", focus)
          << letters << 3000 << 3000 << home << focused;
    }
    // An input method's unfinished text at the caret; a move away from it
    // ends it (here, with no input method to commit it, it goes).
    const QString composed = QStringLiteral("жук");
    QTest::addRow("composing") << kPupil << 5 << 5 << Steps{Composing(composed)} << true;
    QTest::addRow("composing, Left")
        << kPupil << 5 << 5 << Steps{Composing(composed), Keys(QKeySequence(Qt::Key_Left))} << true;
    QTest::addRow("composing, End")
        << kPupil << 5 << 5 << Steps{Composing(composed), Keys(QKeySequence(Qt::Key_End))} << true;
    QTest::addRow("composing, Shift+Home")
        << kPupil << 5 << 5
        << Steps{Composing(composed), Keys(QKeySequence(Qt::ShiftModifier | Qt::Key_Home))} << true;
    QTest::addRow("composing, Left, committed")
        << kPupil << 5 << 5
        << Steps{Composing(composed), Keys(QKeySequence(Qt::Key_Left)), Committing(composed)}
        << true;
    QTest::addRow("selection") << kPupil << 3 << 12 << none << false;
    QTest::addRow("selection, focused") << kPupil << 3 << 12 << none << true;
    QTest::addRow("selection of a long text, focused") << words << 2990 << 2900 << none << true;
    for (const auto& [name, text] :
         {std::pair("with blanks", words), std::pair("without blanks", letters)}) {
      QTest::addRow("long text %s at its end", name) << text << 0 << 0 << end << true;
      QTest::addRow("long text %s at its start", name) << text << 0 << 0 << end + home << true;
      for (int times : {60, 130}) {
        QTest::addRow("long text %s, End, Left x%d", name, times)
            << text << 0 << 0 << end + Repeated(QKeySequence(Qt::Key_Left), times) << true;
      }
      for (int times : {1, 70, 150}) {
        QTest::addRow("long text %s, End, Backspace x%d", name, times)
            << text << 0 << 0 << end + Repeated(QKeySequence(Qt::Key_Backspace), times) << true;
      }
      QTest::addRow("long text %s, End, Left x100, Delete x40", name)
          << text << 0 << 0
          << end + Repeated(QKeySequence(Qt::Key_Left), 100) +
                 Repeated(QKeySequence(Qt::Key_Delete), 40)
          << true;
      for (int x : {645, 654}) {
        QTest::addRow("long text %s, Home, click at %d", name, x)
            << text << 0 << 0 << home + Steps{Mouse(QTest::MouseClick, x)} << true;
        QTest::addRow("long text %s, Home, Right x300, click at %d", name, x)
            << text << 0 << 0
            << home + Repeated(QKeySequence(Qt::Key_Right), 300) +
                   Steps{Mouse(QTest::MouseClick, x)}
            << true;
      }
      QTest::addRow("long text %s, Home, Right x200, Shift+End", name)
          << text << 0 << 0
          << home + Repeated(QKeySequence(Qt::Key_Right), 200) +
                 Steps{Keys(QKeySequence(Qt::ShiftModifier | Qt::Key_End))}
          << true;
    }
  }
  void pixels() {
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(int, anchor);
    QFETCH(Steps, steps);
    QFETCH(bool, focused);
    if (text.size() > kFits) {
      box_->setFont(WholePixelFont());
      line_->setFont(WholePixelFont());
    }
    const auto draw = [&](auto* box) {
      if (focused) {
        box->setFocus(Qt::OtherFocusReason);
      } else {
        window_->setFocus(Qt::OtherFocusReason);
      }
      Start(box, text, cursor, anchor);
      box->repaint();
      DoAll(box, steps);
      if (focused) {
        // The caret blinks: the focus given again right before the box is
        // drawn starts its blinking with the caret shown. Leaving as for
        // another window keeps the selection.
        window_->setFocus(Qt::ActiveWindowFocusReason);
        box->setFocus(Qt::OtherFocusReason);
      }
      return box->grab().toImage();
    };
    const QImage box = draw(box_);
    const QImage line = draw(line_);
    QCOMPARE(box_->cursorPosition(), line_->cursorPosition());
    CompareImages(box, line);
  }

  // A click while an input method composes: on its text, the click is the
  // input method's and the text stays; elsewhere the composition ends (here
  // it goes) before the caret moves. Where the composition shows is read
  // off the toolkit's box.
  void clicksWhileComposing_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("on it") << "on";
    QTest::newRow("before it") << "before";
    QTest::newRow("after it") << "after";
  }
  void clicksWhileComposing() {
    QFETCH(QString, where);
    const QString composed = QStringLiteral("жук");
    int x = 0;
    const auto click = [&](auto* box) {
      box->setFocus(Qt::OtherFocusReason);
      Start(box, kPupil, 12, 12);
      const int before = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
      Do(box, Composing(composed));
      const int after = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
      if constexpr (std::is_same_v<decltype(box), QLineEdit*>) {
        x = where == "on" ? (before + after) / 2 : where == "before" ? before - 25 : after + 40;
      }
      Do(box, Mouse(QTest::MouseClick, x));
      window_->setFocus(Qt::ActiveWindowFocusReason);
      box->setFocus(Qt::OtherFocusReason);
      return box->grab().toImage();
    };
    const QImage line = click(line_);
    const QImage box = click(box_);
    QVERIFY(line_->cursorPosition() != 12 || where == "on");
    if (where == "after") {
      // The toolkit's box finds the place with its composition still laid
      // out, and so lands as many characters on as the composition had;
      // this box lands on the character clicked.
      QCOMPARE(box_->cursorPosition(), line_->cursorPosition() - composed.size());
    } else {
      QCOMPARE(box_->cursorPosition(), line_->cursorPosition());
      CompareImages(box, line);
    }
    QCOMPARE(box_->text(), kPupil);
    // Whatever the input method commits afterwards goes in at the caret.
    Do(box_, Committing(QStringLiteral("ё")));
    QCOMPARE(box_->text(), QString(kPupil).insert(box_->cursorPosition() - 1, u'ё'));
  }

  // The blanks the word moves pass over are the toolkit's spaces, byte for
  // byte.
  void blanksAreTheToolkits() {
    for (int byte = 0; byte < 256; ++byte) {
      const QChar c(
          static_cast<char16_t>(passport::cp1251::ToCodePoint(static_cast<unsigned char>(byte))));
      QVERIFY2(EditModel::IsBlank(static_cast<unsigned char>(byte)) == c.isSpace(),
               qPrintable(QString::number(byte, 16)));
    }
  }

  // A megabyte line without a blank, pasted: the caret stays in the box at
  // either end, the view follows it, and the text is what was pasted.
  void megabyteLine() {
    const int n = 1 << 20;
    QString pasted;
    pasted.reserve(n);
    for (int i = 0; i < n; ++i) pasted += QChar(u'a' + i % 26);
    QGuiApplication::clipboard()->setText(pasted);
    box_->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(box_, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box_->Length(), n);
    const QRect inside = box_->contentsRect();
    const int middle = box_->height() / 2;
    const auto caret = [this] { return box_->CursorRect().center(); };

    Do(box_, Keys(QKeySequence(Qt::Key_End)));
    QVERIFY2(inside.contains(caret()), qPrintable(QString::number(caret().x())));
    QVERIFY(caret().x() > inside.right() - 10);
    QCOMPARE(box_->PositionAt(QPoint(inside.right() - 2, middle)), n);
    // About a box's width of characters shows.
    const qsizetype left = box_->PositionAt(QPoint(inside.left() + 2, middle));
    QVERIFY2(left > n - 300 && left < n - 50, qPrintable(QString::number(left)));

    Do(box_, Keys(QKeySequence(Qt::Key_Home)));
    QVERIFY(inside.contains(caret()));
    QVERIFY(caret().x() < inside.left() + 10);
    QCOMPARE(box_->PositionAt(QPoint(inside.left() + 2, middle)), 0);

    DoAll(box_, Steps{Keys(QKeySequence(Qt::Key_End)), Keys(QKeySequence(Qt::Key_Left)),
                      Typed(QStringLiteral("Ж"))});
    QCOMPARE(box_->cursorPosition(), n);
    QVERIFY(inside.contains(caret()));
    QVERIFY(caret().x() > inside.right() - 20);
    QString expected = pasted;
    expected.insert(n - 1, u'Ж');
    QCOMPARE(box_->text(), expected);
    QCOMPARE(QByteArray::fromStdString(box_->Windows1251Text()).right(2), W("Жv"));
  }

  // What assistive technology reads of the box: the toolkit's box tells the
  // same of the same text, caret and selection.
  void accessibleReading() {
    Start(box_, kPupil, 12, 3);
    Start(line_, kPupil, 12, 3);
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(box_);
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(line_);
    QVERIFY(box != nullptr && box->textInterface() != nullptr);
    QCOMPARE(box->role(), QAccessible::EditableText);
    QCOMPARE(box->role(), line->role());
    QCOMPARE(box->text(QAccessible::Value), kPupil);
    QVERIFY(box->state().editable);
    QAccessibleTextInterface* box_text = box->textInterface();
    QAccessibleTextInterface* line_text = line->textInterface();
    QCOMPARE(box_text->characterCount(), 33);
    QCOMPARE(box_text->characterCount(), line_text->characterCount());
    QCOMPARE(box_text->cursorPosition(), line_text->cursorPosition());
    QCOMPARE(box_text->selectionCount(), line_text->selectionCount());
    int box_start = -1, box_end = -1, line_start = -2, line_end = -2;
    box_text->selection(0, &box_start, &box_end);
    line_text->selection(0, &line_start, &line_end);
    QCOMPARE(box_start, 3);
    QCOMPARE(box_end, 12);
    QCOMPARE(box_start, line_start);
    QCOMPARE(box_end, line_end);
    QCOMPARE(box_text->text(8, 18), QStringLiteral("Пётр-Сидор"));
    QCOMPARE(box_text->text(8, 18), line_text->text(8, 18));
    QCOMPARE(box_text->text(0, 33), line_text->text(0, 33));
  }

  // What assistive technology asks around an offset, the character, word or
  // sentence before, at or after it, and the line: what the toolkit's box
  // answers, for every offset of short texts and around words and sentences
  // longer than the stretch the box first looks at. The toolkit never
  // answers for the word or sentence at the text's end; that is below.
  void accessibleTextAround_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("offsets");
    const auto every = [](const QString& text) {
      QList<int> offsets;
      for (int i = -2; i <= text.size() + 1; ++i) offsets.append(i);
      return offsets;
    };
    QTest::newRow("a pupil") << kPupil << every(kPupil);
    const QString sentences = QStringLiteral("Один. Два! Три?  Четыре, пять... «Шесть» 7,5 кг");
    QTest::newRow("sentences") << sentences << every(sentences);
    const QString spaced = QStringLiteral("  a  ");
    QTest::newRow("blanks around a letter") << spaced << every(spaced);
    const QString long_words = QString(700, u'ж') + QStringLiteral(" и ") + QString(900, u'ы') +
                               QStringLiteral(". Второе ") + QString(600, u'q') + u'.';
    QTest::newRow("long words") << long_words
                                << QList<int>{0,    1,    350,  699,  700,  701,  702,  703,  1200,
                                              1602, 1603, 1604, 1605, 1611, 1612, 1900, 2211, 2212};
    QString long_sentence;
    while (long_sentence.size() < 2000) long_sentence += QStringLiteral("слово и ");
    long_sentence += QStringLiteral("конец. Ещё.");
    const int n = static_cast<int>(long_sentence.size());
    QTest::newRow("a long sentence")
        << long_sentence << QList<int>{0, 5, 999, 1000, 1500, n - 12, n - 11, n - 5, n - 1};
  }
  void accessibleTextAround() {
    QFETCH(QString, text);
    QFETCH(QList<int>, offsets);
    Start(box_, text, 3, 3);
    Start(line_, text, 3, 3);
    QAccessibleTextInterface* box = QAccessible::queryAccessibleInterface(box_)->textInterface();
    QAccessibleTextInterface* line = QAccessible::queryAccessibleInterface(line_)->textInterface();
    const QString differs = FirstOtherAnswer(
        box, line, text, offsets,
        {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
         QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary});
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
  }

  // The word or sentence at the text's end, and the word at the start of a
  // text that begins with a blank: the toolkit looks for them for ever
  // (Qt 6.4); the box gives the item that ends there, or begins there.
  void accessibleTextAtTheEnds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    const QString text = QStringLiteral("ab cd. Ef gh");
    QTest::newRow("the last word")
        << text << 12 << int(QAccessible::WordBoundary) << "gh" << 10 << 12;
    QTest::newRow("the last word, by -1")
        << text << -1 << int(QAccessible::WordBoundary) << "gh" << 10 << 12;
    QTest::newRow("the last sentence")
        << text << 12 << int(QAccessible::SentenceBoundary) << "Ef gh" << 7 << 12;
    QTest::newRow("a word of one letter")
        << "a" << 1 << int(QAccessible::WordBoundary) << "a" << 0 << 1;
    QTest::newRow("blanks at the end")
        << "ab " << 3 << int(QAccessible::WordBoundary) << " " << 2 << 3;
    QTest::newRow("a blank at the start")
        << " ab" << 0 << int(QAccessible::WordBoundary) << " " << 0 << 1;
    QTest::newRow("a long last word")
        << QStringLiteral("x ") + QString(3000, u'ы') << 3002 << int(QAccessible::WordBoundary)
        << QString(3000, u'ы') << 2 << 3002;
  }
  void accessibleTextAtTheEnds() {
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, boundary);
    QFETCH(QString, item);
    QFETCH(int, start);
    QFETCH(int, end);
    Start(box_, text, 0, 0);
    QAccessibleTextInterface* box = QAccessible::queryAccessibleInterface(box_)->textInterface();
    int found_start = -9;
    int found_end = -9;
    QCOMPARE(box->textAtOffset(offset, QAccessible::TextBoundaryType(boundary), &found_start,
                               &found_end),
             item);
    QCOMPARE(found_start, start);
    QCOMPARE(found_end, end);
  }

  // What assistive technology writes: the same change as in the toolkit's box.
  void accessibleEditing_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::newRow("insert at the start")
        << "insert" << 0 << 0 << QStringLiteral("Ёлкин ")
        << QStringLiteral("Ёлкин Иванов, Пётр-Сидор  (ученик) 5«А»");
    QTest::newRow("insert at the end") << "insert" << 33 << 33 << QStringLiteral("!")
                                       << QStringLiteral("Иванов, Пётр-Сидор  (ученик) 5«А»!");
    QTest::newRow("delete a word")
        << "delete" << 8 << 13 << QString() << QStringLiteral("Иванов, Сидор  (ученик) 5«А»");
    QTest::newRow("delete everything") << "delete" << 0 << 33 << QString() << QString();
    QTest::newRow("replace a word") << "replace" << 21 << 27 << QStringLiteral("ученица")
                                    << QStringLiteral("Иванов, Пётр-Сидор  (ученица) 5«А»");
    QTest::newRow("replace everything")
        << "replace" << 0 << 33 << QStringLiteral("№ 5") << QStringLiteral("№ 5");
  }
  void accessibleEditing() {
    QFETCH(QString, operation);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(QString, after);
    for (QWidget* widget : {static_cast<QWidget*>(box_), static_cast<QWidget*>(line_)}) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      QVERIFY(accessible != nullptr && accessible->editableTextInterface() != nullptr);
      QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
      accessible->setText(QAccessible::Value, kPupil);
      if (operation == "insert") {
        editable->insertText(start, text);
      } else if (operation == "delete") {
        editable->deleteText(start, end);
      } else {
        editable->replaceText(start, end, text);
      }
      QCOMPARE(accessible->text(QAccessible::Value), after);
    }
    QCOMPARE(box_->text(), after);
  }
};

PASSPORT_TEST_MAIN(EditBoxTest)

#include "edit_box_test.moc"
