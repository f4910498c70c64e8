// Plane geometry shared by the drawn pictures.
#pragma once

#include <QPointF>
#include <algorithm>
#include <cmath>

namespace glimbo::pictures {

// Distance from p to the nearest point of the segment a-b.
inline double distanceToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a, ap = p - a;
  const double len2 = QPointF::dotProduct(ab, ab);
  const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(ap, ab) / len2, 0.0, 1.0) : 0.0;
  const QPointF q = a + ab * t;
  return std::hypot(p.x() - q.x(), p.y() - q.y());
}

}  // namespace glimbo::pictures
