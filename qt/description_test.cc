// The Qt window against the window's one description: every component as it
// was built, kind, name, container, place, caption, font, tab order,
// visibility and what assistive technology is told, compared with the table
// that the Windows window is built from.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "qt/edit_box.h"
#include "qt/memo_edit.h"
#include "qt/test_support.h"
#include "window/accessible_cases.h"
#include "window/form_description.h"

namespace {

// Qt's labels size themselves to their captions in the stand-in font, whose
// widths differ from MS Sans Serif's by a few pixels either way.
constexpr int kLabelWidthTolerance = 4;

form::Kind KindOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    return label->pixmap().isNull() ? form::Kind::kLabel : form::Kind::kImage;
  }
  if (qobject_cast<EditBox*>(widget)) return form::Kind::kEdit;
  if (qobject_cast<MemoEdit*>(widget)) return form::Kind::kMemo;
  if (qobject_cast<QRadioButton*>(widget)) return form::Kind::kRadioButton;
  if (qobject_cast<QCheckBox*>(widget)) return form::Kind::kCheckBox;
  if (qobject_cast<QPushButton*>(widget)) return form::Kind::kButton;
  if (qobject_cast<QGroupBox*>(widget)) return form::Kind::kRadioGroup;
  if (qobject_cast<QTabWidget*>(widget)) return form::Kind::kPageControl;
  if (qobject_cast<QFrame*>(widget)) return form::Kind::kPanel;
  if (qobject_cast<QStackedWidget*>(widget->parentWidget())) return form::Kind::kPage;
  return static_cast<form::Kind>(-1);
}

// The component's container as the description names it: the scroll area's
// client widget stands for the window, a page's stack for its page control.
QString ContainerOf(QWidget* widget) {
  QWidget* parent = widget->parentWidget();
  if (qobject_cast<QStackedWidget*>(parent)) parent = parent->parentWidget();
  if (parent->objectName() == "ClientArea") return "Form1";
  return parent->objectName();
}

QString CaptionOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget())) {
    auto* pages = qobject_cast<QTabWidget*>(stack->parentWidget());
    return pages->tabText(pages->indexOf(widget));
  }
  return {};
}

QString FontOf(QWidget* widget) {
  const QFont font = widget->font();
  // Red as the theme lets it read: a shade or a tint of it.
  const QColor text = widget->palette().color(QPalette::ButtonText);
  const bool red = text.hsvHue() == 0 && text.hsvSaturation() > 0;
  return QStringLiteral("%1 px%2%3")
      .arg(font.pixelSize())
      .arg(font.bold() ? " bold" : "")
      .arg(red ? " red" : "");
}

QString FontOf(form::Font font) {
  return QStringLiteral("%1 px%2%3")
      .arg(form::PixelHeight(font))
      .arg(form::IsBold(font) ? " bold" : "")
      .arg(font == form::Font::kBold8Red ? " red" : "");
}

