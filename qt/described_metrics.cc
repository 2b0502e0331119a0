#include "qt/described_metrics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace {

// A Windows page control at 96 dpi: tabs 18 pixels high, their row and the
// frame 24 pixels from the control's top to its page, and the page inset by
// four pixels on the other three sides. Every page's controls were placed
// in that page; a style with taller tabs or a wider frame would push the
// last of them under the frame.
constexpr int kTabHeight = 18;
constexpr int kPageTop = 24;
constexpr int kPageInset = 4;
// The marks of a radio button and a check box, 13 pixels, and the gap before
// the caption: the captions' widths were chosen by them.
constexpr int kMarkSize = 13;
constexpr int kMarkGap = 4;

class DescribedMetrics final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    switch (metric) {
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
        return kMarkSize;
      case PM_RadioButtonLabelSpacing:
      case PM_CheckBoxLabelSpacing:
        return kMarkGap;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

  // Some styles (Adwaita) lay a mark and its caption out by sizes of their
  // own: both are drawn where the sizes above put them.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (button == nullptr || (element != CE_RadioButton && element != CE_CheckBox)) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    const bool radio = element == CE_RadioButton;
    QStyleOptionButton part = *button;
    part.rect =
        subElementRect(radio ? SE_RadioButtonIndicator : SE_CheckBoxIndicator, button, widget);
    drawPrimitive(radio ? PE_IndicatorRadioButton : PE_IndicatorCheckBox, &part, painter, widget);
    part.rect =
        subElementRect(radio ? SE_RadioButtonContents : SE_CheckBoxContents, button, widget);
    drawItemText(painter, part.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                 button->palette, (button->state & State_Enabled) != 0, button->text,
                 QPalette::WindowText);
    if ((button->state & State_HasFocus) != 0) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(*button);
      const int width = button->fontMetrics.horizontalAdvance(button->text);
      focus.rect = QRect(part.rect.left() - 1, part.rect.top(),
                         std::min(width + 2, part.rect.width()), part.rect.height());
      drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
  }

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                         const QWidget* widget) const override {
    QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    if (type == CT_TabBarTab) size.setHeight(kTabHeight);
    return size;
  }

  QRect subElementRect(SubElement element, const QStyleOption* option,
                       const QWidget* widget) const override {
    const QRect base = QProxyStyle::subElementRect(element, option, widget);
    switch (element) {
      case SE_RadioButtonIndicator:
      case SE_CheckBoxIndicator: {
        const QRect& whole = option->rect;
        return visualRect(option->direction, whole,
                          QRect(whole.left(), whole.top() + (whole.height() - kMarkSize) / 2,
                                kMarkSize, kMarkSize));
      }
      case SE_RadioButtonContents:
      case SE_CheckBoxContents:
        return visualRect(option->direction, option->rect,
                          option->rect.adjusted(kMarkSize + kMarkGap, 0, 0, 0));
      default:
        break;
    }
    const auto* pages = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
    if (pages == nullptr || pages->shape != QTabBar::RoundedNorth) return base;
    const QRect whole = pages->rect;
    switch (element) {
      case SE_TabWidgetTabBar:
        // The style's place in the row, but never below it.
        return QRect(base.left(), whole.top(), base.width(), std::min(base.height(), kPageTop));
      case SE_TabWidgetTabPane: {
        const int top = whole.top() + std::min(pages->tabBarSize.height(), kPageTop - 2);
        return QRect(whole.left(), top, whole.width(), whole.bottom() + 1 - top);
      }
      case SE_TabWidgetTabContents:
        return whole.adjusted(kPageInset, kPageTop, -kPageInset, -kPageInset);
      default:
        return base;
    }
  }
};

// One for the application, over a style of the application's kind: a proxy
// takes its base style for its own.
QStyle* Metrics() {
  static QStyle* const metrics = [] {
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    auto* style = base != nullptr ? new DescribedMetrics(base) : new DescribedMetrics();
    style->setParent(QApplication::instance());
    return style;
  }();
  return metrics;
}

}  // namespace

void KeepDescribedMetrics(QWidget* client_area) {
  for (auto* pages : client_area->findChildren<QTabWidget*>()) {
    pages->tabBar()->setStyle(Metrics());
    pages->setStyle(Metrics());
  }
  for (auto* button : client_area->findChildren<QAbstractButton*>()) {
    if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button)) {
      button->setStyle(Metrics());
    }
  }
}
