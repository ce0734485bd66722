// Tangent points from a point to a circle and common tangent segments of two circles.
#pragma once

#include "geometry/Vec2D.h"

class Segment2D;

class Tangent2D {
 public:
  virtual ~Tangent2D();

  // out1 lies left of the direction from P to C, out2 on its right.
  static int PointCircle(Vec2D p, Vec2D c, double r, Vec2D* out1, Vec2D* out2);
  static int PointCircleReversed(Vec2D p, Vec2D c, double r, Vec2D* out1, Vec2D* out2);
  // s1/s2 the outer tangents left/right of C1 -> C2; s3/s4 the inner ones from the left/right
  // of circle 1; each runs from circle 1 to circle 2. Returns 0, 2 or 4.
  static int CircleCircle(Vec2D c1, double r1, Vec2D c2, double r2, Segment2D* s1, Segment2D* s2,
                          Segment2D* s3, Segment2D* s4);
};
