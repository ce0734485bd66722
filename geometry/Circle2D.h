// A circle without a sense of travel.
#pragma once

#include "geometry/Vec2D.h"

class Circle2D : public Object2D {
 public:
  Circle2D();
  Circle2D(double radius, Vec2D centre);

  double GetRadius() const { return m_Radius; }
  void SetRadius(double radius) { m_Radius = radius; }
  Vec2D GetCentre() const { return m_Centre; }

 private:
  double m_Radius;
  Vec2D m_Centre;
};
