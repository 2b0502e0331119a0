// Bad input and file-system faults through the real window: a failure box,
// never a crash, every value kept, and the next save works once the fault
// is gone.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QTest>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#endif

#include "passport/passport.h"
#include "qt/edit_box.h"
#include "qt/memo_edit.h"
#include "qt/test_support.h"
#include "qt/text_input.h"
#include "window/input_cases.h"

namespace {

// Every character that Windows-1251 has and a box takes (all but NUL), in
// byte order; single-line boxes keep only the first line of a paste, so they
// get it without CR and LF.
QString AllCharacters(bool single_line) {
  QString text;
  for (int byte = 1; byte < 256; ++byte) {
    if (single_line && (byte == '\r' || byte == '\n')) continue;
    const std::string one(1, static_cast<char>(byte));
    text += QString::fromStdU16String(passport::cp1251::ToUtf16(one));
  }
  return text;
}

// What a box gives back for AllCharacters(): a memo holds a lone CR or LF
// as a line end, and gives every line end as CR LF.
std::string AllBytes(bool single_line) {
  std::string bytes;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == '\r' || byte == '\n') {
      if (!single_line) bytes += "\r\n";
      continue;
    }
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

}  // namespace

class RobustnessTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<WindowDriver> window_;

  // Saves and returns the one box the click gave.
  ShownBox Save() {
    BoxRecorder recorder;
    window_->Click("Button1");
    if (recorder.boxes.size() != 1) qFatal("a click gave %zu boxes", recorder.boxes.size());
    return recorder.boxes[0];
  }

 private slots:
  void init() {
    window_ = std::make_unique<WindowDriver>();
    QVERIFY(window_->Active());
  }
  void cleanup() {
    window_.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  void everyByteInEveryText() {
    ScratchDir dir;
    window_->FillComplete();
    passport::WorkPassport expected = WindowDriver::CompleteRecord();
    for (const passport::FieldInfo& field : passport::kFields) {
      if (field.kind == passport::FieldKind::kFlag || field.name == "ID") continue;
      const bool single_line = field.kind == passport::FieldKind::kLine;
      const QByteArray name(field.name.data(), static_cast<qsizetype>(field.name.size()));
      window_->Paste(name.constData(), AllCharacters(single_line));
      std::string bytes = AllBytes(single_line);
      // A tab pasted into a single-line box, where nobody could see it, is a
      // blank; a memo keeps it.
      if (single_line) std::replace(bytes.begin(), bytes.end(), '\t', ' ');
      expected.*field.text += bytes;
      QCOMPARE(QByteArray::fromStdString(window_->form().ReadText(field.name)),
               QByteArray::fromStdString(expected.*field.text));
    }
    const ShownBox box = Save();
    QCOMPARE(box.flags, 0x40u);
    QCOMPARE(dir.Read("550000.txt"), WindowDriver::FileOf(expected));
  }

  // An annotation pasted from a word processor saves with every number as
  // it was meant, and the note names every change.
  void anAnnotationSavesEveryNumber() {
    ScratchDir dir;
    window_->FillComplete();
    passport::WorkPassport expected = WindowDriver::CompleteRecord();
    QString annotation;
    std::u16string taken;
    for (int i = 0; i < input_cases::kAnnotationParagraphs; ++i) {
      annotation += QString::fromUtf16(input_cases::kAnnotationParagraph) + u'\n';
      taken += std::u16string(input_cases::kAnnotationTaken) + u"\r\n";
    }
    window_->Paste("descr1", annotation);
    expected.descr1 += *passport::cp1251::FromUtf16(taken);
    InputNote* note = InputNote::Shown();
    QVERIFY(note != nullptr);
    QCOMPARE(note->text(), QString::fromUtf16(input_cases::kAnnotationNote));
    QCOMPARE(Save().flags, 0x40u);
    QCOMPARE(dir.Read("550000.txt"), WindowDriver::FileOf(expected));
  }

  // A single-line box would cut its text at 32767 characters by default, so
  // those get a text well past that; a memo has no such limit to pass.
  void longTextsInEveryBox() {
    ScratchDir dir;
    window_->FillComplete();
    passport::WorkPassport expected = WindowDriver::CompleteRecord();
    for (const passport::FieldInfo& field : passport::kFields) {
      if (field.kind == passport::FieldKind::kFlag || field.name == "ID") continue;
      const int length = field.kind == passport::FieldKind::kLine ? 100000 : 5000;
      const QByteArray name(field.name.data(), static_cast<qsizetype>(field.name.size()));
      window_->Paste(name.constData(), QString(length, u'ж'));
      expected.*field.text += std::string(static_cast<std::size_t>(length), '\xE6');
    }
    QCOMPARE(Save().flags, 0x40u);
    const QByteArray file = dir.Read("550000.txt");
    QCOMPARE(file.size(), WindowDriver::FileOf(expected).size());
    QCOMPARE(file, WindowDriver::FileOf(expected));
  }

  // Positions from an input method or assistive technology are theirs to
  // get wrong: held to the text, they change only what they can reach.
  void outOfRangePositionsStayInTheText() {
    auto* box = window_->Find<EditBox>("Title");
    window_->ShowPage(0);
    box->setFocus();
    QVERIFY(box->setText(QStringLiteral("Часы")));
    const auto format = [] {
      QTextCharFormat underline;
      underline.setFontUnderline(true);
      return underline;
    }();
    QInputMethodEvent composing(QStringLiteral("абв"),
                                {{QInputMethodEvent::Cursor, 99, 1, {}},
                                 {QInputMethodEvent::TextFormat, -5, 1000, format}});
    QApplication::sendEvent(box, &composing);
    QVERIFY(!box->grab().isNull());
    QCOMPARE(box->text(), QStringLiteral("Часы"));

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("x"), -1000, 5000);
    QApplication::sendEvent(box, &commit);
    QCOMPARE(box->text(), QStringLiteral("x"));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    accessible->editableTextInterface()->replaceText(-5, 1000, QStringLiteral("Часы"));
    accessible->editableTextInterface()->deleteText(50, 52);
    QCOMPARE(box->text(), QStringLiteral("Часы"));
    accessible->textInterface()->setSelection(0, -3, 100000);
    QCOMPARE(box->selectedText(), QStringLiteral("Часы"));
    accessible->textInterface()->setCursorPosition(-9);
    QCOMPARE(box->cursorPosition(), 0);
    QVERIFY(accessible->textInterface()->characterRect(1000000).isEmpty());
    const int far = accessible->textInterface()->offsetAtPoint(QPoint(-100000, -100000));
    QVERIFY(far >= 0 && far <= 4);
    QVERIFY(!box->grab().isNull());
    QCOMPARE(QByteArray::fromStdString(window_->form().ReadText("Title")),
             QByteArray("\xD7\xE0\xF1\xFB"));
  }

  void longIdentifierIsRefusedWithoutWriting() {
    ScratchDir dir;
    window_->FillComplete();
    auto* id = window_->Find<EditBox>("ID");
    id->setFocus();
    id->setCursorPosition(0);
    QGuiApplication::clipboard()->setText(QString(294, u' '));
    window_->Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(id->text().size(), 300);
    QVERIFY(passport::ValidatePassport(passport::TakeSnapshot(window_->form())).empty());
    const ShownBox box = Save();
    QCOMPARE(box.text, QString("I/O error 206."));
    QCOMPARE(box.caption, Application()->Title());
    QCOMPARE(box.flags, 0x10u);
    QVERIFY(QDir(dir.path()).isEmpty());
    QCOMPARE(id->text().size(), 300);
  }

  void faultsShowTheirBoxAndTheNextSaveWorks_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("directory in the file's place") << "directory"
                                                   << "File access denied.";
    QTest::newRow("read-only file") << "read-only"
                                    << "File access denied.";
