#include "qt/readable_caption.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <map>

#include "window/caption_colour.h"

namespace {

Rgb ToRgb(const QColor& colour) {
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
}

// The face of |button| in |group| as its style paints it, without a caption:
// the colour most of its middle shows. A style need not paint the palette's
// Button colour (Fusion draws a gradient from a lighter shade of it), and
// the caption is read against what is painted.
Rgb PaintedFace(const QAbstractButton* button, QPalette::ColorGroup group) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Sunken);
  option.state |= QStyle::State_Raised;
  if (group == QPalette::Active) {
    option.state |= QStyle::State_Active;
  } else {
    option.state &= ~QStyle::State_Active;
  }
  option.palette.setCurrentColorGroup(group);
  option.text.clear();
  option.icon = QIcon();
  // In the screen's own pixels: at a fractional scale a gradient's middle
  // rounds to another shade than at the window's pixels, and the caption is
  // read against what the screen shows.
  const qreal ratio = button->devicePixelRatioF();
  QImage face(button->size() * ratio, QImage::Format_RGB32);
  face.setDevicePixelRatio(ratio);
  face.fill(button->palette().color(group, QPalette::Window));
  {
    QPainter painter(&face);
    button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, button);
  }
  std::map<QRgb, int> counts;
  for (int y = face.height() / 4; y < face.height() * 3 / 4; ++y) {
    for (int x = face.width() / 4; x < face.width() * 3 / 4; ++x) ++counts[face.pixel(x, y)];
  }
  if (counts.empty()) return ToRgb(button->palette().color(group, QPalette::Button));
  const auto most =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  return ToRgb(QColor(most->first));
}

// The groups the description colours; a disabled caption is the theme's.
constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive};

// Watches the button's palette: the theme's colours reach it as a change of
// the palette it inherits.
class CaptionKeeper final : public QObject {
 public:
  explicit CaptionKeeper(QAbstractButton* button) : QObject(button), button_(button) {
    for (const QPalette::ColorGroup group : kGroups) {
      wanted_[group] = ToRgb(button->palette().color(group, QPalette::ButtonText));
    }
    button->installEventFilter(this);
    Apply();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == button_ && !applying_ &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
      Apply();
    }
    return false;
  }

 private:
  void Apply() {
    const QPalette current = button_->palette();
    const QPalette theme = QApplication::palette(button_);
    // Only the captions are the button's own; everything else it inherits,
    // so that the next theme reaches it.
    QPalette own;
    bool changed = false;
    for (const QPalette::ColorGroup group : kGroups) {
      const Rgb caption = ReadableCaptionColour(wanted_[group], PaintedFace(button_, group),
                                                ToRgb(theme.color(group, QPalette::ButtonText)));
      const QColor colour(caption.red, caption.green, caption.blue);
      own.setColor(group, QPalette::ButtonText, colour);
      changed = changed || current.color(group, QPalette::ButtonText) != colour;
    }
    if (!changed) return;
    applying_ = true;
    button_->setPalette(own);
    applying_ = false;
  }

  QAbstractButton* button_;
  Rgb wanted_[QPalette::NColorGroups] = {};
  bool applying_ = false;
};

}  // namespace

void KeepCaptionReadable(QAbstractButton* button) { new CaptionKeeper(button); }
