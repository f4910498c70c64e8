/*
 * Draws on an 8-bit indexed image; fillRect and line put each pixel through set, which drops
 * points outside, so shapes may overhang the edges.
 */
#include "pixel_canvas.h"

#include <cstdlib>

namespace glimbo::pictures {

PixelCanvas::PixelCanvas(int width, int height, const QVector<QRgb>& colours)
    : image_(width, height, QImage::Format_Indexed8) {
  image_.setColorTable(colours);
  // A new QImage is uninitialised; this makes entry 0 the background.
  image_.fill(0);
}

void PixelCanvas::set(int x, int y, int index) {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
  image_.setPixel(x, y, static_cast<uint>(index));
}

int PixelCanvas::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return -1;
  return image_.pixelIndex(x, y);
}

void PixelCanvas::fillRect(int x0, int y0, int x1, int y1, int index) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) set(x, y, index);
}

void PixelCanvas::line(int x0, int y0, int x1, int y1, int index) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    set(x0, y0, index);
    if (x0 == x1 && y0 == y1) break;
    // Both tests use this one value, so a step can be diagonal: (0,0) to (2,1) sets (0,0), (1,1),
    // (2,1).
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

}  // namespace glimbo::pictures