#if !defined(_WIN32)
    QTest::newRow("held by another copy") << "locked"
                                          << "I/O error 32.";
    QTest::newRow("file-size limit") << "size limit"
                                     << "I/O error 112.";
    QTest::newRow("start folder deleted, then made again") << "folder deleted"
                                                           << "Invalid filename.";
#endif
  }
  void faultsShowTheirBoxAndTheNextSaveWorks() {
    QFETCH(QString, fault);
    QFETCH(QString, message);
    ScratchDir dir;
    const QString file = dir.path() + "/550000.txt";
    window_->FillComplete();
    const passport::WorkPassport typed = passport::TakeSnapshot(window_->form());

    std::function<void()> clear;
    if (fault == "directory") {
      QVERIFY(QDir(dir.path()).mkdir("550000.txt"));
      clear = [&] { QDir(dir.path()).rmdir("550000.txt"); };
    } else if (fault == "read-only") {
      QFile old(file);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.close();
      QFile::setPermissions(file, QFile::ReadOwner);
      clear = [&] { QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner); };
    }
#if !defined(_WIN32)
    int other = -1;
    rlimit saved{};
    if (fault == "locked") {
      other = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      QVERIFY(other >= 0);
      QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
      clear = [&] { ::close(other); };
    } else if (fault == "size limit") {
      std::signal(SIGXFSZ, SIG_IGN);
      QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
      rlimit small = saved;
      small.rlim_cur = 1024;
      QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
      clear = [&] { ::setrlimit(RLIMIT_FSIZE, &saved); };
    } else if (fault == "folder deleted") {
      // The program was started in the scratch folder, as the user starts it.
      passport::RememberStartDirectory();
      QVERIFY(QDir().rmdir(dir.path()));
      clear = [&] { QDir().mkdir(dir.path()); };
    }
#endif
    const ShownBox failure = Save();
    clear();
    QCOMPARE(failure.text, message);
    QCOMPARE(failure.caption, Application()->Title());
    QCOMPARE(failure.flags, 0x10u);
    QCOMPARE(passport::TakeSnapshot(window_->form()), typed);

    const ShownBox result = Save();
    QCOMPARE(result.flags, 0x40u);
    QCOMPARE(dir.Read("550000.txt"), WindowDriver::FileOf(typed));
  }
};

PASSPORT_TEST_MAIN(RobustnessTest)
#include "robustness_test.moc"
