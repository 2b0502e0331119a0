// The floor of the toolkit: an empty Qt window of the passport window's size,
// started and shown as the program starts and shows its own. With --label it
// shows one line of Cyrillic text as well: the floor of a window with text,
// which already pays for the font set-up. With --translations it also loads
// Qt's own Russian texts first, as a Russian program would for the toolkit's
// dialogs and context menus.
#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bool label = false;
  bool translations = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--label") == 0) label = true;
    if (std::strcmp(argv[i], "--translations") == 0) translations = true;
  }
  QTranslator qt_texts;
  if (translations && qt_texts.load(QStringLiteral("qtbase_ru"),
                                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qt_texts);
  }
  QWidget window;
  window.resize(713, 697);
  if (label) {
    auto* text = new QLabel(QStringLiteral("Часть 1. Информация о работе"), &window);
    text->move(208, 136);
  }
  window.show();
  return app.exec();
}
