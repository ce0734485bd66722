// An unbounded line with a sense of travel: a point and a unit direction.
#pragma once

#include "geometry/Vec2D.h"

class Arc2DOriented;
class ArcList2D;
class Circle2D;
class Circle2DOriented;
class Line2D;
class Segment2D;

class Line2DORiented : public Object2D {
 public:
  Line2DORiented();
  Line2DORiented(Vec2D point, Vec2D direction);

  Vec2D GetPoint() const { return m_Point; }
  void SetPoint(Vec2D point) { m_Point = point; }
  Vec2D GetDirection() const { return m_Direction; }
  void SetDirection(Vec2D direction);

  // Intersections: one point (1/0) or a count of 0, 1, 2; the line comes first before a circle.
  int IntersectLine2D(const Line2D& other, Vec2D* out) const;
  int IntersectLineOriented(const Line2DORiented& other, Vec2D* out) const;
  int IntersectSegmentLine(const Segment2D& other, Vec2D* out) const;
  int IntersectSegment(const Segment2D& other, Vec2D* out) const;
  int IntersectCircle2D(const Circle2D& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectCircleOriented(const Circle2DOriented& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectArc(const Arc2DOriented& other, Vec2D* out1, Vec2D* out2) const;

  // Connecting arcs of radius r between this line and another element.
  ArcList2D FilletsWithLine2D(const Line2D& other, double r) const;
  ArcList2D FilletsWithLineOriented(const Line2DORiented& other, double r) const;
  int FilletWithLineOriented(const Line2DORiented& other, double r, Arc2DOriented* out) const;
  ArcList2D FilletsWithSegment(const Segment2D& other, double r) const;
  int FilletWithSegment(const Segment2D& other, double r, Arc2DOriented* out) const;
  ArcList2D FilletsWithCircle2D(const Circle2D& circle, double r) const;
  ArcList2D FilletsWithCircleOriented(const Circle2DOriented& circle, double r) const;
  int FilletExternalWithCircleOriented(const Circle2DOriented& circle, double r, Arc2DOriented* out,
                                       int which) const;
  int FilletInternalWithCircleOriented(const Circle2DOriented& circle, double r, Arc2DOriented* out,
                                       int which) const;
  int FilletWithCircle2D(const Circle2D& circle, double r, Arc2DOriented* out, int flag) const;

 private:
  Vec2D m_Point;
  Vec2D m_Direction;
};
