// The about window's picture: a dark cyan, rough surface lit by a blue glow
// in the middle, crossed from the lower left to the upper right by a bright
// green stroke that breaks into a zig-zag half way. Drawn in full colour,
// then reduced to a 256-colour palette by median cut.
#include <QColor>
#include <QPointF>
#include <QVector>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry.h"
#include "pictures.h"

namespace glimbo::pictures {
namespace {

constexpr int kWidth = 222, kHeight = 233;

// Lattice noise from an integer hash: the same seed gives the same picture.
double latticeValue(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double smoothNoise(double x, double y, uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = latticeValue(x0, y0, seed) * (1 - sx) + latticeValue(x0 + 1, y0, seed) * sx;
  const double bottom =
      latticeValue(x0, y0 + 1, seed) * (1 - sx) + latticeValue(x0 + 1, y0 + 1, seed) * sx;
  return top * (1 - sy) + bottom * sy;
}

// Height of the rough surface: five octaves, the fine ones strong enough to
// read as grit.
double surfaceHeight(double x, double y) {
  double sum = 0, amplitude = 1, frequency = 1.0 / 28.0;
  for (uint32_t octave = 0; octave < 5; ++octave) {
    sum += amplitude * smoothNoise(x * frequency, y * frequency, 0x9E3779B9u * (octave + 1));
    amplitude *= 0.6;
    frequency *= 2.1;
  }
  return sum;
}

struct Rgb {
  double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The surface lit from the upper left, dark cyan.
Rgb surfaceColour(int x, int y) {
  const double dx = surfaceHeight(x + 1, y) - surfaceHeight(x - 1, y);
  const double dy = surfaceHeight(x, y + 1) - surfaceHeight(x, y - 1);
  const double light = std::clamp(0.62 - 3.2 * (dx + dy), 0.15, 1.25);
  const double grain = latticeValue(x, y, 0xC0FFEEu) - 0.5;
  const double tone = light * (0.8 + 0.25 * surfaceHeight(x * 0.5, y * 0.5) / 2.3) + 0.12 * grain;
  return {10 + 20 * tone, 78 * tone + 12, 88 * tone + 16};
}

Rgb withBlueGlow(Rgb c, int x, int y) {
  const double dx = x - kWidth * 0.5, dy = y - kHeight * 0.5;
  const double glow = std::exp(-(dx * dx + dy * dy) / (2 * 46.0 * 46.0));
  const Rgb blue{40, 90, 255};
  const Rgb lit = mix(c, blue, 0.85 * glow);
  return {lit.r + 40 * glow * glow, lit.g + 50 * glow * glow, lit.b + 30 * glow * glow};
}

// The stroke's path: rising from the lower left, a zig-zag in the middle,
// then on to the upper right. Sub-divided with a small fixed wobble so it
// looks drawn by hand.
std::vector<QPointF> strokePath() {
  const std::array<QPointF, 6> corners{QPointF(-6, 242), QPointF(84, 150), QPointF(132, 140),
                                       QPointF(90, 102), QPointF(140, 86), QPointF(230, -8)};
  std::vector<QPointF> path;
  int step = 0;
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    const QPointF a = corners[i], b = corners[i + 1];
    const int pieces = std::max(2, static_cast<int>(std::hypot(b.x() - a.x(), b.y() - a.y()) / 6));
    for (int k = 0; k < pieces; ++k, ++step) {
      const QPointF p = a + (b - a) * (double(k) / pieces);
      const double wobble = k == 0 ? 0 : (latticeValue(step, 7, 0xBEEFu) - 0.5) * 1.6;
      path.push_back(p + QPointF(wobble, -wobble));
    }
  }
  path.push_back(corners.back());
  return path;
}

Rgb withGreenStroke(Rgb c, int x, int y, const std::vector<QPointF>& path) {
  double d = 1e9;
  for (std::size_t i = 0; i + 1 < path.size(); ++i)
    d = std::min(d, distanceToSegment(QPointF(x, y), path[i], path[i + 1]));
  const double halo = std::exp(-d * d / (2 * 6.0 * 6.0));
  const double body = std::clamp(2.6 - d, 0.0, 1.0);
  const double core = std::clamp(1.3 - d, 0.0, 1.0);
  c = mix(c, Rgb{30, 200, 60}, 0.75 * halo);
  c = mix(c, Rgb{70, 255, 60}, body);
  return mix(c, Rgb{210, 255, 170}, core);
}

QRgb toRgb(Rgb c) {
  auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return qRgb(channel(c.r), channel(c.g), channel(c.b));
}

// Median cut: split the box with the widest channel range at its median
// until there are 256 boxes; each box's mean is one palette colour.
QVector<QRgb> medianCutPalette(const std::vector<QRgb>& pixels) {
  struct Box {
    std::vector<QRgb> colours;
  };
  auto channelOf = [](QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); };
  auto widest = [&](const Box& box, int& channel) {
    int best = -1;
    for (int ch = 0; ch < 3; ++ch) {
      int lo = 255, hi = 0;
      for (QRgb c : box.colours) lo = std::min(lo, channelOf(c, ch)), hi = std::max(hi, channelOf(c, ch));
      if (hi - lo > best) best = hi - lo, channel = ch;
    }
    return best;
  };
  std::vector<Box> boxes{{pixels}};
  while (boxes.size() < 256) {
    int pick = -1, pickChannel = 0, pickRange = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      int ch = 0;
      const int range = widest(boxes[i], ch) * (boxes[i].colours.size() > 1 ? 1 : 0);
      if (range > pickRange) pick = static_cast<int>(i), pickChannel = ch, pickRange = range;
    }
    if (pick < 0) break;
    std::vector<QRgb>& cs = boxes[pick].colours;
    std::sort(cs.begin(), cs.end(),
              [&](QRgb a, QRgb b) { return channelOf(a, pickChannel) < channelOf(b, pickChannel); });
    Box upper{std::vector<QRgb>(cs.begin() + cs.size() / 2, cs.end())};
    cs.resize(cs.size() / 2);
    boxes.push_back(std::move(upper));
  }
  QVector<QRgb> palette;
  for (const Box& box : boxes) {
    double r = 0, g = 0, b = 0;
    for (QRgb c : box.colours) r += qRed(c), g += qGreen(c), b += qBlue(c);
    const double n = static_cast<double>(box.colours.size());
    palette.push_back(qRgb(int(std::lround(r / n)), int(std::lround(g / n)), int(std::lround(b / n))));
  }
  while (palette.size() < 256) palette.push_back(qRgb(0, 0, 0));
  return palette;
}

int nearestIndex(const QVector<QRgb>& palette, QRgb c) {
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < palette.size(); ++i) {
    const int dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
              db = qBlue(c) - qBlue(palette[i]);
    const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

}  // namespace

QImage aboutPicture() {
  const std::vector<QPointF> path = strokePath();
  std::vector<QRgb> pixels;
  pixels.reserve(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      pixels.push_back(toRgb(withGreenStroke(withBlueGlow(surfaceColour(x, y), x, y), x, y, path)));

  const QVector<QRgb> palette = medianCutPalette(pixels);
  QImage image(kWidth, kHeight, QImage::Format_Indexed8);
  image.setColorTable(palette);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      image.setPixel(x, y, static_cast<uint>(nearestIndex(palette, pixels[y * kWidth + x])));
  return image;
}

}  // namespace glimbo::pictures
