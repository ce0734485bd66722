// An unbounded line through a point at an angle in degrees.
#pragma once

#include "geometry/Vec2D.h"

class Line2D : public Object2D {
 public:
  Line2D();
  Line2D(Vec2D point, double angle);

  Vec2D GetPoint() const { return m_Point; }
  double GetAngle() const { return m_Angle; }
  void SetAngle(double angle) { m_Angle = angle; }

  // v turned 90 degrees clockwise and scaled by k.
  static Vec2D ScaledNormal(Vec2D v, double k);

 private:
  Vec2D m_Point;
  double m_Angle;
};
