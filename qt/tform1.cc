#include "qt/tform1.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QTabBar>
#include <QWindow>
#include <stdexcept>

#include "qt/accessibility.h"
#include "qt/application.h"
#include "qt/described_metrics.h"
#include "qt/edit_box.h"
#include "qt/high_dpi.h"
#include "qt/label_size.h"
#include "qt/memo_edit.h"
#include "qt/pictures.h"
#include "qt/readable_caption.h"
#include "qt/text_input.h"
#include "qt/window_keys.h"
#include "window/caption_fit.h"
#include "window/form_description.h"
#include "window/window_rules.h"

// The window's texts are its own Russian words and are never translated:
// they go to the controls as they stand, without a look-up in the toolkit's
// translations, which are loaded for the toolkit's own texts.
static QString FormText(const char* text, const char* /*disambiguation*/) {
  return QString::fromUtf8(text);
}

// The generated form names its parameter after the window, like the global.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#endif
#include "ui_tform1.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

TForm1* Form1 = nullptr;

namespace {

constexpr const char* kLabelsFitted = "labelsFitted";

// The window was drawn with 11- and 13-pixel fonts, which scale with the
// screen's pixel ratio like every size in it. Every control's font is the
// description's whole, the window's own included: a desktop theme's font
// for labels, buttons or tabs would otherwise fill in what the description
// leaves unsaid, and captions would no longer fit.
void UseDescriptionFonts(const FormControls& controls, QWidget* window) {
  for (const form::Component& c : form::Components()) {
    controls.Widget(c)->setFont(DescriptionFont(form::PixelHeight(c.font), form::IsBold(c.font)));
  }
  window->setFont(WindowFont());
}

// Labels fit their captions, as the platform's labels size themselves, in
// no more than the width the description gives them; the banner keeps its
// picture's size. Only those that show are sized; a page's own are sized
// when it first shows.
void FitLabels(QWidget* container, Qt::FindChildOptions options = Qt::FindChildrenRecursively) {
  for (QLabel* label : container->findChildren<QLabel*>(options)) {
    const form::Component* described = form::Find(label->objectName().toStdString());
    if (described != nullptr && caption_fit::Judged(*described)) {
      FitCaption(label, *described);
    }
  }
}

// The window's outer size, frame and caption included, is part of its
// description; the content it holds was laid out for the client area that a
// Windows frame leaves of it. Where the window manager reports its frame, the
// client area is sized once, when the frame is first known, so that the
// outer size comes out right; where it reports none, the client area keeps
// the content's size. Later the user sizes the window as he likes.
class OuterSize final : public QObject {
 public:
  explicit OuterSize(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowActivate:
        break;
      default:
        return false;
    }
    const QWindow* handle = window_->windowHandle();
    if (handle == nullptr || window_->windowState() != Qt::WindowNoState) return false;
    const QMargins frame = handle->frameMargins();
    if (frame.isNull()) return false;
    window_->removeEventFilter(this);
    // Within the screen's available area, as it opened: a window reduced to
    // a small screen stays reduced.
    const QPoint place = window_->frameGeometry().topLeft();
    const QRect outer = FitIntoArea(window_, QRect(place, kOuterSize), AvailableAreaAt(place));
    if (outer.topLeft() != place) window_->move(outer.topLeft());
    window_->resize(outer.width() - frame.left() - frame.right(),
                    outer.height() - frame.top() - frame.bottom());
    deleteLater();
    return false;
  }

 private:
  static constexpr QSize kOuterSize{721, 734};
  QWidget* window_;
};

}  // namespace

