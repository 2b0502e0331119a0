// Renders each page of the real window, filled with a sample work, to PNG
// files for the README: screenshots DIR [SCALE]. At a scale other than 1
// the files are named page-N@SCALEx.png and hold the window's device pixels.
// screenshots DIR SCALE note: the window filling a 1024 × 600 screen with
// the note of an annotation pasted from a word processor, as
// note-1024x600[@SCALEx].png, the screen's whole picture.
#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextCursor>

#include <cstdio>
#include <string_view>

#include "qt/application.h"
#include "qt/edit_box.h"
#include "qt/text_input.h"
#include "qt/tform1.h"
#include "window/input_cases.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const bool note = argc == 4 && std::string_view(argv[3]) == "note";
  if (argc != 2 && argc != 3 && !note) {
    std::fputs("usage: screenshots DIR [SCALE [note]]\n", stderr);
    return 2;
  }
  const QString scale = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("1");
  const bool scaled = scale != QStringLiteral("1");
  QFile screen_file(QDir::temp().filePath(QStringLiteral("passport-screen-%1.json").arg(getpid())));
  if (note) {
    // A small laptop's screen, 1024 × 600 of the window's own pixels.
    const double factor = scale.toDouble();
    screen_file.open(QIODevice::WriteOnly);
    screen_file.write(
        QStringLiteral("{\"windowFrameMargins\": true, \"screens\": [{\"name\": "
                       "\"Screen\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": "
                       "%2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
            .arg(qRound(1024 * factor))
            .arg(qRound(600 * factor))
            .toUtf8());
    screen_file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen_file.fileName()).toLocal8Bit());
  }
  if (scaled) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "1");
    qputenv("QT_SCALE_FACTOR", scale.toLatin1());
    qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough");
  } else {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  }
  int app_argc = 1;
  PassportApplication app(app_argc, argv);
  TForm1 form;
  const auto set = [&form](const char* name, const char* text) {
    if (auto* edit = form.findChild<EditBox*>(name)) edit->setText(QString::fromUtf8(text));
    if (auto* memo = form.findChild<QPlainTextEdit*>(name)) {
      memo->setPlainText(QString::fromUtf8(text));
    }
  };
  set("ID", "550000");
  set("Title", "Солнечные часы");
  set("descr1", "Модель солнечных часов из фанеры.\nПоказывает местное время.");
  set("descr2", "Осмотреть модель на стенде.");
  set("pubemail", "sun@example.org");
  set("indf", "Иванов");
  set("indi", "Пётр");
  set("indc", "7");
  set("tchf", "Смирнова");
  set("tchi", "Анна");
  set("tcho", "Сергеевна");
  set("tchjob", "учитель физики");
  set("tchindex", "123456");
  set("tchaddress", "г. Город, ул. Школьная, 1");
  set("schname", "Средняя школа № 1");
  set("schdir", "Петров Иван Иванович");
  set("schindex", "123456");
  set("schaddress", "г. Город, ул. Школьная, 1");
  form.findChild<QRadioButton*>("rsub3")->setChecked(true);
  form.findChild<QRadioButton*>("rind")->setChecked(true);
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  if (note) {
    const QRect area = form.screen()->availableGeometry();
    form.show();
    const QRect frame = form.frameGeometry(), inside = form.geometry();
    form.setGeometry(area.adjusted(inside.left() - frame.left(), inside.top() - frame.top(),
                                   inside.right() - frame.right(),
                                   inside.bottom() - frame.bottom()));
    auto* memo = form.findChild<QPlainTextEdit*>("descr1");
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QString::fromUtf16(input_cases::kAnnotationParagraph));
    memo->paste();
    QApplication::processEvents();
    InputNote* shown = InputNote::Shown();
    if (shown == nullptr) {
      std::fputs("no note shown\n", stderr);
      return 1;
    }
    // The screen as the user sees it: the window, and the note over it.
    QImage picture(form.screen()->geometry().size() * form.devicePixelRatio(),
                   QImage::Format_RGB32);
    picture.setDevicePixelRatio(form.devicePixelRatio());
    picture.fill(Qt::darkCyan);
    QPainter painter(&picture);
    painter.drawPixmap(form.geometry().topLeft(), form.grab());
    painter.drawPixmap(shown->geometry().topLeft(), shown->grab());
    painter.end();
    screen_file.remove();
    const QString file = dir.filePath(scaled ? QStringLiteral("note-1024x600@%1x.png").arg(scale)
                                             : QStringLiteral("note-1024x600.png"));
    return picture.save(file) ? 0 : 1;
  }
  // The whole window, as it opens on a screen large enough for it.
  form.resize(form.findChild<QWidget*>("ClientArea")->size());
  form.show();
  auto* pages = form.findChild<QTabWidget*>("PageControl1");
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    QApplication::processEvents();
    const QString file =
        dir.filePath(scaled ? QStringLiteral("page-%1@%2x.png").arg(page + 1).arg(scale)
                            : QStringLiteral("page-%1.png").arg(page + 1));
    if (!form.grab().save(file)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
