// A small palette canvas for pictures drawn pixel by pixel: every pixel is an
// index into a colour table that the picture chooses itself.
#pragma once

#include <QImage>
#include <QVector>

namespace glimbo::pictures {

class PixelCanvas {
public:
  PixelCanvas(int width, int height, const QVector<QRgb>& colours);

  void set(int x, int y, int index);
  int at(int x, int y) const;
  void fillRect(int x0, int y0, int x1, int y1, int index);  // inclusive corners
  void line(int x0, int y0, int x1, int y1, int index);       // Bresenham
  const QImage& image() const { return image_; }

private:
  QImage image_;
};

}  // namespace glimbo::pictures
