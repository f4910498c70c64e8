/*
 * Paints two bevels over the filled background, the inner one starting where the outer one ends;
 * both have the same width and take their shades from the widget's palette.
 */
#include "ui/bevel_panel.h"

#include <QPainter>

namespace glimbo::ui {

namespace {

// Draws `width` nested one-pixel frames inward from `rect` and gives the
// rectangle left inside them.
QRect DrawBevel(QPainter& painter, QRect rect, Bevel bevel, int width, const QPalette& palette) {
  const QColor dark = palette.color(QPalette::Dark);
  const QColor light = palette.color(QPalette::Light);
  const QColor topLeft = bevel == Bevel::Sunken ? dark : light;
  const QColor bottomRight = bevel == Bevel::Sunken ? light : dark;
  // Stops once the rectangle is used up, so too large a width draws no inverted frames. Width 2 in
  // a 10 by 10 rectangle leaves 6 by 6.
  for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
    painter.setPen(topLeft);
    painter.drawLine(rect.bottomLeft(), rect.topLeft());
    painter.drawLine(rect.topLeft(), rect.topRight());
    // Drawn second, so the top right and bottom left corner pixels take this colour.
    painter.setPen(bottomRight);
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomRight(), rect.bottomLeft());
    rect.adjust(1, 1, -1, -1);
  }
  return rect;
}

}  // namespace

BevelPanel::BevelPanel(Bevel outer, Bevel inner, int bevelWidth, QWidget* parent)
    : QWidget(parent), outer_(outer), inner_(inner), width_(bevelWidth) {
  setAutoFillBackground(true);
}

void BevelPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect inside = DrawBevel(painter, rect(), outer_, width_, palette());
  DrawBevel(painter, inside, inner_, width_, palette());
}

}  // namespace glimbo::ui
