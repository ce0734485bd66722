// What a segment and an oriented line share: their intersections and connecting arcs are those
// of the line through two of their points (a segment counts as its whole line), taken in their
// sense of travel; a degenerate segment has no line and meets nothing.
#pragma once

#include "geometry/Elements2D.h"

class Straight2D : public Object2D {
 public:
  // Intersections: one point (1/0) or a count of 0, 1, 2; the line comes first before a circle.
  int IntersectLine2D(const Line2D& other, Vec2D* out) const;
  int IntersectLineOriented(const Line2DORiented& other, Vec2D* out) const;
  int IntersectSegmentLine(const Segment2D& other, Vec2D* out) const;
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

 protected:
  using Object2D::Object2D;
  // The two points of the line in its sense of travel, and whether there is no line at all.
  virtual Vec2D LinePoint() const = 0;
  virtual Vec2D NextLinePoint() const = 0;
  virtual bool HasNoLine() const = 0;
};
