#include "window/test_support.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTimer>

#include "passport/cp1251.h"

BoxRecorder::BoxRecorder() {
  Application()->SetMessageBoxHook(
      [this](const QString& text, const QString& caption, std::uint32_t flags) {
        boxes.push_back({text, caption, flags});
        return 1;
      });
}

BoxRecorder::~BoxRecorder() { Application()->SetMessageBoxHook(nullptr); }

void CloseNextMessageBox(ReadBox* out) {
  auto* timer = new QTimer(qApp);
  auto* attempts = new int(0);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, attempts, out] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      if (++*attempts < 2000) return;  // Ten seconds: the box never came.
    } else {
      out->text = box->text();
      out->title = box->windowTitle();
      out->icon = box->icon();
      out->buttons = static_cast<int>(box->buttons().size());
      out->modality = box->windowModality();
      out->read = true;
      box->button(QMessageBox::Ok)->click();
    }
    timer->stop();
    timer->deleteLater();
    delete attempts;
  });
  timer->start();
}

ScratchDir::ScratchDir() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }

ScratchDir::~ScratchDir() {
  QDir::setCurrent(previous_);
  // Tests leave read-only files behind; the directory must still go.
  for (const QString& name : QDir(dir_.path()).entryList(QDir::Files)) {
    QFile::setPermissions(dir_.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
  }
}

QByteArray ScratchDir::Read(const QString& name) const {
  QFile file(dir_.filePath(name));
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

QByteArray W(const char* utf8) {
  const std::optional<std::string> bytes = passport::cp1251::FromUtf8(utf8);
  if (!bytes) qFatal("not Windows-1251: %s", utf8);
  return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}
