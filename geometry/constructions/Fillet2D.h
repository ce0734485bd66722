// Connecting arcs (fillets): arcs of a given radius tangent to two lines, a line and a circle,
// or two circles. Lines are two points (direction from the first to the second), circles are
// centre, radius and orientation (+1.0 counter-clockwise, -1.0 clockwise, compared exactly).
// Single routines return 1 with the arc written, or 0 with the output untouched.
#pragma once

#include "geometry/Arc2DOriented.h"
#include "geometry/ArcList2D.h"
#include "geometry/Vec2D.h"

class Fillet2D {
 public:
  virtual ~Fillet2D();

  // The arc on the inner side of the turn from the first line's direction to the second's;
  // the sign of r is kept, so r < 0 gives the arc in the opposite corner.
  static int LineLine(Vec2D p1, Vec2D p2, Vec2D p3, Vec2D p4, double r, Arc2DOriented* out);
  // The four arcs of the four corners, or none for parallel lines.
  static ArcList2D LineLineAll(Vec2D p1, Vec2D p2, Vec2D p3, Vec2D p4, double r);

  // The arc outside the circle (external) or inside it (internal); which 1 takes the centre met
  // first along the line, any other value the second.
  static int LineCircleExternal(Vec2D p1, Vec2D p2, Vec2D c, double rc, double o, double r,
                                Arc2DOriented* out, int which);
  static int LineCircleInternal(Vec2D p1, Vec2D p2, Vec2D c, double rc, double o, double r,
                                Arc2DOriented* out, int which);
  // The arc on the circle's side of the line whose circle encloses the given one (r > rc) or lies
  // inside it (r < rc); it runs from the line, in its direction, to the circle.
  static int LineCircle2D(Vec2D p1, Vec2D p2, Vec2D c, double rc, double r, Arc2DOriented* out,
                          int flag);
  // Every arc tangent to the line and the circle, all counter-clockwise.
  static ArcList2D LineCircleAll(Vec2D p1, Vec2D p2, Vec2D c, double rc, double r);

  // The arc of radius |r| from circle 1 to circle 2 that continues both turning senses.
  static int CircleCircle(Vec2D c1, double r1, double o1, Vec2D c2, double r2, double o2, double r,
                          Arc2DOriented* out, int which);
  // The two arcs outside both circles (A) or enclosing both (B); 2, or 0 when there are none.
  static int CircleCircleA(Vec2D c1, double r1, Vec2D c2, double r2, double r, Arc2DOriented* out1,
                           Arc2DOriented* out2);
  static int CircleCircleB(Vec2D c1, double r1, Vec2D c2, double r2, double r, Arc2DOriented* out1,
                           Arc2DOriented* out2);

  // Centre finders: the two lines offset by s1*r and s2*r along their normals, meeting;
  // and the line offset by s*r along n, met by the circle of radius rOffset about c.
  static int OffsetLinesCentre(Vec2D p1, Vec2D p3, Vec2D u1, Vec2D u2, Vec2D n1, Vec2D n2,
                               double s1, double s2, double r, Vec2D* out);
  static int OffsetLineCircleCentres(Vec2D p1, Vec2D u, Vec2D n, double s, Vec2D c, double rOffset,
                                     double r, Vec2D* out1, Vec2D* out2);
};
