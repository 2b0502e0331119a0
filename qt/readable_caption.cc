#include "qt/readable_caption.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QPalette>

#include "window/caption_colour.h"

namespace {

Rgb ToRgb(const QColor& colour) {
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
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
      const Rgb caption =
          ReadableCaptionColour(wanted_[group], ToRgb(current.color(group, QPalette::Button)),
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
