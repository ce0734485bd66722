// A straight segment from start to end; it may be degenerate (start equal to end).
#pragma once

#include "geometry/Vec2D.h"

class Arc2DOriented;
class ArcList2D;
class Circle2D;
class Circle2DOriented;
class Line2D;
class Line2DORiented;

class Segment2D : public Object2D {
 public:
  Segment2D();
  Segment2D(Vec2D start, Vec2D end);

  Vec2D GetStart() const { return m_Start; }
  Vec2D GetEnd() const { return m_End; }
  void SetStart(Vec2D start) { m_Start = start; }
  void SetEnd(Vec2D end) { m_End = end; }

  Vec2D Direction() const;
  double Length() const;
  bool IsDegenerate() const;

  // Intersections: the segment counts as its whole line except where a member bounds it.
  int IntersectLine2D(const Line2D& other, Vec2D* out) const;
  int IntersectLineOriented(const Line2DORiented& other, Vec2D* out) const;
  int IntersectSegmentLine(const Segment2D& other, Vec2D* out) const;
  int IntersectSegment(const Segment2D& other, Vec2D* out) const;
  int IntersectCircle2D(const Circle2D& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectCircleOriented(const Circle2DOriented& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectArc(const Arc2DOriented& other, Vec2D* out1, Vec2D* out2) const;

  // Connecting arcs of radius r between the line of this segment and another element.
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
  Vec2D m_Start;
  Vec2D m_End;
};
