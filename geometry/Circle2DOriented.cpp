/*
 * Gives a circle with a sense of travel its crossings, tangents and connecting arcs. The members
 * unpack the other element into points, radii and senses and hand these to Intersection2D,
 * Tangent2D or Fillet2D. Several that return a single answer then pick among the candidates by
 * orientation, so they depend on the order in which the helpers deliver them. Arcs take part as
 * whole circles, with the radius measured from their start. The queries keep no state between
 * calls.
 */
#include "geometry/Circle2DOriented.h"

#include "geometry/Arc2DOriented.h"
#include "geometry/ArcList2D.h"
#include "geometry/Circle2D.h"
#include "geometry/Intersection2D.h"
#include "geometry/LinePoints.h"
#include "geometry/Segment2D.h"
#include "geometry/Tangent2D.h"
#include "geometry/constructions/Fillet2D.h"

Circle2DOriented::Circle2DOriented() : Circle2DOriented(0.0, Vec2D(0.0, 0.0), 0.0) {}

Circle2DOriented::Circle2DOriented(double radius, Vec2D centre, double orientation)
    : Object2D("Circle2DOriented", 6),
      m_Radius(radius),
      m_Centre(centre),
      m_Orientation(orientation) {}

// The centre is where the perpendicular bisectors of the two chords meet; the orientation is the
// one given, never derived from the order of the points.
Circle2DOriented::Circle2DOriented(Vec2D p1, Vec2D p2, Vec2D p3, double orientation)
    : Circle2DOriented() {
  Vec2D d1 = (p2 - p1).Normalized();
  Vec2D d2 = (p3 - p2).Normalized();
  // Chords of equal or opposite direction have parallel bisectors, and a zero chord has none; the
  // return leaves the zero circle of the delegated constructor, orientation 0.0 included. For (1,
  // 0), (0, 1), (-1, 0) the bisectors meet at (0, 0) and the radius becomes 1.
  if (d1.IsZero() || d2.IsZero() || d1 == d2 || (d1 + d2).Length() == 0.0) return;
  Vec2D m1 = (p1 + p2) / 2.0;
  Vec2D m2 = (p2 + p3) / 2.0;
  Vec2D centre;
  // LineLine extends both point pairs without limit, so 5.0 sets only the spacing of the two
  // points on a bisector, not where the bisectors meet.
  if (!Intersection2D::LineLine(m1, m1 + Line2D::ScaledNormal(d1, 5.0), m2,
                                m2 + Line2D::ScaledNormal(d2, 5.0), &centre))
    return;
  m_Orientation = orientation;
  m_Radius = (p1 - centre).Length();
  m_Centre = centre;
}

int Circle2DOriented::IntersectLine2D(const Line2D& other, Vec2D* out1, Vec2D* out2) const {
  return Intersection2D::LineCircle(other.GetPoint(), SecondPoint(other), m_Centre, m_Radius, out1,
                                    out2);
}

int Circle2DOriented::IntersectLineOriented(const Line2DORiented& other, Vec2D* out1,
                                            Vec2D* out2) const {
  return Intersection2D::LineCircle(other.GetPoint(), SecondPoint(other), m_Centre, m_Radius, out1,
                                    out2);
}

// Takes the ends as two points of an unlimited line, so crossings beyond them count: the segment
// (2, 0) to (3, 0) and the unit circle at the origin give (-1, 0) and (1, 0), where
// IntersectSegment returns 0.
int Circle2DOriented::IntersectSegmentLine(const Segment2D& other, Vec2D* out1, Vec2D* out2) const {
  if (other.IsDegenerate()) return 0;
  return Intersection2D::LineCircle(other.GetStart(), other.GetEnd(), m_Centre, m_Radius, out1,
                                    out2);
}

// On 0 the outputs may still hold a crossing of the segment's line, so the count has to be read
// first.
int Circle2DOriented::IntersectSegment(const Segment2D& other, Vec2D* out1, Vec2D* out2) const {
  if (other.IsDegenerate()) return 0;
  return Intersection2D::SegmentCircle(other.GetStart(), other.GetEnd(), m_Centre, m_Radius, out1,
                                       out2);
}

int Circle2DOriented::IntersectCircle2D(const Circle2D& other, Vec2D* out1, Vec2D* out2) const {
  return Intersection2D::CircleCircle(m_Centre, m_Radius, other.GetCentre(), other.GetRadius(),
                                      out1, out2);
}

// With two crossings, out1 lies left of the line from this centre to the other and out2 right of
// it; the two choosers below rely on that order. Coincident circles return 0.
int Circle2DOriented::IntersectCircleOriented(const Circle2DOriented& other, Vec2D* out1,
                                              Vec2D* out2) const {
  return Intersection2D::CircleCircle(m_Centre, m_Radius, other.m_Centre, other.m_Radius, out1,
                                      out2);
}

