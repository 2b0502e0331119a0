#include "qt/test_support.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "passport/cp1251.h"
#include "window/complete_fill.h"

BoxRecorder::BoxRecorder() {
  Application()->SetMessageBoxHook(
      [this](const QString& text, const QString& caption, std::uint32_t flags) {
        boxes.push_back({text, caption, flags});
        return 1;
      });
}

BoxRecorder::~BoxRecorder() { Application()->SetMessageBoxHook(nullptr); }

NextBoxCloser::NextBoxCloser() {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    box_.text = box->text().remove(QChar(0x200B));
    box_.width = box->width();
    if (const auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
      box_.text_fits = label->minimumSizeHint().width() <= label->width() &&
                       label->heightForWidth(label->width()) <= label->height();
    }
    box_.title = box->windowTitle();
    box_.button = box->button(QMessageBox::Ok)->text();
    box_.icon = box->icon();
    box_.buttons = static_cast<int>(box->buttons().size());
    box_.modality = box->windowModality();
    box_.read = true;
    timer_.stop();
    box->button(QMessageBox::Ok)->click();
  });
  timer_.start();
}

char* passport::toString(const WorkPassport& passport) {
  QByteArray shown = "{";
  for (const FieldInfo& field : kFields) {
    const QByteArray name(field.name.data(), static_cast<qsizetype>(field.name.size()));
    if (field.kind == FieldKind::kFlag) {
      if (passport.*field.flag) shown += " " + name + "=TRUE";
    } else if (!(passport.*field.text).empty()) {
      const QString text = QString::fromStdU16String(cp1251::ToUtf16(passport.*field.text));
      shown += " " + name + "=\"" +
               text.left(40).toUtf8().replace("\r", "\\r").replace("\n", "\\n") +
               (text.size() > 40 ? "\"..." : "\"");
    }
  }
  return qstrdup(shown + " }");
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
  complete_fill::Fill([this](int page) { ShowPage(page); },
                      [this](const char* control, const std::string& utf8) {
                        Type(control, QString::fromStdString(utf8));
                      },
                      [this] { Press(Qt::Key_Return); },
                      [this](const char* control) { Click(control); });
}

passport::WorkPassport WindowDriver::CompleteRecord() { return complete_fill::Record(); }

QByteArray WindowDriver::FileOf(const passport::WorkPassport& passport) {
  MemoryLayer layer;
  passport::WritePassportFile(passport, layer);
  return layer.bytes;
}
