#include "qt/test_support.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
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

namespace {

// The passport file as the writer makes it, kept in memory.
class MemoryLayer : public passport::FileLayer {
 public:
  passport::OpenResult Create(const char*) override { return {passport::FileHandle{1}, 0, {}}; }
  std::uint32_t Write(passport::FileHandle, const char* data, std::size_t size) override {
    bytes.append(data, static_cast<qsizetype>(size));
    return 0;
  }
  std::uint32_t Flush(passport::FileHandle) override { return 0; }
  std::uint32_t Close(passport::FileHandle) override { return 0; }
  std::uint32_t Replace(const std::string&, const char*) override { return 0; }
  std::uint32_t Remove(const std::string&) override { return 0; }
  QByteArray bytes;
};

std::string B(const char* utf8) { return W(utf8).toStdString(); }

}  // namespace

WindowDriver::WindowDriver() : form_(std::make_unique<TForm1>()) {
  form_->show();
  active_ = QTest::qWaitForWindowActive(form_.get());
}

WindowDriver::~WindowDriver() = default;

QTabWidget* WindowDriver::Pages() { return Find<QTabWidget>("PageControl1"); }

QString WindowDriver::FocusName() {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return "<none>";
  if (focus == Pages()->tabBar()) return "PageControl1";
  return focus->objectName();
}

void WindowDriver::ShowPage(int index) {
  QTabBar* tabs = Pages()->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
  QCOMPARE(Pages()->currentIndex(), index);
}

void WindowDriver::Click(const char* name) {
  auto* button = Find<QAbstractButton>(name);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void WindowDriver::Type(const char* name, const QString& text) {
  QWidget* widget = Find(name);
  widget->setFocus();
  // keyClicks() knows only ASCII; other characters come as bare text.
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, char(c.unicode()));
    } else {
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

void WindowDriver::Paste(const char* name, const QString& text) {
  Find(name)->setFocus();
  QGuiApplication::clipboard()->setText(text);
  Press(Qt::Key_V, Qt::ControlModifier);
}

void WindowDriver::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void WindowDriver::FillComplete() {
  Type("ID", "550000");
  ShowPage(0);
  Type("Title", "Солнечные часы");
  Click("rsub3");
  Type("descr1", "ab");
  Press(Qt::Key_Return);
  Type("descr1", "c");
  Type("descr2", "Осмотреть модель");
  Type("pubemail", "sun@example.org");
  ShowPage(1);
  Click("rind");
  Type("indf", "Иванов");
  Type("indi", "Пётр");
  ShowPage(2);
  Type("tchf", "Смирнова");
  Type("tchi", "Анна");
  Type("tcho", "Сергеевна");
  Type("tchjob", "учитель");
  Type("tchindex", "123456");
  Type("tchaddress", "ул. Школьная, 1");
  ShowPage(3);
  Type("schname", "Школа № 1");
  Type("schdir", "Петров Иван Иванович");
  Type("schindex", "123456");
  Type("schaddress", "ул. Школьная, 1");
}

passport::WorkPassport WindowDriver::CompleteRecord() {
  passport::WorkPassport p;
  p.ID = "550000";
  p.Title = B("Солнечные часы");
  p.rsub3 = true;
  p.descr1 = "ab\r\nc";
  p.descr2 = B("Осмотреть модель");
  p.pubemail = "sun@example.org";
  p.rind = true;
  p.indf = B("Иванов");
  p.indi = B("Пётр");
  p.tchf = B("Смирнова");
  p.tchi = B("Анна");
  p.tcho = B("Сергеевна");
  p.tchjob = B("учитель");
  p.tchindex = "123456";
  p.tchaddress = B("ул. Школьная, 1");
  p.schname = B("Школа № 1");
  p.schdir = B("Петров Иван Иванович");
  p.schindex = "123456";
  p.schaddress = B("ул. Школьная, 1");
  return p;
}

QByteArray WindowDriver::FileOf(const passport::WorkPassport& passport) {
  MemoryLayer layer;
  passport::WritePassportFile(passport, layer);
  return layer.bytes;
}
