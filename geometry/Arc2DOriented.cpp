#include "geometry/Arc2DOriented.h"

#include <cmath>
#include <utility>

#include "geometry/ArcList2D.h"
#include "geometry/Circle2DOriented.h"
#include "geometry/Tangent2D.h"

Arc2DOriented::Arc2DOriented()
    : Arc2DOriented(Vec2D(0.0, 0.0), Vec2D(0.0, 0.0), Vec2D(0.0, 0.0), 0.0) {}

Arc2DOriented::Arc2DOriented(Vec2D start, Vec2D end, Vec2D centre, double orientation)
    : Object2D("Arc2DOriented", 8),
      m_Start(start),
      m_End(end),
      m_Centre(centre),
      m_Orientation(orientation) {}

// The sign of the radius only places the centre; the orientation is stored as given. A radius
// shorter than half the chord still gives a centre, off the chord by sqrt(h^2 - r^2).
Arc2DOriented::Arc2DOriented(Vec2D start, Vec2D end, double radius, double orientation)
    : Arc2DOriented() {
  if (start == end) return;
  m_Start = start;
  m_End = end;
  m_Orientation = orientation;
  Vec2D mid = (start + end) / 2.0;
  Vec2D half = end - mid;
  double h = half.Length();
  // The unit normal from the true half chord: a very short chord keeps its centre distance.
  Vec2D n = h > 0.0 ? Vec2D(-half.Y(), half.X()) / h : Vec2D(0.0, 0.0);
  double k = std::sqrt(std::fabs(radius * radius - h * h));
  m_Centre = radius > 0.0 ? mid + n * k : mid - n * k;
}

void Arc2DOriented::Reverse() {
  m_Orientation *= -1.0;
  std::swap(m_Start, m_End);
}

double Arc2DOriented::Radius() const { return (m_Start - m_Centre).Length(); }

// Every operation of an arc works on its whole circle, with the arc's orientation.
Circle2DOriented Arc2DOriented::WholeCircle() const {
  return Circle2DOriented(Radius(), m_Centre, m_Orientation);
}

int Arc2DOriented::TangentPointFrom(Vec2D point, Vec2D* t) const {
  Vec2D first, second;
  int n = Tangent2D::PointCircle(point, m_Centre, Radius(), &first, &second);
  if (n != 1 && n != 2) return 0;
  *t = n == 2 && m_Orientation == 1.0 ? second : first;
  return 1;
}
