// Renders each page of the real window, filled with a sample work, to PNG
// files for the README: screenshots DIR.
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <cstdio>

#include "qt/application.h"
#include "qt/tform1.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  if (argc != 2) {
    std::fputs("usage: screenshots DIR\n", stderr);
    return 2;
  }
  PassportApplication app(argc, argv);
  TForm1 form;
  const auto set = [&form](const char* name, const char* text) {
    if (auto* edit = form.findChild<QLineEdit*>(name)) edit->setText(QString::fromUtf8(text));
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
  form.show();
  auto* pages = form.findChild<QTabWidget*>("PageControl1");
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    QApplication::processEvents();
    const QString file = dir.filePath(QStringLiteral("page-%1.png").arg(page + 1));
    if (!form.grab().save(file)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