// Two circles of one sense: the crossing where a path on this circle passes onto the other
// (right of the centre line for counter-clockwise, left otherwise).
int Circle2DOriented::IntersectCircleOrientedA(const Circle2DOriented& other, Vec2D* t) const {
  if (m_Orientation != other.m_Orientation) return 0;
  Vec2D second;
  if (IntersectCircleOriented(other, t, &second) == 0) return 0;
  // For unit circles at (0, 0) and (1, 0) the candidates are about (0.5, 0.866) and (0.5, -0.866):
  // counter-clockwise takes the second, otherwise the first stays in t. A touching point fills
  // both, so the choice is then without effect.
  if (m_Orientation == 1.0) *t = second;
  return 1;
}

// Circles of opposite senses: pick 1 gives the left point for a clockwise circle, the right one
// otherwise; any other pick the opposite.
int Circle2DOriented::IntersectCircleOrientedB(const Circle2DOriented& other, Vec2D* t,
                                               int pick) const {
  if (m_Orientation == other.m_Orientation) return 0;
  Vec2D second;
  if (IntersectCircleOriented(other, t, &second) == 0) return 0;
  // A counter-clockwise circle with pick 0 compares false with false and keeps the left point;
  // with pick 1 it takes the right one.
  bool keepFirst = (m_Orientation == -1.0) == (pick == 1);
  if (!keepFirst) *t = second;
  return 1;
}

int Circle2DOriented::IntersectArc(const Arc2DOriented& other, Vec2D* out1, Vec2D* out2) const {
  return Intersection2D::CircleCircle(m_Centre, m_Radius, other.GetCentre(), other.Radius(), out1,
                                      out2);
}

// The crossing reached first going round the arc's centre from its start in the arc's sense;
// the arc's end is not consulted.
int Circle2DOriented::IntersectArcFromStart(const Arc2DOriented& arc, Vec2D* t) const {
  Vec2D p1, p2;
  if (IntersectArc(arc, &p1, &p2) == 0) return 0;
  Vec2D c = arc.GetCentre();
  Vec2D s = (arc.GetStart() - c).Normalized();
  // Both crossings are measured as angles from the arc's start. With 30 and 200 degrees a
  // counter-clockwise arc takes 30; a clockwise one takes 200, which is only 160 degrees away in
  // its own sense.
  double a1 = Vec2D::AngleBetween(s, p1 - c);
  double a2 = Vec2D::AngleBetween(s, p2 - c);
  if (arc.GetOrientation() == 1.0) {
    *t = a1 <= a2 ? p1 : p2;
  } else if (arc.GetOrientation() == -1.0) {
    *t = a1 < a2 ? p2 : p1;
  } else {
    // Without a sense there is no first crossing, so t stays unwritten although crossings were
    // found.
    return 0;
  }
  return 1;
}

int Circle2DOriented::TangentPointsFrom(Vec2D point, Vec2D* t1, Vec2D* t2) const {
  return Tangent2D::PointCircle(point, m_Centre, m_Radius, t1, t2);
}

// Where a path running round this circle in its sense leaves it along the tangent to the point.
int Circle2DOriented::TangentPointFrom(Vec2D point, Vec2D* t) const {
  Vec2D first, second;
  // The choice below reads the same as in Arc2DOriented::TangentPointFrom; the opposite result
  // comes from calling PointCircleReversed instead of PointCircle, so call and condition have to
  // change together.
  int n = Tangent2D::PointCircleReversed(point, m_Centre, m_Radius, &first, &second);
  if (n != 1 && n != 2) return 0;
  *t = n == 2 && m_Orientation == 1.0 ? second : first;
  return 1;
}

int Circle2DOriented::TangentSegmentsToCircleOriented(const Circle2DOriented& other, Segment2D* s1,
                                                      Segment2D* s2, Segment2D* s3,
                                                      Segment2D* s4) const {
  return Tangent2D::CircleCircle(m_Centre, m_Radius, other.m_Centre, other.m_Radius, s1, s2, s3,
                                 s4);
}

int Circle2DOriented::TangentSegmentsToCircle2D(const Circle2D& other, Segment2D* s1, Segment2D* s2,
                                                Segment2D* s3, Segment2D* s4) const {
  return Tangent2D::CircleCircle(m_Centre, m_Radius, other.GetCentre(), other.GetRadius(), s1, s2,
                                 s3, s4);
}

// The tangent along which a path leaves this circle in its sense and enters the other in its.
int Circle2DOriented::TangentSegmentToCircleOriented(const Circle2DOriented& other,
                                                     Segment2D* s) const {
  Segment2D l0, l1, l2, l3;
  int n = TangentSegmentsToCircleOriented(other, &l0, &l1, &l2, &l3);
  if (n == 0) return 0;
  // Circles of one sense are joined by an outer tangent, circles of opposite senses by one that
  // crosses between them. Overlapping circles have just the two outer ones, so opposite senses get
  // no answer.
  if (n == 2 && m_Orientation != other.m_Orientation) return 0;
  double a = m_Orientation;
  double b = other.m_Orientation;
  // The mapping is tied to the order in which Tangent2D::CircleCircle fills its outputs. The last
  // branch takes two clockwise circles and also pairs with an unset sense that get this far.
  if (a == 1.0 && b == 1.0)
    *s = l1;
  else if (a == -1.0 && b == 1.0)
    *s = l2;
  else if (a == 1.0 && b == -1.0)
    *s = l3;
  else
    *s = l0;
  return 1;
}

