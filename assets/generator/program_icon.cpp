// The program's icon: a diagonal stroke from the lower left to the upper
// right corner, thickest in the middle, with eight short rays round it, like
// a glint on a thread. Black on transparent white, two colours.
#include <cmath>
#include <numbers>

#include "pictures.h"
#include "pixel_canvas.h"

namespace glimbo::pictures {
namespace {

constexpr int kSize = 32;
constexpr int kWhite = 0, kBlack = 1;

// Half the stroke's width across the diagonal, in steps of x + y, at the
// distance t (in diagonal steps) from the centre: a hairline at the ends,
// swelling to its full width only round the middle.
int halfWidthAt(int t) {
  const int distance = std::abs(t);
  if (distance <= 5) return 2;
  if (distance <= 17) return 1;
  return 0;
}

void drawStroke(PixelCanvas& canvas) {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int across = x + y - (kSize - 1);
      const int along = x - y;
      if (std::abs(across) <= std::max(0, halfWidthAt(along))) canvas.set(x, y, kBlack);
    }
}

// Rays sit between the eight compass directions, so none lies on the stroke.
void drawRays(PixelCanvas& canvas) {
  const double centre = (kSize - 1) / 2.0;
  for (int k = 0; k < 8; ++k) {
    const double angle = (22.5 + 45.0 * k) * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const int inner = 9, outer = 14;
    canvas.line(static_cast<int>(std::lround(centre + inner * c)),
                static_cast<int>(std::lround(centre - inner * s)),
                static_cast<int>(std::lround(centre + outer * c)),
                static_cast<int>(std::lround(centre - outer * s)), kBlack);
  }
}

}  // namespace

QImage programIcon() {
  PixelCanvas canvas(kSize, kSize, {qRgba(255, 255, 255, 0), qRgba(0, 0, 0, 255)});
  drawStroke(canvas);
  drawRays(canvas);
  return canvas.image();
}

QImage enlarged(const QImage& image, int factor) {
  return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace glimbo::pictures