// A window that cannot be built leaves Form1 referring to nothing.
TForm1::TForm1(QWidget* parent) try : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()) {
  // Code run while the window is built may already reach it through Form1.
  Form1 = this;
  InstallAccessibleInterfaces();
  ui_->setupUi(this);
  // A tab shows only «Часть N»; its tool tip tells assistive technology its
  // page's heading, and only that.
  HideTabHints(ui_->PageControl1);
  setWindowIcon(QIcon(QPixmap::fromImage(QImage(kIconPixels, kIconPixelsWidth, kIconPixelsHeight,
                                                kIconPixelsWidth * 4, QImage::Format_ARGB32))));
  ui_->Image1->setPixmap(BannerFor(devicePixelRatioF()));
  // The window's keys follow its rules, whichever control has the focus;
  // the toolkit's own focus chain is never walked.
  controls_ = std::make_unique<FormControls>(ui_->ClientArea);
  UseDescriptionFonts(*controls_, this);
  KeepDescribedMetrics(ui_->ClientArea);
  // The window opens where its description puts it, not centred: its users
  // know it there. For a window, Qt's position is the frame's. Where it does
  // not fit the screen (a small one, or a large scale), it opens reduced to
  // it and shows its scroll bars.
  const QPoint place(form::Window().left, form::Window().top);
  PlaceWithin(this, place, AvailableAreaAt(place));
  new OuterSize(this);
  KeepFocusInView(ui_->ScrollBox);

  FitLabels(ui_->ClientArea, Qt::FindDirectChildrenOnly);
  FitLabels(ui_->PageControl1->currentWidget());
  connect(ui_->PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
    QWidget* page = ui_->PageControl1->widget(index);
    if (page->property(kLabelsFitted).toBool()) return;
    page->setProperty(kLabelsFitted, true);
    FitLabels(page);
  });
  ui_->PageControl1->currentWidget()->setProperty(kLabelsFitted, true);
  keys_ = new WindowKeys(*controls_, this);
  // A radio button selected by the mouse, Space or a screen reader follows
  // the window's rules too, not the toolkit's own exclusivity.
  for (const form::Component& c : form::Components()) {
    if (c.kind != form::Kind::kRadioButton) continue;
    auto* button = static_cast<QAbstractButton*>(controls_->Widget(c));
    button->setAutoExclusive(false);
    connect(button, &QAbstractButton::clicked, this, [this, &c](bool checked) {
      rules::WindowState before = controls_->State();
      before.selected[rules::IndexOf(c)] = !checked;  // as it was before the click
      controls_->Select(c, before);
    });
  }
  // The description's red on a dark theme's grey is hardly legible.
  KeepCaptionReadable(ui_->Button1);

  connect(ui_->Button1, &QPushButton::clicked, this,
          [this] { Application()->Dispatch([this] { Button1Click(ui_->Button1); }); });
  // A radio button's click event fires when it becomes selected, and only then.
  connect(ui_->rind, &QRadioButton::toggled, this, [this](bool selected) {
    if (selected) Application()->Dispatch([this] { rindClick(ui_->rind); });
  });
  connect(ui_->rcol, &QRadioButton::toggled, this, [this](bool selected) {
    if (selected) Application()->Dispatch([this] { rcolClick(ui_->rcol); });
  });
} catch (...) {
  Form1 = nullptr;
}

TForm1::~TForm1() {
  // The keys' filter goes before the controls it reads.
  delete keys_;
  keys_ = nullptr;
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::Button1Click(QObject* /*Sender*/) { passport::Button1Click(*this); }

void TForm1::rindClick(QObject* /*Sender*/) { ShowAuthorPanels("rind"); }

void TForm1::rcolClick(QObject* /*Sender*/) { ShowAuthorPanels("rcol"); }

void TForm1::ShowAuthorPanels(std::string_view button) {
  // The panels of the window, as the handlers reach them.
  for (const rules::PanelShown& panel : rules::AuthorKindPanels(button)) {
    Form1->controls_->Widget(*form::Find(panel.panel))->setVisible(panel.shown);
  }
}

bool TForm1::focusNextPrevChild(bool next) { return keys_ != nullptr && keys_->MoveFocus(next); }

std::string TForm1::ReadText(std::string_view control) {
  const form::Component* c = form::Find(control);
  QWidget* widget = c == nullptr ? nullptr : controls_->Widget(*c);
  // The box holds its text in the file's code page already.
  if (auto* edit = qobject_cast<EditBox*>(widget)) return edit->Windows1251Text();
  if (auto* memo = qobject_cast<MemoEdit*>(widget)) return memo->Windows1251Text();
  throw std::invalid_argument("No edit box or memo named " + std::string(control));
}

bool TForm1::ReadChecked(std::string_view control) {
  const form::Component* c = form::Find(control);
  if (c != nullptr && (c->kind == form::Kind::kRadioButton || c->kind == form::Kind::kCheckBox)) {
    return static_cast<const QAbstractButton*>(controls_->Widget(*c))->isChecked();
  }
  throw std::invalid_argument("No radio button or check box named " + std::string(control));
}

int TForm1::ShowMessageBox(std::string_view text, std::string_view caption, std::uint32_t flags) {
  return Application()->MessageBox(FromWindows1251(text), FromWindows1251(caption), flags);
}
