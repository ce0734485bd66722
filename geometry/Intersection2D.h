// The five basic intersections of lines (as two points) and circles (as centre and radius).
#pragma once

#include "geometry/Vec2D.h"

double MinValue(double a, double b);
double MaxValue(double a, double b);

class Intersection2D {
 public:
  virtual ~Intersection2D();

  // The lines through p1, p2 and through p3, p4; false for parallel lines (out not written).
  static bool LineLine(Vec2D p1, Vec2D p2, Vec2D p3, Vec2D p4, Vec2D* out);
  // As LineLine, then confined to the coordinate boxes of both segments.
  static bool SegmentSegment(Vec2D p1, Vec2D p2, Vec2D p3, Vec2D p4, Vec2D* out);
  // out1 is the point met first going from p1 towards p2.
  static int LineCircle(Vec2D p1, Vec2D p2, Vec2D centre, double radius, Vec2D* out1, Vec2D* out2);
  static int SegmentCircle(Vec2D p1, Vec2D p2, Vec2D centre, double radius, Vec2D* out1,
                           Vec2D* out2);
  // out1 lies left of the direction from c1 to c2, out2 on its right.
  static int CircleCircle(Vec2D c1, double r1, Vec2D c2, double r2, Vec2D* out1, Vec2D* out2);
};
