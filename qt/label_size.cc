#include "qt/label_size.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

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

void FitCaption(QLabel* label, int width) {
  QSize size = OneLineSize(label);
  if (!size.isValid()) {
    label->adjustSize();
    return;
  }
  // The narrowest the face is drawn: further condensed, a caption no longer
  // reads as the window's font.
  constexpr int kNarrowest = 80;
  if (size.width() > width) {
    QFont font = label->font();
    const int own = font.stretch() > 0 ? font.stretch() : int{QFont::Unstretched};
    for (int stretch = own - 1; stretch >= own * kNarrowest / 100; --stretch) {
      font.setStretch(stretch);
      label->setFont(font);
      size = OneLineSize(label);
      if (size.width() <= width) break;
    }
  }
  label->resize(size);
}
