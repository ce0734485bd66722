// An unbounded line with a sense of travel: a point and a unit direction.
#pragma once

#include "geometry/Straight2D.h"

class Line2DORiented : public Straight2D {
 public:
  Line2DORiented();
  Line2DORiented(Vec2D point, Vec2D direction);

  Vec2D GetPoint() const { return m_Point; }
  void SetPoint(Vec2D point) { m_Point = point; }
  Vec2D GetDirection() const { return m_Direction; }
  void SetDirection(Vec2D direction);

  // The line stays unbounded; only the segment's extent confines the point.
  int IntersectSegment(const Segment2D& other, Vec2D* out) const;

 private:
  Vec2D LinePoint() const override { return m_Point; }
  Vec2D NextLinePoint() const override;
  bool HasNoLine() const override { return false; }

  Vec2D m_Point;
  Vec2D m_Direction;
};