QString Text(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString Name(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

class DescriptionTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<WindowDriver> window_;

 private slots:
  void init() {
    window_ = std::make_unique<WindowDriver>();
    QVERIFY(window_->Active());
    // Labels fit their captions when their page first shows.
    for (int page = 3; page >= 0; --page) window_->ShowPage(page);
  }

  void cleanup() { window_.reset(); }

  void window() {
    const form::WindowDescription& description = form::Window();
    TForm1& form = window_->form();
    QCOMPARE(form.objectName(), Name(description.name));
    QCOMPARE(form.windowTitle(), QString::fromStdU16String(std::u16string(description.caption)));
    QCOMPARE(form.pos(), QPoint(description.left, description.top));
    QCOMPARE(form.findChild<QWidget*>(QStringLiteral("ClientArea"))->size(),
             QSize(description.content_width, description.content_height));
    // The test platform reports a frame, as a window manager does.
    QTRY_COMPARE(form.frameGeometry().size(),
                 QSize(description.outer_width, description.outer_height));
  }

  void everyComponent() {
    TForm1& form = window_->form();
    QStringList differences;
    const auto differ = [&](const QString& name, const char* what, const auto& built,
                            const auto& described) {
      if (built != described) {
        differences << QStringLiteral("%1 %2: built %3, described %4")
                           .arg(name, what)
                           .arg(QVariant(built).toString(), QVariant(described).toString());
      }
    };
    for (const form::Component& c : form::Components()) {
      const QString name = Name(c.name);
      QWidget* widget = form.findChild<QWidget*>(name);
      if (widget == nullptr) {
        differences << name + " missing";
        continue;
      }
      differ(name, "kind", static_cast<int>(KindOf(widget)), static_cast<int>(c.kind));
      differ(name, "container", ContainerOf(widget), Name(c.container));
      if (c.kind == form::Kind::kPage) {
        differ(name, "place", widget->geometry(), widget->parentWidget()->rect());
      } else {
        const QRect place = widget->geometry();
        differ(name, "place", place.topLeft(), QPoint(c.left, c.top));
        if (c.kind != form::Kind::kLabel) {
          differ(name, "size", place.size(), QSize(c.width, c.height));
        }
      }
      differ(name, "caption", CaptionOf(widget),
             QString::fromStdU16String(std::u16string(c.caption)));
      if (c.kind != form::Kind::kPage) differ(name, "font", FontOf(widget), FontOf(c.font));
      const QVariant order = widget->property("tabOrder");
      differ(name, "tab order", order.isValid() ? order.toInt() : -1, c.tab_order);
      // Which page shows is the page control's matter, not the description's.
      if (c.kind != form::Kind::kPage) differ(name, "visible", !widget->isHidden(), c.visible);
      // What a screen reader is told, which the Windows window takes from
      // the table.
      differ(name, "accessible name", widget->accessibleName(),
             QString::fromStdU16String(std::u16string(c.accessible_name)));
      // A page is described through its tab.
      QString description = widget->accessibleDescription();
      if (c.kind == form::Kind::kPage) {
        auto* pages = qobject_cast<QTabWidget*>(widget->parentWidget()->parentWidget());
        description = pages->tabToolTip(pages->indexOf(widget));
      }
      differ(name, "accessible description", description,
             QString::fromStdU16String(std::u16string(c.accessible_description)));
    }
    QCOMPARE(differences.join('\n'), QString());
  }

  // What a screen reader hears, through the accessible interface, against
  // the list written out on its own.
  void boxesSayWhoseFieldTheyAre() {
    std::vector<accessible_cases::Spoken> all = accessible_cases::SpokenBoxes();
    const std::vector<accessible_cases::Spoken>& choices = accessible_cases::SpokenChoices();
    all.insert(all.end(), choices.begin(), choices.end());
    for (const accessible_cases::Spoken& c : all) {
      QWidget* box = window_->form().findChild<QWidget*>(Name(c.box));
      QVERIFY2(box != nullptr, c.box.data());
      QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(box);
      QCOMPARE(spoken->text(QAccessible::Name), Text(c.name));
      QCOMPARE(spoken->text(QAccessible::Description), Text(c.description));
    }
  }

  // A tab tells its page's heading, and no hint shows for it: the window has
  // none.
  void tabsTellTheirPagesHeadings() {
    auto* pages = window_->form().findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    QTabBar* tabs = pages->tabBar();
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(tabs);
    const std::vector<accessible_cases::Spoken>& expected = accessible_cases::SpokenTabs();
    // The tab bar's scroll buttons follow its tabs.
    QCOMPARE(tabs->count(), static_cast<int>(expected.size()));
    for (int i = 0; i < tabs->count(); ++i) {
      QCOMPARE(spoken->child(i)->role(), QAccessible::PageTab);
      QCOMPARE(spoken->child(i)->text(QAccessible::Name), Text(expected[i].name));
      QCOMPARE(spoken->child(i)->text(QAccessible::Description), Text(expected[i].description));
    }
    const QPoint middle = tabs->tabRect(1).center();
    QHelpEvent hover(QEvent::ToolTip, middle, tabs->mapToGlobal(middle));
    QApplication::sendEvent(tabs, &hover);
    QVERIFY(!QToolTip::isVisible());
  }

  // A label sizes itself to its caption, so only its size may differ from
  // the description's, and only by a few pixels.
  void labelsFitTheirCaptions() {
    QStringList differences;
    for (const form::Component& c : form::Components()) {
      if (c.kind != form::Kind::kLabel) continue;
      const QSize size = window_->form().findChild<QWidget*>(Name(c.name))->size();
      // The stand-in font is not MS Sans Serif: a few pixels, or a few
      // hundredths of a long caption, either way.
      const int tolerance = std::max(kLabelWidthTolerance, c.width * 3 / 100);
      if (std::abs(size.width() - c.width) > tolerance ||
          std::abs(size.height() - c.height) > kLabelWidthTolerance) {
        differences << QStringLiteral("%1: built %2x%3, described %4x%5")
                           .arg(Name(c.name))
                           .arg(size.width())
                           .arg(size.height())
                           .arg(c.width)
                           .arg(c.height);
      }
    }
    QCOMPARE(differences.join('\n'), QString());
  }

  // Within each container the widgets stand in the description's order, so
  // a later one lies on top as the description says.
  void creationOrder() {
    TForm1& form = window_->form();
    QStringList built, described;
    for (const form::Component& c : form::Components()) {
      described << Name(c.name);
      QWidget* widget = form.findChild<QWidget*>(Name(c.name));
      QWidget* parent = widget->parentWidget();
      int index = 0;
      if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
        index = stack->indexOf(widget);
      } else {
        for (QObject* sibling : parent->children()) {
          if (sibling == widget) break;
          if (sibling->isWidgetType()) ++index;
        }
      }
      built << QStringLiteral("%1#%2").arg(ContainerOf(widget)).arg(index);
    }
    // The n-th described component of a container is its n-th child widget.
    QMap<QString, int> next;
    for (int i = 0; i < described.size(); ++i) {
      const QString container = built[i].section('#', 0, 0);
      QCOMPARE(built[i], QStringLiteral("%1#%2").arg(container).arg(next[container]++));
    }
  }
};

PASSPORT_TEST_MAIN(DescriptionTest)
#include "description_test.moc"
