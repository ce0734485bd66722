// Plane constructions on plain coordinates for the CAD editor, its macro preview, the cycles and
// the manual screen: arc centres, intersections, connecting arcs, circles through three points
// and tangents. Operations with a result return 0 when it was found and stored, 1 when there is
// none (the outputs then keep what the caller put in them).
#pragma once

#include <cstdint>

class GeomHelper {
 public:
  GeomHelper();
  virtual ~GeomHelper();

  // Centre of the circle of radius |r| through both points; r >= 0 takes the side of the chord's
  // normal whose x component is positive (above a horizontal chord), r < 0 the other side.
  void ArcCentreFromChord(double x1, double y1, double x2, double y2, double r, double* cx,
                          double* cy);
  // Centre of the arc from (x1, y1) to (x2, y2) swept in dir (1 counter-clockwise, 0 clockwise):
  // r > 0 the shorter sweep, r < 0 the longer.
  void ArcCentreByRadius(double x1, double y1, double x2, double y2, double r, int32_t dir,
                         double* cx, double* cy);
  // Meeting point of the two lines through the segments, not confined to them.
  int32_t IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3,
                            double x4, double y4, double* x, double* y);
  // Circles given by a point on them and their centre; which 1 the point left of the line from
  // the first centre to the second, any other value the right one.
  int32_t IntersectCircles(int32_t which, double px1, double py1, double cx1, double cy1,
                           double px2, double py2, double cx2, double cy2, double* x, double* y);
  // which 1 the crossing met first going from the segment's start to its end.
  int32_t IntersectSegmentCircle(int32_t which, double sx, double sy, double ex, double ey,
                                 double px, double py, double cx, double cy, double* x, double* y);
  // Connecting arc of radius r from the first segment's line to the second's; dir 2.0 clockwise,
  // 3.0 counter-clockwise.
  int32_t FilletSegments(double x1, double y1, double x2, double y2, double x3, double y3,
                         double x4, double y4, double r, double* cx, double* cy, double* dir,
                         double* sx, double* sy, double* ex, double* ey);
  int32_t CircleFromThreePoints(double x1, double y1, double x2, double y2, double x3, double y3,
                                double* r, double* cx, double* cy);
  // Connecting arc from the segment's line to the circle (point on it, centre, dir 1 clockwise),
  // outside the circle for side 1, inside otherwise; out dir 1 clockwise, -1 counter-clockwise.
  int32_t FilletSegmentCircle(int32_t side, double sx, double sy, double ex, double ey, double px,
                              double py, double ccx, double ccy, int32_t cdir, double r, double* cx,
                              double* cy, int32_t* dir, double* fsx, double* fsy, double* fex,
                              double* fey);
  // Tangent point from (px, py) to the circle (dir 2.0 clockwise); which 1 where a line from the
  // point runs into the circle, any other value where the circle runs out to the point. A point
  // on the circle gives the tangent line through it as two far points.
  int32_t TangentFromPoint(double px, double py, double cx, double cy, double radius, double cdir,
                           double* x1, double* y1, double* x2, double* y2, int32_t which);
  // The common tangent that suits both senses (dir 2.0 clockwise), from circle 1 to circle 2.
  int32_t TangentBetweenCircles(double cx1, double cy1, double r1, double dir1, double cx2,
                                double cy2, double r2, double dir2, double* sx, double* sy,
                                double* ex, double* ey);
  // Connecting arc of radius |r| between two circles (point on them, centre, dir 1 clockwise);
  // out dir 1 clockwise, -1 counter-clockwise.
  int32_t FilletCircles(int32_t which, double px1, double py1, double cx1, double cy1, int32_t dir1,
                        double px2, double py2, double cx2, double cy2, int32_t dir2, double r,
                        double* cx, double* cy, int32_t* dir, double* sx, double* sy, double* ex,
                        double* ey);
};
