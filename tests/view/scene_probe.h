// What a frame of the view should look like: where a point of the scene
// lands in the window's picture for a given orientation, and which colours
// the one light can give a surface of a given base colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <cmath>

namespace probe {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<std::array<double, 3>, 3>;

inline Mat3 Identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

inline Mat3 Multiply(const Mat3& a, const Mat3& b) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

inline Vec3 Apply(const Mat3& m, const Vec3& v) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r[i] += m[i][k] * v[k];
  return r;
}

// GL's rotation by an angle in degrees about a unit axis.
inline Mat3 Rotation(double degrees, const Vec3& axis) {
  const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
  const double x = axis[0], y = axis[1], z = axis[2];
  return {{{x * x * (1 - c) + c, x * y * (1 - c) - z * s, x * z * (1 - c) + y * s},
           {y * x * (1 - c) + z * s, y * y * (1 - c) + c, y * z * (1 - c) - x * s},
           {z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, z * z * (1 - c) + c}}};
}

// The orientation after a number of rotation steps from the start.
inline Mat3 AfterSteps(int steps) {
  const Mat3 step = Multiply(Multiply(Rotation(2, {0, 1, 0}), Rotation(1, {1, 0, 0})),
                             Rotation(0.5, {0, 0, 1}));
  Mat3 m = Identity();
  for (int i = 0; i < steps; ++i) m = Multiply(m, step);
  return m;
}

// What places the view's frame in the window's picture: the window's outer
// size (the window manager's decoration included), its client height, and
// the device pixels per window pixel. Without a window manager the outer
// size is the client size.
struct WindowGeometry {
  WindowGeometry(QSize outerSize) : outer(outerSize), clientHeight(outerSize.height()) {}
  WindowGeometry(QSize outerSize, int client, double pixelRatio)
      : outer(outerSize), clientHeight(client), ratio(pixelRatio) {}
  QSize outer;
  int clientHeight;
  double ratio = 1;
};

// The pixel of the window's picture (origin top left, device pixels) on
// which a scene point lands: viewport 10 pixels in from the lower left of
// the client area, outer size less 300 by 50, x and y in [-100, 100] across
// it.
inline QPoint PixelOf(const Vec3& scene, const Mat3& orientation, const WindowGeometry& window) {
  const Vec3 eye = Apply(orientation, scene);
  const double width = window.outer.width() - 300, height = window.outer.height() - 50;
  const double glX = window.ratio * (10 + (eye[0] / 100 + 1) * width / 2);
  const double glY = window.ratio * (10 + (eye[1] / 100 + 1) * height / 2);
  const int pictureHeight = int(std::lround(window.clientHeight * window.ratio));
  return QPoint(int(std::floor(glX)), pictureHeight - 1 - int(std::floor(glY)));
}

// Light 0 at (3, 3, 3) before the viewer, ambient (0.3, 0.6, 0.5), plus GL's
// scene ambient of 0.2: a surface of colour c shows c * (ambient + d), d
// being the diffuse share from 0 (turned away) to 1 (facing the light).
inline const Vec3 kAmbient = {0.5, 0.8, 0.7};

inline double Diffuse(const Vec3& scene, const Mat3& orientation) {
  const Vec3 eye = Apply(orientation, scene);
  const Vec3 normal = Apply(orientation, {0, 0, 1});
  Vec3 toLight = {3 - eye[0], 3 - eye[1], 3 - eye[2]};
  const double length = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] +
                                   toLight[2] * toLight[2]);
  double d = 0;
  for (int i = 0; i < 3; ++i) d += normal[i] * toLight[i] / length;
  return d > 0 ? d : 0;
}

inline QColor LitColour(const Vec3& base, double diffuse) {
  auto channel = [&](int i) { return std::fmin(1.0, base[i] * (kAmbient[i] + diffuse)); };
  return QColor::fromRgbF(float(channel(0)), float(channel(1)), float(channel(2)));
}

// A lit line under smooth shading: the colours lit at its two ends, mixed
// in proportion along it.
inline QColor LitLineColour(const Vec3& from, const Vec3& to, double t, const Vec3& base,
                            const Mat3& orientation) {
  const QColor a = LitColour(base, Diffuse(from, orientation));
  const QColor b = LitColour(base, Diffuse(to, orientation));
  auto mix = [t](float x, float y) { return x + t * (y - x); };
  return QColor::fromRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())),
                          float(mix(a.blueF(), b.blueF())));
}

inline QColor FlatColour(const Vec3& base) {
  return QColor::fromRgbF(float(base[0]), float(base[1]), float(base[2]));
}

inline bool Near(QColor a, QColor b, int tolerance = 3) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// A colour that the light can give the base colour under some orientation:
// each channel, min(1, c * (ambient + d)), rises with d, so each allows an
// interval of d; the three must meet within [0, 1].
inline bool IsLit(QColor pixel, const Vec3& base, int tolerance = 3) {
  const double slack = tolerance / 255.0;
  const double value[3] = {pixel.redF(), pixel.greenF(), pixel.blueF()};
  double low = 0, high = 1;
  for (int i = 0; i < 3; ++i) {
    if (value[i] - slack > 1) return false;
    low = std::fmax(low, (value[i] - slack) / base[i] - kAmbient[i]);
    if (value[i] + slack < 1) high = std::fmin(high, (value[i] + slack) / base[i] - kAmbient[i]);
  }
  return low <= high;
}

inline bool IsBlack(QColor pixel) { return Near(pixel, Qt::black, 2); }

// Calls visit with every pixel of the region that the light can give the
// base colour.
template <typename Visit>
void ForEachLit(const QImage& image, const QRect& region, const Vec3& base, Visit visit) {
  const QRect inside = region & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (IsLit(image.pixelColor(x, y), base)) visit(QPoint(x, y));
}

// Whether some pixel within `reach` of the point satisfies the test.
template <typename Test>
bool AnyAround(const QImage& image, QPoint at, int reach, Test test) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const QPoint p = at + QPoint(dx, dy);
      if (image.rect().contains(p) && test(image.pixelColor(p))) return true;
    }
  return false;
}

// The base colours of the scene.
inline const Vec3 kXAxis = {1, 0.2, 0.2};
inline const Vec3 kYAxis = {0.2, 1, 0.2};
inline const Vec3 kZAxis = {0.2, 0.2, 1};
inline const Vec3 kPoint = {0.8, 0.9, 0.6};
inline const Vec3 kFilledBar = {0.7, 0.8, 0.6};
inline const Vec3 kWireBar = {0.7, 0.4, 0.3};

}  // namespace probe
