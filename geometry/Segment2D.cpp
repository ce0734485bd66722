#include "geometry/Segment2D.h"

#include "geometry/Intersection2D.h"

Segment2D::Segment2D() : Segment2D(Vec2D(0.0, 0.0), Vec2D(0.0, 0.0)) {}

Segment2D::Segment2D(Vec2D start, Vec2D end)
    : Straight2D("Segment2D", 4), m_Start(start), m_End(end) {}

// Normalised by the in-place rule: a direction shorter than the tolerance is returned as it is.
Vec2D Segment2D::Direction() const {
  Vec2D d = m_End - m_Start;
  d.Normalize();
  return d;
}

double Segment2D::Length() const { return (m_End - m_Start).Length(); }

bool Segment2D::IsDegenerate() const { return m_Start == m_End; }

int Segment2D::IntersectSegment(const Segment2D& other, Vec2D* out) const {
  if (IsDegenerate() || other.IsDegenerate()) return 0;
  return Intersection2D::SegmentSegment(m_Start, m_End, other.m_Start, other.m_End, out);
}
