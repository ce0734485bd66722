// A circle with a sense of travel: +1.0 counter-clockwise, -1.0 clockwise, 0.0 unset.
#pragma once

#include "geometry/Elements2D.h"

class Circle2DOriented : public Object2D {
 public:
  Circle2DOriented();
  Circle2DOriented(double radius, Vec2D centre, double orientation);
  // The circle through three points; the zero circle when they fix none.
  Circle2DOriented(Vec2D p1, Vec2D p2, Vec2D p3, double orientation);

  double GetRadius() const { return m_Radius; }
  void SetRadius(double radius) { m_Radius = radius; }
  Vec2D GetCentre() const { return m_Centre; }
  void SetCentre(Vec2D centre) { m_Centre = centre; }
  double GetOrientation() const { return m_Orientation; }
  void SetOrientation(double orientation) { m_Orientation = orientation; }
  // An unset sense stays unset, since zero times -1.0 still compares equal to 0.0.
  void Reverse() { m_Orientation *= -1.0; }

  // Intersections: the other line always comes first; with circles this circle comes first.
  int IntersectLine2D(const Line2D& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectLineOriented(const Line2DORiented& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectSegmentLine(const Segment2D& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectSegment(const Segment2D& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectCircle2D(const Circle2D& other, Vec2D* out1, Vec2D* out2) const;
  int IntersectCircleOriented(const Circle2DOriented& other, Vec2D* out1, Vec2D* out2) const;
  // Answers only for equal senses, and IntersectCircleOrientedB only for differing ones, so for a
  // given pair at least one of the two returns 0.
  int IntersectCircleOrientedA(const Circle2DOriented& other, Vec2D* t) const;
  int IntersectCircleOrientedB(const Circle2DOriented& other, Vec2D* t, int pick) const;
  int IntersectArc(const Arc2DOriented& other, Vec2D* out1, Vec2D* out2) const;
  // The point lies on the arc's circle but may be past the arc's end.
  int IntersectArcFromStart(const Arc2DOriented& arc, Vec2D* t) const;

  // Tangents from a point and to other circles.
  int TangentPointsFrom(Vec2D point, Vec2D* t1, Vec2D* t2) const;
  int TangentPointFrom(Vec2D point, Vec2D* t) const;
  int TangentSegmentsToCircleOriented(const Circle2DOriented& other, Segment2D* s1, Segment2D* s2,
                                      Segment2D* s3, Segment2D* s4) const;
  int TangentSegmentsToCircle2D(const Circle2D& other, Segment2D* s1, Segment2D* s2, Segment2D* s3,
                                Segment2D* s4) const;
  // Direction matters: calling it on the other circle asks for the way back, which runs along a
  // different tangent.
  int TangentSegmentToCircleOriented(const Circle2DOriented& other, Segment2D* s) const;

  // Connecting arcs of radius r between this circle and another element.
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
  // Returns 0 when the centre lies exactly on the line. The arc delivered runs in this circle's
  // sense, and out is written only on success.
  int FilletWithLine2D(const Line2D& other, double r, Arc2DOriented* out) const;
  int FilletWithLineOriented(const Line2DORiented& other, double r, Arc2DOriented* out) const;
  int FilletWithSegment(const Segment2D& other, double r, Arc2DOriented* out) const;
  int FilletWithCircleOriented(const Circle2DOriented& other, double r, Arc2DOriented* out,
                               int mode) const;
  // Uses the arc's centre, radius and sense only, so the fillet may touch its circle outside the
  // arc itself.
  int FilletWithArc(const Arc2DOriented& other, double r, Arc2DOriented* out, int mode) const;

 private:
  double m_Radius;
  Vec2D m_Centre;
  // Independent of radius and centre: the setters change one field and leave the others alone.
  double m_Orientation;
};
