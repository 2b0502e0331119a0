#include "qt/label_size.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

#include "window/caption_fit.h"

QSize OneLineSize(QLabel* label) {
  const QString text = label->text();
  // A label with a buddy shows its caption's '&' as an underline or not at
  // all, and measures it so; without one, a buddy changes nothing.
  const bool mnemonic = label->buddy() != nullptr && text.contains(u'&');
  if (text.isEmpty() || mnemonic || label->wordWrap() || label->margin() != 0 ||
      label->indent() > 0 || label->frameWidth() != 0 || !label->pixmap().isNull() ||
      label->minimumSize() != QSize(0, 0) || label->textFormat() == Qt::RichText ||
      label->textFormat() == Qt::MarkdownText ||
      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
    return {};
  }
  label->ensurePolished();
  const QMargins margins = label->contentsMargins();
  const int extra_width = margins.left() + margins.right();
  const int extra_height = margins.top() + margins.bottom();
  const Qt::Alignment alignment = QStyle::visualAlignment(
      text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, label->alignment());
  // Centring is left out as QLabel leaves it out: halving would round the size.
  const int flags = static_cast<int>(alignment & ~(Qt::AlignVCenter | Qt::AlignHCenter));
  const QRect bounds =
      label->fontMetrics().boundingRect(0, 0, 2000 - extra_width, 2000, flags, text);
  return {bounds.width() + extra_width, bounds.height() + extra_height};
}

void FitCaption(QLabel* label, const form::Component& described) {
  const QSize own_size = OneLineSize(label);
  if (!own_size.isValid()) {
    label->adjustSize();
    return;
  }
  QFont font = label->font();
  const int own = font.stretch() > 0 ? font.stretch() : int{QFont::Unstretched};
  // Qt lays text out in the description's pixels at every scale and draws
  // it grown with every other length, so a caption that fits at 96 dpi
  // fits on every screen.
  const int stretch = caption_fit::CondensedStretch(described, 96, own, [&](int trial) {
    if (trial == own) return own_size.width();
    font.setStretch(trial);
    label->setFont(font);
    return OneLineSize(label).width();
  });
  font.setStretch(stretch);
  label->setFont(font);
  label->resize(stretch == own ? own_size : OneLineSize(label));
}
