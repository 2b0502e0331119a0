// A memo holding lines far longer than any line it shows: the text stays
// exactly what was typed and pasted, and the keys act on it as on a line in
// one piece.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <memory>
#include <vector>

#include "qt/memo_edit.h"
#include "qt/test_support.h"
#include "qt/text_input.h"

namespace {

// |count| letters with no blank between them, or words of five letters.
QString Letters(int count, bool blanks, int seed = 0) {
  QString text;
  for (int i = 0; i < count; ++i) {
    text += blanks && i % 6 == 5 ? QChar(u' ') : QChar(u'a' + (i + seed) % 26);
  }
  return text;
}

// The bytes the memo should give for |text| typed or pasted with LF breaks.
QByteArray Crlf(QString text) { return text.replace(u'\n', QStringLiteral("\r\n")).toLatin1(); }

}  // namespace

class MemoEditTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MemoEdit> memo_;

  QByteArray Text() const { return QByteArray::fromStdString(memo_->Windows1251Text()); }

  void Paste(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(memo_.get(), Qt::Key_V, Qt::ControlModifier);
  }

  void Place(int position) {
    QTextCursor cursor = memo_->textCursor();
    cursor.setPosition(position);
    memo_->setTextCursor(cursor);
  }

  // Where the document's first part boundary is: the start of the first
  // block that goes on the line before it.
  int FirstPartStart() const {
    for (QTextBlock block = memo_->document()->begin(); block.isValid(); block = block.next()) {
      if (MemoEdit::ContinuesLine(block)) return block.position();
    }
    return -1;
  }

  // Every block short, none of the parts empty: what keeps a key fast and
  // shows no line that the text does not have.
  // The memo's own text with a line feed for each line break, from its
  // bytes.
  QString OwnText() const {
    QString own = FromWindows1251(memo_->Windows1251Text());
    own.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return own;
  }

  // What assistive technology reads is the memo's own text, whatever blocks
  // and parts the document holds it in.
  void VerifyReading() const {
    QAccessibleTextInterface* reading =
        QAccessible::queryAccessibleInterface(memo_.get())->textInterface();
    const QString own = OwnText();
    QCOMPARE(reading->characterCount(), own.size());
    QCOMPARE(reading->text(0, reading->characterCount()), own);
  }

  // Where the document's parts end: in the memo's own text, where the
  // separator before each block that goes on a line is no character, and
  // in the document, where the next part starts.
  struct Gap {
    int offset;
    int boundary;
  };
  std::vector<Gap> Gaps() const {
    std::vector<Gap> gaps;
    for (QTextBlock block = memo_->document()->begin(); block.isValid(); block = block.next()) {
      if (MemoEdit::ContinuesLine(block)) {
        gaps.push_back({block.position() - 1 - static_cast<int>(gaps.size()), block.position()});
      }
    }
    return gaps;
  }

  void VerifyParts() const {
    for (QTextBlock block = memo_->document()->begin(); block.isValid(); block = block.next()) {
      QVERIFY2(block.length() <= 4096, qPrintable(QString::number(block.length())));
      if (MemoEdit::ContinuesLine(block)) {
        QVERIFY(block.length() > 1);
        QVERIFY(block.previous().length() > 1);
        // A line separator there would show an empty line that the text
        // does not have.
        QVERIFY(!block.previous().text().endsWith(QChar::LineSeparator));
      }
    }
  }

 private slots:
  void init() {
    memo_ = std::make_unique<MemoEdit>();
    memo_->resize(300, 200);
    memo_->show();
    memo_->setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(memo_.get()));
  }
  void cleanup() { memo_.reset(); }

  void pastedLongLinesKeepTheirBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one line without blanks") << Letters(100000, false);
    QTest::newRow("one line of words") << Letters(100000, true);
    QTest::newRow("long lines between short ones")
        << "a\n" + Letters(30000, false) + "\nb\n\n" + Letters(30000, true) + "\n";
    QTest::newRow("a blank at every place a part may end") << QString(20000, u' ');
  }
  void pastedLongLinesKeepTheirBytes() {
    QFETCH(QString, text);
    Paste(text);
    QCOMPARE(Text(), Crlf(text));
    QVERIFY2(memo_->document()->blockCount() > text.count(u'\n') + 1,
             "a long line is held in parts");
    VerifyParts();
    VerifyReading();
    QTest::keyClick(memo_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Text(), QByteArray());
  }

  // Lines pasted, short and long, with CR LF, CR or LF between them: each
  // is a line break of the text, undone and redone whole.
  void pastedLinesKeepTheirBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QString lines;
    for (int i = 0; i < 500; ++i) lines += Letters(30 + i % 41, i % 3 == 0, i) + u'\n';
    QTest::newRow("short lines") << lines << Crlf(lines);
    QTest::newRow("every kind of line break")
        << QString("a\r\nb\rc\nd\r") << QByteArray("a\r\nb\r\nc\r\nd\r\n");
    QTest::newRow("empty lines") << QString("\n\n\nx\n\n") << Crlf("\n\n\nx\n\n");
    const QString mixed = lines.left(3000) + Letters(5000, true, 5) + u'\n' + lines.left(3000);
    QTest::newRow("a long line among short ones") << mixed << Crlf(mixed);
  }
  void pastedLinesKeepTheirBytes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    Paste(text);
    QCOMPARE(Text(), bytes);
    VerifyParts();
    VerifyReading();
    memo_->undo();
    QCOMPARE(Text(), QByteArray());
    memo_->redo();
    QCOMPARE(Text(), bytes);
    VerifyReading();
  }

  // Short lines share blocks, which cost far more than a line separator
  // does; the screen, the text and a copy still have every line.
  void shortLinesShareBlocks() {
    QString text;
    for (int i = 0; i < 1000; ++i) text += Letters(20, false, i) + u'\n';
    text.chop(1);
    Paste(text);
    QCOMPARE(Text(), Crlf(text));
    QVERIFY2(memo_->document()->blockCount() < 100,
             qPrintable(QString::number(memo_->document()->blockCount())));
    memo_->selectAll();
    QTest::keyClick(memo_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    // Each line on a line of its own on the screen.
    Place(0);
    QTest::keyClick(memo_.get(), Qt::Key_Down);
    QTest::keyClick(memo_.get(), Qt::Key_End);
    QCOMPARE(memo_->textCursor().position(), 41);
  }

  // A block of short lines that typing makes too long is parted where one
  // of its lines ends, not inside a line, and the text keeps every character
  // and line.
  void typingPartsABlockOfLines() {
    QString text;
    for (int i = 0; i < 60; ++i) text += Letters(30, true, i) + u'\n';
    Paste(text);
    // The end of the first block, which is the end of a line; the memo's
    // offsets are the text's, each line break one character in both.
    const int end = memo_->document()->begin().length() - 1;
    QCOMPARE(text[end], u'\n');
    Place(end);
    const QString typed = Letters(1600, true, 9);
    QTest::keyClicks(memo_.get(), typed);
    text.insert(end, typed);
    QCOMPARE(Text(), Crlf(text));
    VerifyParts();
    QVERIFY2(memo_->document()->begin().length() < end, "parted at a line before the typing");
    QCOMPARE(FirstPartStart(), -1);
    QTest::keyClick(memo_.get(), Qt::Key_Return);
    text.insert(end + typed.size(), u'\n');
    QCOMPARE(Text(), Crlf(text));
    VerifyReading();
  }

  // A triple click selects the line it is on, line break and all, however
  // the document holds it: in a block with others, or over parts.
  void tripleClickSelectsTheLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");  // The line clicked on, from 0.
    QTest::addColumn<int>("into");  // How far into it.
    QString lines;
    for (int i = 0; i < 30; ++i) lines += Letters(25, true, i) + u'\n';
    lines += "last";
    QTest::newRow("a short line among others") << lines << 10 << 5;
    QTest::newRow("the last line") << lines << 30 << 2;
    QTest::newRow("a long line, in a part after its first")
        << "ab\n" + Letters(5000, true, 4) + "\ncd" << 1 << 2500;
  }
  void tripleClickSelectsTheLine() {
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, into);
    Paste(text);
    const QStringList lines = text.split(u'\n');
    qsizetype at = 0;
    for (int i = 0; i < line; ++i) at += lines[i].size() + 1;
    // Offsets in the document are the text's up to the first part boundary,
    // and one more for each boundary passed.
    int position = static_cast<int>(at + into);
    const int boundary = FirstPartStart();
    if (boundary > 0 && position >= boundary - 1) {
      QTextCursor walk(memo_->document());
      walk.setPosition(static_cast<int>(at));
      for (int i = 0; i < into; ++i) {
        walk.movePosition(QTextCursor::NextCharacter);
        if (walk.atBlockStart() && MemoEdit::ContinuesLine(walk.block())) {
          walk.movePosition(QTextCursor::NextCharacter);
        }
      }
      position = walk.position();
    }
    Place(position);
    // Away from the edges, where a click scrolls the line it is on.
    memo_->centerCursor();
    const QPoint point = memo_->cursorRect().center();
    QTest::mouseDClick(memo_->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseClick(memo_->viewport(), Qt::LeftButton, {}, point);
    QTest::keyClick(memo_.get(), Qt::Key_C, Qt::ControlModifier);
    const bool last = line == lines.size() - 1;
    QCOMPARE(QGuiApplication::clipboard()->text(), lines[line] + (last ? "" : "\n"));
  }

  // Around the place where one part ends and the next begins, each key
  // changes the text as it would change the line in one piece. Offsets count
  // from the boundary: in the document, where the second part starts; in the
  // text, where its first character is.
  void keysAtAPartBoundary_data() {
    QTest::addColumn<int>("start");  // The caret's place in the document.
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("removes");  // Whether the key takes a character away,
    QTest::addColumn<int>("removed");   // and which, in the text.
    QTest::addColumn<int>("typed");     // Where a letter typed then goes, in the text,
    QTest::addColumn<int>("selected");  // over how many selected characters.
    const Qt::KeyboardModifiers none;
    QTest::newRow("Backspace at a part's start")
        << 0 << Qt::Key_Backspace << none << true << -1 << -1 << 0;
    QTest::newRow("Delete at a part's end") << -1 << Qt::Key_Delete << none << true << 0 << 0 << 0;
    QTest::newRow("Right onto a part's end") << -2 << Qt::Key_Right << none << false << 0 << 0 << 0;
    QTest::newRow("Right from a part's end") << -1 << Qt::Key_Right << none << false << 0 << 1 << 0;
    QTest::newRow("Right from a part's start")
        << 0 << Qt::Key_Right << none << false << 0 << 1 << 0;
    QTest::newRow("Left from a part's start") << 0 << Qt::Key_Left << none << false << 0 << -1 << 0;
    QTest::newRow("Left onto a part's start") << 1 << Qt::Key_Left << none << false << 0 << 0 << 0;
    QTest::newRow("Shift+Right from a part's end")
        << -1 << Qt::Key_Right << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << 0 << 0 << 1;
    QTest::newRow("Shift+Left from a part's start")
        << 0 << Qt::Key_Left << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << 0 << -1 << 1;
  }
  void keysAtAPartBoundary() {
    QFETCH(int, start);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, removes);
    QFETCH(int, removed);
    QFETCH(int, typed);
    QFETCH(int, selected);
    QString text = Letters(30000, false);
    Paste(text);
    const int boundary = FirstPartStart();
    QVERIFY(boundary > 0);
    // The separator before the second part is not in the text.
    const int gap = boundary - 1;
    Place(boundary + start);
    QTest::keyClick(memo_.get(), key, modifiers);
    if (removes) text.remove(gap + removed, 1);
    QCOMPARE(Text(), Crlf(text));
    QTest::keyClick(memo_.get(), 'Q');
    text.replace(gap + typed, selected, u'Q');
    QCOMPARE(Text(), Crlf(text));
    VerifyParts();
    VerifyReading();
  }

  // A word move goes over the parts of a line as over its wraps: through a
  // word that spans them, and to the word after or before a part's end.
  void wordMovesGoOverParts_data() {
    QTest::addColumn<bool>("blanks");
    QTest::addColumn<int>("start");  // The caret's place, from the boundary.
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("target");
    QTest::newRow("Ctrl+Right through a word of many parts")
        << false << -5 << Qt::Key_Right << "text end";
    QTest::newRow("Ctrl+Left through a word of many parts")
        << false << 5 << Qt::Key_Left << "text start";
    QTest::newRow("Ctrl+Right to the word a part begins with")
        << true << -3 << Qt::Key_Right << "boundary";
    QTest::newRow("Ctrl+Right from a part's end") << true << -1 << Qt::Key_Right << "word after";
    QTest::newRow("Ctrl+Left from a part's start") << true << 0 << Qt::Key_Left << "word before";
  }
  void wordMovesGoOverParts() {
    QFETCH(bool, blanks);
    QFETCH(int, start);
    QFETCH(Qt::Key, key);
    QFETCH(QString, target);
    QString text = Letters(30000, blanks);
    Paste(text);
    const int boundary = FirstPartStart();
    QVERIFY(boundary > 0);
    const int gap = boundary - 1;
    if (blanks) QCOMPARE(text[gap - 1], u' ');
    const QHash<QString, qsizetype> targets = {
        {"text end", text.size()},
        {"text start", 0},
        {"boundary", gap},
        {"word after", text.indexOf(u' ', gap) + 1},
        {"word before", text.lastIndexOf(u' ', gap - 2) + 1},
    };
    Place(boundary + start);
    QTest::keyClick(memo_.get(), key, Qt::ControlModifier);
    QTest::keyClick(memo_.get(), 'Q');
    text.insert(targets.value(target), u'Q');
    QCOMPARE(Text(), Crlf(text));
  }

  // Enter inside a part breaks the line there, and the parts after it go on
  // the new line.
  void enterInAPartBreaksTheLine() {
    QString text = Letters(30000, true);
    Paste(text);
    const int boundary = FirstPartStart();
    QVERIFY(boundary > 0);
    Place(boundary + 10);
    QTest::keyClick(memo_.get(), Qt::Key_Return);
    text.insert(boundary - 1 + 10, u'\n');
    QCOMPARE(Text(), Crlf(text));
    Paste("x\ny");
    text.insert(boundary - 1 + 11, u"x\ny");
    QCOMPARE(Text(), Crlf(text));
    VerifyParts();
    VerifyReading();
  }

  // Typing, taking away and undoing leave the parts short and never empty.
  void editsKeepThePartsShortAndFilled_data() {
    QTest::addColumn<int>("typed");    // Letters typed at the end.
    QTest::addColumn<int>("removed");  // Then characters selected back and taken away.
    QTest::newRow("a part grows past its limit") << 5000 << 0;
    QTest::newRow("a part taken away whole") << 0 << 3000;
    QTest::newRow("most of the text taken away") << 0 << 29990;
  }
  void editsKeepThePartsShortAndFilled() {
    QFETCH(int, typed);
    QFETCH(int, removed);
    QString text = Letters(30000, false);
    Paste(text);
    const QString more = Letters(typed, false, 7);
    QTest::keyClicks(memo_.get(), more);
    text += more;
    for (int i = 0; i < removed; ++i) QTest::keyClick(memo_.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(memo_.get(), Qt::Key_Delete);
    text.chop(removed);
    QCOMPARE(Text(), Crlf(text));
    VerifyParts();
    VerifyReading();
    while (memo_->document()->isUndoAvailable()) memo_->undo();
    QCOMPARE(Text(), QByteArray());
    VerifyReading();
  }

  // A copy across parts gives the line in one piece, and the line breaks
  // that are in the text.
  void copyJoinsTheParts() {
    const QString text = "ab\n" + Letters(30000, false);
    Paste(text);
    memo_->selectAll();
    QTest::keyClick(memo_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
  }

  // Assistive technology writes through the accessible text interface; a
  // line break it puts inside a part, or a long line it brings, is what it
  // is in the text, and an undo then takes back what it did.
  void writesFromOutsideKeepTheirLines_data() {
    QTest::addColumn<QString>("written");
    QTest::newRow("a line break") << "x\ny";
    QTest::newRow("a long line") << "x\n" + Letters(5000, false, 3) + "\ny";
  }
  void writesFromOutsideKeepTheirLines() {
    QFETCH(QString, written);
    QString text = Letters(30000, false);
    Paste(text);
    const int boundary = FirstPartStart();
    QVERIFY(boundary > 0);
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(memo_.get());
    QVERIFY(box != nullptr && box->editableTextInterface() != nullptr);
    // Its offsets are the memo's own text's, where the separator before the
    // second part is no character.
    box->editableTextInterface()->insertText(boundary - 1 + 10, written);
    text.insert(boundary - 1 + 10, written);
    QTRY_COMPARE(Text(), Crlf(text));
    VerifyParts();
    VerifyReading();
    QTest::keyClick(memo_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Text(), Crlf(Letters(30000, false)));
  }

  // What assistive technology writes meets the memo's rule before it reaches
  // the document: refused whole with the note, or taken composed, or taken
  // as it is; and what it took is one undo step after the memo's text.
  void writesFromOutsideMeetTheRule_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("refused");  // The character the note names.
    QTest::newRow("an insertion leaves out what the file cannot hold")
        << "abc"
        << "insert" << 1 << 1 << QString("x\u263a") << QByteArray("axbc") << "эмодзи «\u263a»";
    QTest::newRow("a replacement refused")
        << "one\ntwo"
        << "replace" << 0 << 7 << QString("\u65e5") << QByteArray("one\r\ntwo") << "«\u65e5»";
    QTest::newRow("the whole text set, with a character left out")
        << "abc"
        << "set" << 0 << 3 << QString("ok\n\u263a") << QByteArray("ok\r\n") << "эмодзи «\u263a»";
    QTest::newRow("a decomposed letter")
        << "abc"
        << "insert" << 3 << 3 << QString("\u0438\u0306") << W("abcй") << QString();
    QTest::newRow("a combining mark after its letter")
        << "\u0438"
        << "insert" << 1 << 1 << QString("\u0306") << W("й") << QString();
    QTest::newRow("lines replaced") << "one\ntwo"
                                    << "replace" << 2 << 5 << QString("\u0442\u0440\u0438\n\u0447")
                                    << W("onтри\r\nчwo") << QString();
    QTest::newRow("the whole text set")
        << "abc"
        << "set" << 0 << 3 << QString("x\ny") << QByteArray("x\r\ny") << QString();
    QTest::newRow("a span taken away")
        << "abcdef"
        << "delete" << 1 << 4 << QString() << QByteArray("aef") << QString();
  }
  void writesFromOutsideMeetTheRule() {
    QFETCH(QString, before);
    QFETCH(QString, way);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, written);
    QFETCH(QByteArray, after);
    QFETCH(QString, refused);
    Paste(before);
    const QByteArray held = Text();
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(memo_.get());
    QVERIFY(box != nullptr && box->editableTextInterface() != nullptr);
    QAccessibleEditableTextInterface* edit = box->editableTextInterface();
    if (way == "insert") {
      edit->insertText(from, written);
    } else if (way == "replace") {
      edit->replaceText(from, to, written);
    } else if (way == "delete") {
      edit->deleteText(from, to);
    } else {
      box->setText(QAccessible::Value, written);
    }
    QCOMPARE(Text(), after);
    InputNote* balloon = InputNote::Shown();
    if (refused.isEmpty()) {
      QCOMPARE(balloon, nullptr);
      QTest::keyClick(memo_.get(), Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(Text(), held);
      QTest::keyClick(memo_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
      QCOMPARE(Text(), after);
    } else {
      QVERIFY(balloon != nullptr);
      QVERIFY2(balloon->text().contains(refused), qPrintable(balloon->text()));
      // Where nothing was put in, an undo takes back the paste before.
      QTest::keyClick(memo_.get(), Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(Text(), after == held ? QByteArray() : held);
    }
  }

  // What assistive technology reads: the memo's own text, every line break
  // one character and the parts of a long line joined, and the line and the
  // paragraph around an offset.
  void readsFromOutside() {
    const QString line = Letters(3000, true);
    Paste("ab\n" + line);
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(memo_.get());
    QAccessibleTextInterface* text = box->textInterface();
    QVERIFY(text != nullptr);
    const int boundary = FirstPartStart();
    QVERIFY(boundary > 0);
    // The separator before the second part is not in the text.
    const int gap = boundary - 1;
    QCOMPARE(text->characterCount(), 3 + line.size());
    QCOMPARE(text->text(0, 5), "ab\n" + line.left(2));
    QCOMPARE(text->text(gap - 1, gap + 1), line.mid(gap - 4, 2));
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(1, QAccessible::LineBoundary, &start, &end).trimmed(), "ab");
    QCOMPARE(start, 0);
    // A paragraph is a line of the text, over all its parts.
    QCOMPARE(text->textAtOffset(1, QAccessible::ParagraphBoundary, &start, &end), "ab\n");
    QCOMPARE(text->textAtOffset(gap + 5, QAccessible::ParagraphBoundary, &start, &end), line);
    QCOMPARE(start, 3);
    QCOMPARE(end, text->characterCount());
    QCOMPARE(box->role(), QAccessible::EditableText);
    QVERIFY(box->state().editable && box->state().multiLine);
    text->setSelection(0, 1, 4);
    QCOMPARE(memo_->textCursor().selectedText(), "b" + QString(QChar::ParagraphSeparator) + "a");
    QVERIFY(!text->characterRect(0).isEmpty());
  }

  // A character, a word or a sentence around an offset: what the single-line
  // boxes answer, and the toolkit's own, on a line of the memo's text.
  void readsAroundOffsetsAsTheBoxes_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("words and marks") << QStringLiteral("Иванов, Пётр-Сидор  (ученик) 5«А»");
    QTest::newRow("sentences") << QStringLiteral("Один. Два! Три?  Четыре, пять... «Шесть» 7,5 кг");
    QTest::newRow("blanks around a letter") << QStringLiteral("  a  ");
  }
  void readsAroundOffsetsAsTheBoxes() {
    QFETCH(QString, text);
    Paste(text);
    QLineEdit line;
    line.setText(text);
    line.setCursorPosition(3);
    Place(3);
    QList<int> offsets;
    for (int i = -2; i <= text.size() + 1; ++i) offsets.append(i);
    const QString differs = FirstOtherAnswer(
        QAccessible::queryAccessibleInterface(memo_.get())->textInterface(),
        QAccessible::queryAccessibleInterface(&line)->textInterface(), text, offsets,
        {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary});
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
  }

  // However the document holds a text, a screen reader reads the text: the
  // line breaks that were pasted and no others (a megabyte line was read as
  // 1 026 lines, one for each of its parts), each line one paragraph, and
  // at the end of every part the character, the caret and the word of the
  // line in one piece.
  void readsTheMemosOwnText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("a megabyte line without blanks") << Letters(1 << 20, false);
    QTest::newRow("a line of words") << Letters(100000, true);
    QTest::newRow("long lines between short ones")
        << "a\n" + Letters(30000, false) + "\nb\n\n" + Letters(30000, true) + "\n";
    QString lines;
    for (int i = 0; i < 500; ++i) lines += Letters(30 + i % 41, i % 3 == 0, i) + u'\n';
    QTest::newRow("short lines") << lines;
  }
  void readsTheMemosOwnText() {
    QFETCH(QString, text);
    Paste(text);
    QAccessibleTextInterface* reading =
        QAccessible::queryAccessibleInterface(memo_.get())->textInterface();
    QCOMPARE(reading->characterCount(), text.size());
    QCOMPARE(reading->text(0, reading->characterCount()), text);
    QCOMPARE(reading->text(0, static_cast<int>(text.size())).count(u'\n'), text.count(u'\n'));
    int paragraphs = 0;
    for (int offset = 0; offset < text.size(); ++paragraphs) {
      int start = -1;
      int end = -1;
      const QString paragraph =
          reading->textAtOffset(offset, QAccessible::ParagraphBoundary, &start, &end);
      QCOMPARE(start, offset);
      QVERIFY(end > offset);
      QCOMPARE(paragraph, text.mid(start, end - start));
      offset = end;
    }
    QCOMPARE(paragraphs, text.count(u'\n') + (text.endsWith(u'\n') ? 0 : 1));
    const std::vector<Gap> gaps = Gaps();
    qsizetype longest = 0;
    for (const QString& line : text.split(u'\n')) longest = std::max(longest, line.size());
    QCOMPARE(!gaps.empty(), longest > 2048);
    // The first part's end, one in the middle and the last.
    std::vector<Gap> looked;
    if (!gaps.empty()) looked = {gaps.front(), gaps[gaps.size() / 2], gaps.back()};
    for (const Gap& gap : looked) {
      int start = -1;
      int end = -1;
      QCOMPARE(reading->textAtOffset(gap.offset, QAccessible::CharBoundary, &start, &end),
               text.mid(gap.offset, 1));
      QCOMPARE(start, gap.offset);
      QCOMPARE(end, gap.offset + 1);
      // The word around the part's end, in the pasted text.
      qsizetype word_start = gap.offset;
      while (word_start > 0 && !text[word_start - 1].isSpace()) --word_start;
      qsizetype word_end = gap.offset;
      while (word_end < text.size() && !text[word_end].isSpace()) ++word_end;
      if (word_end > word_start && word_start < gap.offset) {
        QCOMPARE(reading->textAtOffset(gap.offset, QAccessible::WordBoundary, &start, &end),
                 text.mid(word_start, word_end - word_start));
        QCOMPARE(start, word_start);
        QCOMPARE(end, word_end);
      }
      // Either of the caret's two places at the part's end is the gap.
      Place(gap.boundary);
      QCOMPARE(reading->cursorPosition(), gap.offset);
      Place(gap.boundary - 1);
      QCOMPARE(reading->cursorPosition(), gap.offset);
    }
    if (!looked.empty()) {
      // The caret placed by assistive technology is where a letter goes.
      reading->setCursorPosition(looked.front().offset + 1);
      QTest::keyClick(memo_.get(), 'Q');
      QCOMPARE(OwnText(), QString(text).insert(looked.front().offset + 1, u'Q'));
    }
  }
};

PASSPORT_TEST_MAIN(MemoEditTest)

#include "memo_edit_test.moc"
