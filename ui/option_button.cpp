/*
 * Paints the radio button in place of Qt's own layout, from the same style option, so the mark
 * still follows the desktop style and the button's state.
 */
#include "ui/option_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace glimbo::ui {

namespace {
constexpr int kCaptionGap = 3;  // between the caption and the mark
constexpr int kCaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
}  // namespace

void OptionButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);

  const int markWidth = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this);
  const int markHeight = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this);
  QStyleOptionButton mark = option;
  // Centred vertically: a mark 13 high in a button 17 high starts at y 2.
  mark.rect = QRect(width() - markWidth, (height() - markHeight) / 2, markWidth, markHeight);
  painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, mark);

  const QRect captionArea(0, 0, width() - markWidth - kCaptionGap, height());
  painter.drawItemText(captionArea, kCaptionFlags, palette(), isEnabled(), text(), QPalette::WindowText);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The focus frame hugs the caption, not the whole button, and is cut to the widget when the
    // caption is too long.
    focus.rect = painter.fontMetrics().boundingRect(captionArea, kCaptionFlags, text()) & rect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

}  // namespace glimbo::ui
