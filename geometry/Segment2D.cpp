#include "geometry/Segment2D.h"

#include "geometry/Arc2DOriented.h"
#include "geometry/ArcList2D.h"
#include "geometry/Circle2D.h"
#include "geometry/Circle2DOriented.h"
#include "geometry/Intersection2D.h"
#include "geometry/LinePoints.h"
#include "geometry/constructions/Fillet2D.h"

Segment2D::Segment2D() : Segment2D(Vec2D(0.0, 0.0), Vec2D(0.0, 0.0)) {}

Segment2D::Segment2D(Vec2D start, Vec2D end)
    : Object2D("Segment2D", 4), m_Start(start), m_End(end) {}

// Normalised by the in-place rule: a direction shorter than the tolerance is returned as it is.
Vec2D Segment2D::Direction() const {
  Vec2D d = m_End - m_Start;
  d.Normalize();
  return d;
}

double Segment2D::Length() const { return (m_End - m_Start).Length(); }

bool Segment2D::IsDegenerate() const { return m_Start == m_End; }

int Segment2D::IntersectLine2D(const Line2D& other, Vec2D* out) const {
  if (IsDegenerate()) return 0;
  return Intersection2D::LineLine(m_Start, m_End, other.GetPoint(), SecondPoint(other), out);
}

int Segment2D::IntersectLineOriented(const Line2DORiented& other, Vec2D* out) const {
  if (IsDegenerate()) return 0;
  return Intersection2D::LineLine(m_Start, m_End, other.GetPoint(), SecondPoint(other), out);
}

int Segment2D::IntersectSegmentLine(const Segment2D& other, Vec2D* out) const {
  if (IsDegenerate() || other.IsDegenerate()) return 0;
  return Intersection2D::LineLine(m_Start, m_End, other.m_Start, other.m_End, out);
}

int Segment2D::IntersectSegment(const Segment2D& other, Vec2D* out) const {
  if (IsDegenerate() || other.IsDegenerate()) return 0;
  return Intersection2D::SegmentSegment(m_Start, m_End, other.m_Start, other.m_End, out);
}

int Segment2D::IntersectCircle2D(const Circle2D& other, Vec2D* out1, Vec2D* out2) const {
  if (IsDegenerate()) return 0;
  return Intersection2D::LineCircle(m_Start, m_End, other.GetCentre(), other.GetRadius(), out1,
                                    out2);
}

// The whole line through the segment: the points are not confined to it.
int Segment2D::IntersectCircleOriented(const Circle2DOriented& other, Vec2D* out1,
                                       Vec2D* out2) const {
  if (IsDegenerate()) return 0;
  return Intersection2D::LineCircle(m_Start, m_End, other.GetCentre(), other.GetRadius(), out1,
                                    out2);
}

int Segment2D::IntersectArc(const Arc2DOriented& other, Vec2D* out1, Vec2D* out2) const {
  if (IsDegenerate()) return 0;
  return Intersection2D::LineCircle(m_Start, m_End, other.GetCentre(), other.Radius(), out1, out2);
}

ArcList2D Segment2D::FilletsWithLine2D(const Line2D& other, double r) const {
  return Fillet2D::LineLineAll(m_Start, m_End, other.GetPoint(), SecondPoint(other), r);
}

ArcList2D Segment2D::FilletsWithLineOriented(const Line2DORiented& other, double r) const {
  return Fillet2D::LineLineAll(m_Start, m_End, other.GetPoint(), SecondPoint(other), r);
}

int Segment2D::FilletWithLineOriented(const Line2DORiented& other, double r,
                                      Arc2DOriented* out) const {
  return Fillet2D::LineLine(m_Start, m_End, other.GetPoint(), SecondPoint(other), r, out);
}

ArcList2D Segment2D::FilletsWithSegment(const Segment2D& other, double r) const {
  if (other.IsDegenerate()) return ArcList2D();
  return Fillet2D::LineLineAll(m_Start, m_End, other.m_Start, other.m_End, r);
}

int Segment2D::FilletWithSegment(const Segment2D& other, double r, Arc2DOriented* out) const {
  if (other.IsDegenerate()) return 0;
  return Fillet2D::LineLine(m_Start, m_End, other.m_Start, other.m_End, r, out);
}

ArcList2D Segment2D::FilletsWithCircle2D(const Circle2D& circle, double r) const {
  return Fillet2D::LineCircleAll(m_Start, m_End, circle.GetCentre(), circle.GetRadius(), r);
}

ArcList2D Segment2D::FilletsWithCircleOriented(const Circle2DOriented& circle, double r) const {
  return Fillet2D::LineCircleAll(m_Start, m_End, circle.GetCentre(), circle.GetRadius(), r);
}

// The segment counts as its whole line: the tangent point may lie beyond its ends.
int Segment2D::FilletExternalWithCircleOriented(const Circle2DOriented& circle, double r,
                                                Arc2DOriented* out, int which) const {
  return Fillet2D::LineCircleExternal(m_Start, m_End, circle.GetCentre(), circle.GetRadius(),
                                      circle.GetOrientation(), r, out, which);
}

int Segment2D::FilletInternalWithCircleOriented(const Circle2DOriented& circle, double r,
                                                Arc2DOriented* out, int which) const {
  return Fillet2D::LineCircleInternal(m_Start, m_End, circle.GetCentre(), circle.GetRadius(),
                                      circle.GetOrientation(), r, out, which);
}

int Segment2D::FilletWithCircle2D(const Circle2D& circle, double r, Arc2DOriented* out,
                                  int flag) const {
  return Fillet2D::LineCircle2D(m_Start, m_End, circle.GetCentre(), circle.GetRadius(), r, out,
                                flag);
}
