// An arc from start to end around a centre, counter-clockwise (+1.0) or clockwise (-1.0).
// Its radius is the start's distance from the centre; its operations work on its whole circle.
#pragma once

#include "geometry/Vec2D.h"

class ArcList2D;
class Circle2D;
class Circle2DOriented;
class Line2D;
class Line2DORiented;
class Segment2D;

class Arc2DOriented : public Object2D {
 public:
  Arc2DOriented();
  Arc2DOriented(Vec2D start, Vec2D end, Vec2D centre, double orientation);
  // From the chord and a signed radius: r > 0 puts the centre left of start -> end.
  Arc2DOriented(Vec2D start, Vec2D end, double radius, double orientation);

  Vec2D GetStart() const { return m_Start; }
  void SetStart(Vec2D start) { m_Start = start; }
  Vec2D GetEnd() const { return m_End; }
  void SetEnd(Vec2D end) { m_End = end; }
  Vec2D GetCentre() const { return m_Centre; }
  void SetCentre(Vec2D centre) { m_Centre = centre; }
  double GetOrientation() const { return m_Orientation; }
  void SetOrientation(double orientation) { m_Orientation = orientation; }
  void Reverse();
  double Radius() const;

  // Intersections on the arc's whole circle.
  int IntersectLine2D(const Line2D& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectLineOriented(const Line2DORiented& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectSegmentLine(const Segment2D& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectSegment(const Segment2D& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectCircle2D(const Circle2D& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectCircleOriented(const Circle2DOriented& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectCircleOrientedA(const Circle2DOriented& other, Vec2D* t) const;
  int IntersectCircleOrientedB(const Circle2DOriented& other, Vec2D* t, int pick) const;
  int IntersectArc(const Arc2DOriented& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectArcFromStart(const Arc2DOriented& arc, Vec2D* t) const;

  // Tangents from a point and to other circles.
  int TangentPointsFrom(Vec2D point, Vec2D* t1, Vec2D* t2) const;
  int TangentPointFrom(Vec2D point, Vec2D* t) const;
  int TangentSegmentsToCircleOriented(const Circle2DOriented& other, Segment2D* s1, Segment2D* s2,
                                      Segment2D* s3, Segment2D* s4) const;
  int TangentSegmentsToCircle2D(const Circle2D& other, Segment2D* s1, Segment2D* s2, Segment2D* s3,
                                Segment2D* s4) const;
  int TangentSegmentToCircleOriented(const Circle2DOriented& other, Segment2D* s) const;

  // Connecting arcs of radius r between this arc's circle and another element.
  ArcList2D FilletsWithLine2D(const Line2D& other, double r) const;
  ArcList2D FilletsWithLineOriented(const Line2DORiented& other, double r) const;
  int FilletExternalWithLineOriented(const Line2DORiented& other, double r, Arc2DOriented* out,
                                     int which) const;
  int FilletInternalWithLineOriented(const Line2DORiented& other, double r, Arc2DOriented* out,
                                     int which) const;
  ArcList2D FilletsWithSegment(const Segment2D& other, double r) const;
  int FilletExternalWithSegment(const Segment2D& other, double r, Arc2DOriented* out,
                                int which) const;
  int FilletInternalWithSegment(const Segment2D& other, double r, Arc2DOriented* out,
                                int which) const;
  int FilletWithLine2D(const Line2D& other, double r, Arc2DOriented* out) const;
  int FilletWithLineOriented(const Line2DORiented& other, double r, Arc2DOriented* out) const;
  int FilletWithSegment(const Segment2D& other, double r, Arc2DOriented* out) const;
  int FilletWithCircleOriented(const Circle2DOriented& other, double r, Arc2DOriented* out,
                               int mode) const;
  int FilletWithArc(const Arc2DOriented& other, double r, Arc2DOriented* out, int mode) const;

 private:
  Circle2DOriented WholeCircle() const;

  Vec2D m_Start;
  Vec2D m_End;
  Vec2D m_Centre;
  double m_Orientation;
};
