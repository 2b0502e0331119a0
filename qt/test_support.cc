#include "qt/test_support.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <map>

#include "passport/cp1251.h"
#include "passport/file_layer.h"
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

// The saves go into the folder the program remembered at its start, so each
// change of folder is remembered as the program's start would.
ScratchDir::ScratchDir() : previous_(QDir::currentPath()) {
  QDir::setCurrent(dir_.path());
  passport::RememberStartDirectory();
}

ScratchDir::~ScratchDir() {
  QDir::setCurrent(previous_);
  passport::RememberStartDirectory();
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

namespace {

bool ToolkitNeverAnswers(const QString& text, int offset, QAccessible::TextBoundaryType boundary) {
  if (boundary != QAccessible::WordBoundary && boundary != QAccessible::SentenceBoundary) {
    return false;
  }
  if (offset == -1) offset = static_cast<int>(text.size());
  if (offset != 0 && offset != text.size()) return false;
  QTextBoundaryFinder finder(boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                   : QTextBoundaryFinder::Sentence,
                             text);
  finder.setPosition(offset);
  const bool item = (finder.boundaryReasons() &
                     (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
  return offset == text.size() ? item : !item;
}

}  // namespace

QString FirstOtherAnswer(QAccessibleTextInterface* asked, QAccessibleTextInterface* reference,
                         const QString& text, const QList<int>& offsets,
                         const QList<QAccessible::TextBoundaryType>& boundaries) {
  for (QAccessible::TextBoundaryType boundary : boundaries) {
    for (int place = 0; place < 3; ++place) {
      for (int offset : offsets) {
        if (place == 1 && ToolkitNeverAnswers(text, offset, boundary)) continue;
        const auto ask = [&](QAccessibleTextInterface* interface, int* start, int* end) {
          if (place == 0) return interface->textBeforeOffset(offset, boundary, start, end);
          if (place == 1) return interface->textAtOffset(offset, boundary, start, end);
          return interface->textAfterOffset(offset, boundary, start, end);
        };
        int start = -9, end = -9, reference_start = -9, reference_end = -9;
        const QString item = ask(asked, &start, &end);
        const QString reference_item = ask(reference, &reference_start, &reference_end);
        if (item != reference_item || start != reference_start || end != reference_end) {
          return QStringLiteral(
                     "boundary %1, %2 offset %3: [%4] %5-%6, the toolkit's box [%7] %8-%9")
              .arg(boundary)
              .arg(place == 0   ? "before"
                   : place == 1 ? "at"
                                : "after")
              .arg(offset)
              .arg(item.left(40))
              .arg(start)
              .arg(end)
              .arg(reference_item.left(40))
              .arg(reference_start)
              .arg(reference_end);
        }
      }
    }
  }
  return {};
}

QColor GrabbedFace(QAbstractButton* button) {
  const QString caption = button->text();
  button->setText(QString());
  const QImage face = button->grab().toImage();
  button->setText(caption);
  std::map<QRgb, int> counts;
  for (int y = face.height() / 4; y < face.height() * 3 / 4; ++y) {
    for (int x = face.width() / 4; x < face.width() * 3 / 4; ++x) ++counts[face.pixel(x, y)];
  }
  QRgb painted = 0;
  int most = 0;
  for (const auto& [pixel, count] : counts) {
    if (count > most) {
      most = count;
      painted = pixel;
    }
  }
  return QColor(painted);
}