ArcList2D Circle2DOriented::FilletsWithLine2D(const Line2D& other, double r) const {
  return Fillet2D::LineCircleAll(other.GetPoint(), SecondPoint(other), m_Centre, m_Radius, r);
}

ArcList2D Circle2DOriented::FilletsWithLineOriented(const Line2DORiented& other, double r) const {
  return Fillet2D::LineCircleAll(other.GetPoint(), SecondPoint(other), m_Centre, m_Radius, r);
}

int Circle2DOriented::FilletExternalWithLineOriented(const Line2DORiented& other, double r,
                                                     Arc2DOriented* out, int which) const {
  return Fillet2D::LineCircleExternal(other.GetPoint(), SecondPoint(other), m_Centre, m_Radius,
                                      m_Orientation, r, out, which);
}

int Circle2DOriented::FilletInternalWithLineOriented(const Line2DORiented& other, double r,
                                                     Arc2DOriented* out, int which) const {
  return Fillet2D::LineCircleInternal(other.GetPoint(), SecondPoint(other), m_Centre, m_Radius,
                                      m_Orientation, r, out, which);
}

// The ends go to the same routine that serves unlimited lines, so they do not limit where a fillet
// touches. A segment without length fixes no line and gives an empty list.
ArcList2D Circle2DOriented::FilletsWithSegment(const Segment2D& other, double r) const {
  if (other.IsDegenerate()) return ArcList2D();
  return Fillet2D::LineCircleAll(other.GetStart(), other.GetEnd(), m_Centre, m_Radius, r);
}

int Circle2DOriented::FilletExternalWithSegment(const Segment2D& other, double r,
                                                Arc2DOriented* out, int which) const {
  if (other.IsDegenerate()) return 0;
  return Fillet2D::LineCircleExternal(other.GetStart(), other.GetEnd(), m_Centre, m_Radius,
                                      m_Orientation, r, out, which);
}

int Circle2DOriented::FilletInternalWithSegment(const Segment2D& other, double r,
                                                Arc2DOriented* out, int which) const {
  if (other.IsDegenerate()) return 0;
  return Fillet2D::LineCircleInternal(other.GetStart(), other.GetEnd(), m_Centre, m_Radius,
                                      m_Orientation, r, out, which);
}

// The candidate is chosen by the side of the line the centre lies on and this circle's sense;
// the arc is then turned to run in this circle's sense.
int Circle2DOriented::FilletWithLine2D(const Line2D& other, double r, Arc2DOriented* out) const {
  Vec2D q = other.GetPoint();
  Vec2D u = Vec2D::FromAngle(other.GetAngle());
  Vec2D foot = q + u * Vec2D::Dot(u, m_Centre - q);
  // The sign tells the side: for a line along +x through the origin and the centre (0, 3), the
  // foot is (0, 0) and s is -3, so the centre is on the left. A clockwise circle then gets flag 1,
  // a counter-clockwise one flag 0. A centre on the line has no side and ends the search.
  double s = Vec2D::Cross(u, foot - m_Centre);
  if (s == 0.0) return 0;
  bool leftOfLine = s < 0.0;
  int flag = (m_Orientation == -1.0) == leftOfLine ? 1 : 0;
  Arc2DOriented arc;
  if (Fillet2D::LineCircle2D(q, q + u, m_Centre, m_Radius, r, &arc, flag) == 0) return 0;
  // Reversing swaps the ends along with the sign, so the arc covers the same curve the other way.
  // Flipping the sign alone would describe the rest of the circle.
  if (arc.GetOrientation() != m_Orientation) arc.Reverse();
  *out = arc;
  return 1;
}

int Circle2DOriented::FilletWithLineOriented(const Line2DORiented& other, double r,
                                             Arc2DOriented* out) const {
  return FilletWithLine2D(Line2D(other.GetPoint(), Vec2D::Angle(other.GetDirection())), r, out);
}

// A degenerate segment has the zero direction, whose angle is 0: the horizontal through its point.
int Circle2DOriented::FilletWithSegment(const Segment2D& other, double r,
                                        Arc2DOriented* out) const {
  Vec2D d = (other.GetEnd() - other.GetStart()).Normalized();
  return FilletWithLine2D(Line2D(other.GetStart(), Vec2D::Angle(d)), r, out);
}

int Circle2DOriented::FilletWithCircleOriented(const Circle2DOriented& other, double r,
                                               Arc2DOriented* out, int mode) const {
  return Fillet2D::CircleCircle(m_Centre, m_Radius, m_Orientation, other.m_Centre, other.m_Radius,
                                other.m_Orientation, r, out, mode);
}

int Circle2DOriented::FilletWithArc(const Arc2DOriented& other, double r, Arc2DOriented* out,
                                    int mode) const {
  return Fillet2D::CircleCircle(m_Centre, m_Radius, m_Orientation, other.GetCentre(),
                                other.Radius(), other.GetOrientation(), r, out, mode);
}
