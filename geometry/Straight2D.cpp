/*
 * Turns each request about a straight element into a call on plain points, centres and radii. The
 * element's own side comes from the virtual LinePoint and NextLinePoint, so a segment and an
 * oriented line share one code path; the other side is unpacked here, with SecondPoint supplying
 * the second point of an unbounded line. The intersection methods ask HasNoLine first and then go
 * to Intersection2D, while the connecting arcs come from Fillet2D. No state is kept between calls,
 * and results go straight from those routines to the caller.
 */
#include "geometry/Straight2D.h"

#include "geometry/Arc2DOriented.h"
#include "geometry/ArcList2D.h"
#include "geometry/Circle2D.h"
#include "geometry/Circle2DOriented.h"
#include "geometry/Intersection2D.h"
#include "geometry/LinePoints.h"
#include "geometry/Segment2D.h"
#include "geometry/constructions/Fillet2D.h"

int Straight2D::IntersectLine2D(const Line2D& other, Vec2D* out) const {
  if (HasNoLine()) return 0;
  // The bool from LineLine becomes the count 1 or 0. A Line2D at (2, 3) with angle 90 enters as
  // (2, 3) and, up to rounding, (2, 4).
  return Intersection2D::LineLine(LinePoint(), NextLinePoint(), other.GetPoint(), SecondPoint(other),
                                  out);
}

int Straight2D::IntersectLineOriented(const Line2DORiented& other, Vec2D* out) const {
  if (HasNoLine()) return 0;
  return Intersection2D::LineLine(LinePoint(), NextLinePoint(), other.GetPoint(), SecondPoint(other),
                                  out);
}

int Straight2D::IntersectSegmentLine(const Segment2D& other, Vec2D* out) const {
  // Both sides need two distinct points, since equal points fix no direction.
  if (HasNoLine() || other.IsDegenerate()) return 0;
  // The other segment is not confined to its ends either: the line y = 0 and a segment from (2, 1)
  // to (2, 3) give (2, 0).
  return Intersection2D::LineLine(LinePoint(), NextLinePoint(), other.GetStart(), other.GetEnd(), out);
}

int Straight2D::IntersectCircle2D(const Circle2D& other, Vec2D* out1, Vec2D* out2) const {
  if (HasNoLine()) return 0;
  // The order of the two points decides which result is out1. From (0, 0) towards (1, 0), a circle
  // about (5, 0) with radius 2 gives (3, 0) first and (7, 0) second; swapping the points would
  // swap the results.
  return Intersection2D::LineCircle(LinePoint(), NextLinePoint(), other.GetCentre(),
                                    other.GetRadius(), out1, out2);
}

// The whole line: the points are not confined to a segment.
int Straight2D::IntersectCircleOriented(const Circle2DOriented& other, Vec2D* out1,
                                        Vec2D* out2) const {
  if (HasNoLine()) return 0;
  return Intersection2D::LineCircle(LinePoint(), NextLinePoint(), other.GetCentre(),
                                    other.GetRadius(), out1, out2);
}

int Straight2D::IntersectArc(const Arc2DOriented& other, Vec2D* out1, Vec2D* out2) const {
  if (HasNoLine()) return 0;
  // Only the arc's centre and radius are passed on, so points of its full circle outside the arc
  // itself are reported too.
  return Intersection2D::LineCircle(LinePoint(), NextLinePoint(), other.GetCentre(), other.Radius(),
                                    out1, out2);
}

ArcList2D Straight2D::FilletsWithLine2D(const Line2D& other, double r) const {
  return Fillet2D::LineLineAll(LinePoint(), NextLinePoint(), other.GetPoint(), SecondPoint(other),
                               r);
}

ArcList2D Straight2D::FilletsWithLineOriented(const Line2DORiented& other, double r) const {
  return Fillet2D::LineLineAll(LinePoint(), NextLinePoint(), other.GetPoint(), SecondPoint(other),
                               r);
}

int Straight2D::FilletWithLineOriented(const Line2DORiented& other, double r,
                                       Arc2DOriented* out) const {
  // One arc goes to out here, with an int as the result, where the list variant above returns its
  // arcs by value.
  return Fillet2D::LineLine(LinePoint(), NextLinePoint(), other.GetPoint(), SecondPoint(other), r,
                            out);
}

ArcList2D Straight2D::FilletsWithSegment(const Segment2D& other, double r) const {
  // A degenerate partner yields a default-constructed list before its equal points can reach
  // Fillet2D.
  if (other.IsDegenerate()) return ArcList2D();
  return Fillet2D::LineLineAll(LinePoint(), NextLinePoint(), other.GetStart(), other.GetEnd(), r);
}

int Straight2D::FilletWithSegment(const Segment2D& other, double r, Arc2DOriented* out) const {
  // On this early return out is not written, so callers must look at the result before reading the
  // arc.
  if (other.IsDegenerate()) return 0;
  return Fillet2D::LineLine(LinePoint(), NextLinePoint(), other.GetStart(), other.GetEnd(), r, out);
}

ArcList2D Straight2D::FilletsWithCircle2D(const Circle2D& circle, double r) const {
  return Fillet2D::LineCircleAll(LinePoint(), NextLinePoint(), circle.GetCentre(),
                                 circle.GetRadius(), r);
}

ArcList2D Straight2D::FilletsWithCircleOriented(const Circle2DOriented& circle, double r) const {
  return Fillet2D::LineCircleAll(LinePoint(), NextLinePoint(), circle.GetCentre(),
                                 circle.GetRadius(), r);
}

// A segment counts as its whole line: the tangent point may lie beyond its ends.
int Straight2D::FilletExternalWithCircleOriented(const Circle2DOriented& circle, double r,
                                                 Arc2DOriented* out, int which) const {
  // The circle's orientation goes along with its centre and radius, and which is handed on
  // uninterpreted.
  return Fillet2D::LineCircleExternal(LinePoint(), NextLinePoint(), circle.GetCentre(),
                                      circle.GetRadius(), circle.GetOrientation(), r, out, which);
}

int Straight2D::FilletInternalWithCircleOriented(const Circle2DOriented& circle, double r,
                                                 Arc2DOriented* out, int which) const {
  return Fillet2D::LineCircleInternal(LinePoint(), NextLinePoint(), circle.GetCentre(),
                                      circle.GetRadius(), circle.GetOrientation(), r, out, which);
}

int Straight2D::FilletWithCircle2D(const Circle2D& circle, double r, Arc2DOriented* out,
                                   int flag) const {
  // A plain circle passes no orientation; the caller's flag is forwarded in its own place after
  // out.
  return Fillet2D::LineCircle2D(LinePoint(), NextLinePoint(), circle.GetCentre(), circle.GetRadius(),
                                r, out, flag);
}
