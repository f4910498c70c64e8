// The program's pictures, each drawn by its own function. Every function is
// deterministic: running the generator twice writes the same files.
#pragma once

#include <QImage>

namespace glimbo::pictures {

// 32 x 32, two colours: black strokes, white transparent.
QImage programIcon();

// 25 x 22, at most 16 colours, the corner colour transparent.
QImage cameraGlyph();

// 18 x 18 button glyphs for "Пересчитать", "Вращать" and "Выход".
QImage retryGlyph();
QImage yesGlyph();
QImage closeGlyph();

// The grey, embossed look of a glyph on a disabled button.
QImage disabledGlyph(const QImage& glyph);

// 222 x 233, 8 bits per pixel with a 256-colour palette.
QImage aboutPicture();

// Enlarges a picture by whole pixels, without smoothing.
QImage enlarged(const QImage& image, int factor);

}  // namespace glimbo::pictures
