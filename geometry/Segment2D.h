// A straight segment from start to end; it may be degenerate (start equal to end).
#pragma once

#include "geometry/Straight2D.h"

class Segment2D : public Straight2D {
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

  // Within both segments' extents.
  int IntersectSegment(const Segment2D& other, Vec2D* out) const;

 private:
  Vec2D LinePoint() const override { return m_Start; }
  Vec2D NextLinePoint() const override { return m_End; }
  bool HasNoLine() const override { return IsDegenerate(); }

  Vec2D m_Start;
  Vec2D m_End;
};
