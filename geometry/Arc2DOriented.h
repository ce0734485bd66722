// An arc from start to end around a centre, counter-clockwise (+1.0) or clockwise (-1.0).
// Its radius is the start's distance from the centre; its operations work on its whole circle.
#pragma once

#include "geometry/Elements2D.h"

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

  // The arc's whole circle with its orientation: every intersection, tangent and fillet of an
  // arc is its circle's (arc.WholeCircle().IntersectSegment(...)).
  Circle2DOriented WholeCircle() const;
  // Where a path coming from the point enters this arc's circle along the tangent in its sense:
  // the opposite choice to Circle2DOriented::TangentPointFrom.
  int TangentPointFrom(Vec2D point, Vec2D* t) const;

 private:
  Vec2D m_Start;
  Vec2D m_End;
  Vec2D m_Centre;
  double m_Orientation;
};
