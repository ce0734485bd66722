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

int Arc2DOriented::IntersectLine2D(const Line2D& other, Vec2D* out1, Vec2D* out2) const {
  return WholeCircle().IntersectLine2D(other, out1, out2);
}

int Arc2DOriented::IntersectLineOriented(const Line2DORiented& other, Vec2D* out1,
                                         Vec2D* out2) const {
  return WholeCircle().IntersectLineOriented(other, out1, out2);
}

int Arc2DOriented::IntersectSegmentLine(const Segment2D& other, Vec2D* out1, Vec2D* out2) const {
  return WholeCircle().IntersectSegmentLine(other, out1, out2);
}

int Arc2DOriented::IntersectSegment(const Segment2D& other, Vec2D* out1, Vec2D* out2) const {
  return WholeCircle().IntersectSegment(other, out1, out2);
}

int Arc2DOriented::IntersectCircle2D(const Circle2D& other, Vec2D* out1, Vec2D* out2) const {
  return WholeCircle().IntersectCircle2D(other, out1, out2);
}

int Arc2DOriented::IntersectCircleOriented(const Circle2DOriented& other, Vec2D* out1,
                                           Vec2D* out2) const {
  return WholeCircle().IntersectCircleOriented(other, out1, out2);
}

int Arc2DOriented::IntersectCircleOrientedA(const Circle2DOriented& other, Vec2D* t) const {
  return WholeCircle().IntersectCircleOrientedA(other, t);
}

int Arc2DOriented::IntersectCircleOrientedB(const Circle2DOriented& other, Vec2D* t,
                                            int pick) const {
  return WholeCircle().IntersectCircleOrientedB(other, t, pick);
}

int Arc2DOriented::IntersectArc(const Arc2DOriented& other, Vec2D* out1, Vec2D* out2) const {
  return WholeCircle().IntersectArc(other, out1, out2);
}

int Arc2DOriented::IntersectArcFromStart(const Arc2DOriented& arc, Vec2D* t) const {
  return WholeCircle().IntersectArcFromStart(arc, t);
}

int Arc2DOriented::TangentPointsFrom(Vec2D point, Vec2D* t1, Vec2D* t2) const {
  return Tangent2D::PointCircle(point, m_Centre, Radius(), t1, t2);
}

// Where a path coming from the point enters this arc's circle along the tangent in its sense:
// the opposite choice to Circle2DOriented::TangentPointFrom.
int Arc2DOriented::TangentPointFrom(Vec2D point, Vec2D* t) const {
  Vec2D first, second;
  int n = Tangent2D::PointCircle(point, m_Centre, Radius(), &first, &second);
  if (n != 1 && n != 2) return 0;
  *t = n == 2 && m_Orientation == 1.0 ? second : first;
  return 1;
}

int Arc2DOriented::TangentSegmentsToCircleOriented(const Circle2DOriented& other, Segment2D* s1,
                                                   Segment2D* s2, Segment2D* s3,
                                                   Segment2D* s4) const {
  return WholeCircle().TangentSegmentsToCircleOriented(other, s1, s2, s3, s4);
}

int Arc2DOriented::TangentSegmentsToCircle2D(const Circle2D& other, Segment2D* s1, Segment2D* s2,
                                             Segment2D* s3, Segment2D* s4) const {
  return WholeCircle().TangentSegmentsToCircle2D(other, s1, s2, s3, s4);
}

int Arc2DOriented::TangentSegmentToCircleOriented(const Circle2DOriented& other,
                                                  Segment2D* s) const {
  return WholeCircle().TangentSegmentToCircleOriented(other, s);
}

ArcList2D Arc2DOriented::FilletsWithLine2D(const Line2D& other, double r) const {
  return WholeCircle().FilletsWithLine2D(other, r);
}

ArcList2D Arc2DOriented::FilletsWithLineOriented(const Line2DORiented& other, double r) const {
  return WholeCircle().FilletsWithLineOriented(other, r);
}

int Arc2DOriented::FilletExternalWithLineOriented(const Line2DORiented& other, double r,
                                                  Arc2DOriented* out, int which) const {
  return WholeCircle().FilletExternalWithLineOriented(other, r, out, which);
}

int Arc2DOriented::FilletInternalWithLineOriented(const Line2DORiented& other, double r,
                                                  Arc2DOriented* out, int which) const {
  return WholeCircle().FilletInternalWithLineOriented(other, r, out, which);
}

ArcList2D Arc2DOriented::FilletsWithSegment(const Segment2D& other, double r) const {
  return WholeCircle().FilletsWithSegment(other, r);
}

int Arc2DOriented::FilletExternalWithSegment(const Segment2D& other, double r, Arc2DOriented* out,
                                             int which) const {
  return WholeCircle().FilletExternalWithSegment(other, r, out, which);
}

int Arc2DOriented::FilletInternalWithSegment(const Segment2D& other, double r, Arc2DOriented* out,
                                             int which) const {
  return WholeCircle().FilletInternalWithSegment(other, r, out, which);
}

int Arc2DOriented::FilletWithLine2D(const Line2D& other, double r, Arc2DOriented* out) const {
  return WholeCircle().FilletWithLine2D(other, r, out);
}

int Arc2DOriented::FilletWithLineOriented(const Line2DORiented& other, double r,
                                          Arc2DOriented* out) const {
  return WholeCircle().FilletWithLineOriented(other, r, out);
}

int Arc2DOriented::FilletWithSegment(const Segment2D& other, double r, Arc2DOriented* out) const {
  return WholeCircle().FilletWithSegment(other, r, out);
}

int Arc2DOriented::FilletWithCircleOriented(const Circle2DOriented& other, double r,
                                            Arc2DOriented* out, int mode) const {
  return WholeCircle().FilletWithCircleOriented(other, r, out, mode);
}

int Arc2DOriented::FilletWithArc(const Arc2DOriented& other, double r, Arc2DOriented* out,
                                 int mode) const {
  return WholeCircle().FilletWithArc(other, r, out, mode);
}
