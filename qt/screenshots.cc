// Renders each page of the real window, filled with a sample work, to PNG
// files for the README: screenshots DIR [SCALE]. At a scale other than 1
// the files are named page-N@SCALEx.png and hold the window's device pixels.
#include <QDir>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <cstdio>

#include "qt/application.h"
#include "qt/edit_box.h"
#include "qt/tform1.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc != 2 && argc != 3) {
    std::fputs("usage: screenshots DIR [SCALE]\n", stderr);
    return 2;
  }
  const QString scale = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("1");
  const bool scaled = scale != QStringLiteral("1");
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
  // The whole window, as it opens on a screen large enough for it.
  form.resize(form.findChild<QWidget*>("ClientArea")->size());
  form.show();
  auto* pages = form.findChild<QTabWidget*>("PageControl1");
  const QDir dir(QString::fromLocal8Bit(argv[1]));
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
