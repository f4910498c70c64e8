// The 18 x 18 glyphs of the three push buttons with pictures, in the manner
// of the classic stock button glyphs: retry (two green arrows chasing each
// other round a circle), yes (a green check mark) and close (an open door).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry.h"
#include "pictures.h"

namespace glimbo::pictures {
namespace {

constexpr int kSize = 18;
const QColor kGreen(0, 168, 0);
const QColor kDarkGreen(0, 80, 0);

QImage blankGlyph() {
  QImage image(kSize, kSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// Pixel centres of the 18 x 18 grid, in the coordinates the shapes use.
QPointF centreOf(int x, int y) { return QPointF(x + 0.5, y + 0.5); }

// Paints a one-colour shape the way the stock glyphs are drawn: a dark
// outline round it and the bright colour inside. `inside` answers for the
// pixel (x, y).
template <typename Inside>
void paintOutlinedShape(QImage& image, Inside inside, QColor outline, QColor fill) {
  auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < kSize && y < kSize && inside(x, y); };
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (!in(x, y)) continue;
      const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
      image.setPixelColor(x, y, edge ? outline : fill);
    }
}

// Angle of p round the centre, counter-clockwise on screen, in [0, 360).
double angleOf(QPointF p, QPointF centre) {
  const double a = std::atan2(-(p.y() - centre.y()), p.x() - centre.x()) * 180.0 / std::numbers::pi;
  return a < 0 ? a + 360.0 : a;
}

// The upper of the two retry arrows: an arc over the top of the circle from
// the upper left to the right, where its head points down. The lower arrow
// is the same turned half round.
bool inUpperArrow(int x, int y) {
  const QPointF centre(9.0, 9.0), p = centreOf(x, y);
  const double r = std::hypot(p.x() - centre.x(), p.y() - centre.y());
  const double a = angleOf(p, centre);
  if (std::abs(r - 5.3) <= 1.8 && a >= 22.0 && a <= 125.0) return true;
  // the head: rows 7 to 10, eight pixels wide narrowing by two each row
  if (y < 7 || y > 10) return false;
  const int inset = y - 7;
  return x >= 10 + inset && x <= 17 - inset;
}

}  // namespace

QImage retryGlyph() {
  QImage image = blankGlyph();
  paintOutlinedShape(
      image, [](int x, int y) { return inUpperArrow(x, y) || inUpperArrow(kSize - 1 - x, kSize - 1 - y); },
      kDarkGreen, kGreen);
  return image;
}

QImage yesGlyph() {
  QImage image = blankGlyph();
  const QPointF a(3.5, 9.0), b(7.0, 12.5), c(14.5, 4.0);
  paintOutlinedShape(
      image,
      [&](int x, int y) {
        const QPointF p = centreOf(x, y);
        return std::min(distanceToSegment(p, a, b), distanceToSegment(p, b, c)) <= 1.9;
      },
      kDarkGreen, kGreen);
  return image;
}

// A door frame with a dark doorway and the wooden leaf swung open towards
// the viewer on its right-hand hinges, drawn pixel by pixel.
QImage closeGlyph() {
  QImage image = blankGlyph();
  const QColor frame(64, 64, 64), doorway(16, 16, 48), floorShade(176, 152, 72), floorLight(255, 232, 120);
  const QColor wood(200, 136, 56), woodEdge(104, 56, 8), woodLight(236, 190, 112);
  for (int y = 1; y <= 16; ++y)
    for (int x = 1; x <= 10; ++x) {
      const bool border = x == 1 || x == 10 || y == 1 || y == 16;
      QColor c = border ? frame : doorway;
      if (!border && y == 14) c = floorShade;  // light falls on the floor
      if (!border && y == 15) c = floorLight;
      image.setPixelColor(x, y, c);
    }
  // The leaf: each column a little lower than the one before, as seen at
  // an angle; its rim dark, a light stile near the hinge, a knob.
  for (int x = 11; x <= 16; ++x) {
    const int top = 1 + (x - 10) * 2 / 3, bottom = std::min(17, 16 + (x - 10) / 3);
    for (int y = top; y <= bottom; ++y) {
      const bool rim = y == top || y == bottom || x == 11 || x == 16;
      image.setPixelColor(x, y, rim ? woodEdge : x == 12 ? woodLight : wood);
    }
  }
  image.setPixelColor(14, 10, woodEdge);
  image.setPixelColor(14, 11, woodEdge);
  return image;
}

// The classic disabled look: the glyph's darker pixels become one grey
// shape, with a white copy of it one pixel down and to the right.
QImage disabledGlyph(const QImage& glyph) {
  const QImage src = glyph.convertToFormat(QImage::Format_ARGB32);
  auto isShape = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= src.width() || y >= src.height()) return false;
    const QRgb c = src.pixel(x, y);
    return qAlpha(c) >= 128 && qGray(c) < 128;
  };
  QImage out(src.size(), QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      if (isShape(x, y)) out.setPixel(x, y, qRgb(128, 128, 128));
      else if (isShape(x - 1, y - 1)) out.setPixel(x, y, qRgb(255, 255, 255));
    }
  return out;
}

}  // namespace glimbo::pictures
