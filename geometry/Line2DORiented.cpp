#include "geometry/Line2DORiented.h"

#include "geometry/Arc2DOriented.h"
#include "geometry/ArcList2D.h"
#include "geometry/Circle2D.h"
#include "geometry/Circle2DOriented.h"
#include "geometry/Intersection2D.h"
#include "geometry/LinePoints.h"
#include "geometry/Segment2D.h"
#include "geometry/constructions/Fillet2D.h"

Line2DORiented::Line2DORiented() : Object2D("Line2DORiented", 3) {}

Line2DORiented::Line2DORiented(Vec2D point, Vec2D direction)
    : Object2D("Line2DORiented", 3), m_Point(point), m_Direction(direction.Normalized()) {}

void Line2DORiented::SetDirection(Vec2D direction) { m_Direction = direction.Normalized(); }

int Line2DORiented::IntersectLine2D(const Line2D& other, Vec2D* out) const {
  return Intersection2D::LineLine(m_Point, SecondPoint(*this), other.GetPoint(), SecondPoint(other),
                                  out);
}

int Line2DORiented::IntersectLineOriented(const Line2DORiented& other, Vec2D* out) const {
  return Intersection2D::LineLine(m_Point, SecondPoint(*this), other.m_Point, SecondPoint(other),
                                  out);
}

int Line2DORiented::IntersectSegmentLine(const Segment2D& other, Vec2D* out) const {
  if (other.IsDegenerate()) return 0;
  return Intersection2D::LineLine(m_Point, SecondPoint(*this), other.GetStart(), other.GetEnd(),
                                  out);
}

// The line stays unbounded; only the segment's extent confines the point.
int Line2DORiented::IntersectSegment(const Segment2D& other, Vec2D* out) const {
  if (other.IsDegenerate()) return 0;
  Vec2D a = other.GetStart();
  Vec2D b = other.GetEnd();
  Vec2D p;
  if (!Intersection2D::LineLine(m_Point, SecondPoint(*this), a, b, &p)) return 0;
  if (p.X() < MinValue(a.X(), b.X()) || p.X() > MaxValue(a.X(), b.X())) return 0;
  if (p.Y() < MinValue(a.Y(), b.Y()) || p.Y() > MaxValue(a.Y(), b.Y())) return 0;
  *out = p;
  return 1;
}

int Line2DORiented::IntersectCircle2D(const Circle2D& other, Vec2D* out1, Vec2D* out2) const {
  return Intersection2D::LineCircle(m_Point, SecondPoint(*this), other.GetCentre(),
                                    other.GetRadius(), out1, out2);
}

int Line2DORiented::IntersectCircleOriented(const Circle2DOriented& other, Vec2D* out1,
                                            Vec2D* out2) const {
  return Intersection2D::LineCircle(m_Point, SecondPoint(*this), other.GetCentre(),
                                    other.GetRadius(), out1, out2);
}

int Line2DORiented::IntersectArc(const Arc2DOriented& other, Vec2D* out1, Vec2D* out2) const {
  return Intersection2D::LineCircle(m_Point, SecondPoint(*this), other.GetCentre(), other.Radius(),
                                    out1, out2);
}

ArcList2D Line2DORiented::FilletsWithLine2D(const Line2D& other, double r) const {
  return Fillet2D::LineLineAll(m_Point, SecondPoint(*this), other.GetPoint(), SecondPoint(other),
                               r);
}

ArcList2D Line2DORiented::FilletsWithLineOriented(const Line2DORiented& other, double r) const {
  return Fillet2D::LineLineAll(m_Point, SecondPoint(*this), other.m_Point, SecondPoint(other), r);
}

int Line2DORiented::FilletWithLineOriented(const Line2DORiented& other, double r,
                                           Arc2DOriented* out) const {
  return Fillet2D::LineLine(m_Point, SecondPoint(*this), other.m_Point, SecondPoint(other), r, out);
}

ArcList2D Line2DORiented::FilletsWithSegment(const Segment2D& other, double r) const {
  if (other.IsDegenerate()) return ArcList2D();
  return Fillet2D::LineLineAll(m_Point, SecondPoint(*this), other.GetStart(), other.GetEnd(), r);
}

int Line2DORiented::FilletWithSegment(const Segment2D& other, double r, Arc2DOriented* out) const {
  if (other.IsDegenerate()) return 0;
  return Fillet2D::LineLine(m_Point, SecondPoint(*this), other.GetStart(), other.GetEnd(), r, out);
}

ArcList2D Line2DORiented::FilletsWithCircle2D(const Circle2D& circle, double r) const {
  return Fillet2D::LineCircleAll(m_Point, SecondPoint(*this), circle.GetCentre(),
                                 circle.GetRadius(), r);
}

ArcList2D Line2DORiented::FilletsWithCircleOriented(const Circle2DOriented& circle,
                                                    double r) const {
  return Fillet2D::LineCircleAll(m_Point, SecondPoint(*this), circle.GetCentre(),
                                 circle.GetRadius(), r);
}

int Line2DORiented::FilletExternalWithCircleOriented(const Circle2DOriented& circle, double r,
                                                     Arc2DOriented* out, int which) const {
  return Fillet2D::LineCircleExternal(m_Point, SecondPoint(*this), circle.GetCentre(),
                                      circle.GetRadius(), circle.GetOrientation(), r, out, which);
}

int Line2DORiented::FilletInternalWithCircleOriented(const Circle2DOriented& circle, double r,
                                                     Arc2DOriented* out, int which) const {
  return Fillet2D::LineCircleInternal(m_Point, SecondPoint(*this), circle.GetCentre(),
                                      circle.GetRadius(), circle.GetOrientation(), r, out, which);
}

int Line2DORiented::FilletWithCircle2D(const Circle2D& circle, double r, Arc2DOriented* out,
                                       int flag) const {
  return Fillet2D::LineCircle2D(m_Point, SecondPoint(*this), circle.GetCentre(), circle.GetRadius(),
                                r, out, flag);
}
