// The floor of the toolkit: an empty Qt window of the passport window's size,
// started and shown as the program starts and shows its own. With --label it
// shows one line of Cyrillic text as well: the floor of a window with text,
// which already pays for the font set-up.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(713, 697);
  if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
    auto* label = new QLabel(QStringLiteral("Часть 1. Информация о работе"), &window);
    label->move(208, 136);
  }
  window.show();
  return app.exec();
}
