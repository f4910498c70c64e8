// The screenshot button's picture: a white photo camera with a dark green
// round lens, on a green-grey ground inside a light frame. Sixteen colours;
// the corner colour is made transparent so the frame looks rounded.
#include <cmath>

#include "pictures.h"
#include "pixel_canvas.h"

namespace glimbo::pictures {
namespace {

constexpr int kWidth = 25, kHeight = 22;

enum Colour {
  kCorner,      // transparent
  kFrameLight,  // outer frame
  kFrameMid,    // inner frame
  kGround,      // green-grey ground
  kGroundDark,  // the camera's shadow on the ground
  kWhite,       // camera body
  kBodyShade,   // the body's lower and right side
  kBodyEdge,    // grey seams
  kOutline,     // dark outline
  kLensRim,     // dark metal round the lens
  kLensDark,    // the glass
  kLensMid,
  kLensLight,
  kGlint,
  kFlash,
  kColourCount
};

QVector<QRgb> palette() {
  QVector<QRgb> colours(kColourCount);
  colours[kCorner] = qRgba(255, 0, 255, 0);
  colours[kFrameLight] = qRgb(244, 246, 240);
  colours[kFrameMid] = qRgb(196, 204, 194);
  colours[kGround] = qRgb(120, 142, 124);
  colours[kGroundDark] = qRgb(86, 104, 90);
  colours[kWhite] = qRgb(255, 255, 255);
  colours[kBodyShade] = qRgb(214, 220, 214);
  colours[kBodyEdge] = qRgb(156, 164, 158);
  colours[kOutline] = qRgb(40, 48, 44);
  colours[kLensRim] = qRgb(128, 138, 132);
  colours[kLensDark] = qRgb(0, 62, 30);
  colours[kLensMid] = qRgb(0, 104, 52);
  colours[kLensLight] = qRgb(40, 150, 84);
  colours[kGlint] = qRgb(214, 250, 224);
  colours[kFlash] = qRgb(255, 248, 196);
  return colours;
}

void drawFrame(PixelCanvas& c) {
  c.fillRect(0, 0, kWidth - 1, kHeight - 1, kFrameLight);
  c.fillRect(1, 1, kWidth - 2, kHeight - 2, kFrameMid);
  c.fillRect(2, 2, kWidth - 3, kHeight - 3, kGround);
  for (int x : {0, kWidth - 1})
    for (int y : {0, kHeight - 1}) c.set(x, y, kCorner);
}

// An outlined box with its two bottom-most rows and right column shaded.
void drawBox(PixelCanvas& c, int x0, int y0, int x1, int y1) {
  c.fillRect(x0, y0, x1, y1, kOutline);
  c.fillRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, kWhite);
  c.fillRect(x0 + 1, y1 - 2, x1 - 1, y1 - 1, kBodyShade);
  c.fillRect(x1 - 1, y0 + 1, x1 - 1, y1 - 1, kBodyShade);
}

void drawBody(PixelCanvas& c) {
  // shadow first, one pixel down and right
  c.fillRect(5, 18, 22, 18, kGroundDark);
  c.fillRect(22, 7, 22, 18, kGroundDark);
  drawBox(c, 9, 4, 16, 8);     // viewfinder hump
  drawBox(c, 3, 6, 21, 17);    // body
  c.fillRect(10, 7, 15, 7, kWhite);  // the hump opens into the body
  for (int x : {3, 21})
    for (int y : {6, 17}) c.set(x, y, c.at(x, y + (y == 6 ? -1 : 1)));  // round corners
  c.fillRect(4, 10, 20, 10, kBodyEdge);  // grip seam
  c.fillRect(18, 5, 20, 5, kOutline);    // shutter button
  c.fillRect(5, 8, 7, 8, kFlash);        // flash window
  c.set(8, 8, kBodyEdge);
}

void drawLens(PixelCanvas& c) {
  const double cx = 12.0, cy = 12.0;
  for (int y = 6; y <= 18; ++y)
    for (int x = 6; x <= 18; ++x) {
      const double dx = x - cx, dy = y - cy;
      const double r = std::sqrt(dx * dx + dy * dy);
      if (r > 4.6) continue;
      if (r > 3.7) c.set(x, y, kLensRim);
      else if (r > 2.8) c.set(x, y, kLensDark);
      else if (dx + dy > 0.5) c.set(x, y, kLensDark);  // lower right in shade
      else if (dx + dy > -1.5) c.set(x, y, kLensMid);
      else c.set(x, y, kLensLight);
    }
  c.set(11, 10, kGlint);
  c.set(10, 11, kGlint);
  c.set(10, 10, kGlint);
  c.set(14, 14, kLensMid);  // faint reflection low on the glass
}

}  // namespace

QImage cameraGlyph() {
  PixelCanvas canvas(kWidth, kHeight, palette());
  drawFrame(canvas);
  drawBody(canvas);
  drawLens(canvas);
  return canvas.image();
}

}  // namespace glimbo::pictures
