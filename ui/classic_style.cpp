#include "ui/classic_style.h"

#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>

namespace glimbo::ui {
namespace {

// Space between the caption and the dotted frame, the frame's own pixel
// included, on each side.
constexpr int kCaptionClearance = 2;
// The button's bevel, which the frame never covers.
constexpr int kBevel = 2;
// Space between a button's glyph and its caption.
constexpr int kGlyphSpacing = 4;

int ContentWidth(const QPushButton& button) {
  int width = button.fontMetrics().horizontalAdvance(button.text());
  if (!button.icon().isNull()) width += button.iconSize().width() + kGlyphSpacing;
  return width;
}

// The usual frame, widened round the caption where its inset would touch the
// letters, as far as the bevel allows.
QRect FocusFrame(const QRect& usual, const QPushButton& button) {
  const int needed = ContentWidth(button) + 2 * kCaptionClearance;
  if (needed <= usual.width()) return usual;
  const QRect inside = button.rect().adjusted(kBevel, kBevel, -kBevel, -kBevel);
  const int width = qMin(needed, inside.width());
  QRect frame = usual;
  frame.setLeft(inside.left() + (inside.width() - width) / 2);
  frame.setWidth(width);
  return frame;
}

}  // namespace

ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

void ClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
  const auto* button = qobject_cast<const QPushButton*>(widget);
  const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option);
  if (element == PE_FrameFocusRect && button != nullptr && focus != nullptr) {
    QStyleOptionFocusRect widened = *focus;
    widened.rect = FocusFrame(focus->rect, *button);
    QProxyStyle::drawPrimitive(element, &widened, painter, widget);
    return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace glimbo::ui
