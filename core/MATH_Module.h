// Numeric and geometric routines of the CNC object: rounding to decimals, reduction modulo a
// period, circles through points, the angle of a probed line, arc centres, G8 fillets and
// chamfers, the tangent arcs of the CAD editor, and the tilted-plane record. Angles handed out
// are degrees, converted with the machine's pi (core/math/MathPi.h); the routines keep no state
// and may be called from any thread. The vector, quaternion, pose-segment and smoothing routines
// are plain functions in core/math/.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"

struct MathPoint2D {
  double x = 0.0;
  double y = 0.0;
};

// Tilted plane found from probed points; shared by the channels and the manual screen, one user
// at a time. The field names are the keys of the plane file.
struct Plane3DData {
  Vec3 P0;      // reference point of the plane
  Vec3 P1, P2;  // two further points of the plane
  Vec3 P3;      // a point on the side the normal must face
  Vec3 Q0, Q1;  // two points along the edge that gives the plane's X direction
  Vec3 Q2;      // a point on the perpendicular edge
  Vec3 VERTEX;  // corner of the two edges, in the plane
  Vec3 XDIR;    // machine X turned by ROT_Y and ROT_X
  Vec3 EDGE;    // unit X edge within the plane
  Vec3 EDGE2;   // NORM x EDGE
  Vec3 NORM;    // unit normal
  double ROT_X = 0.0, ROT_Y = 0.0, ROT_Z = 0.0;  // degrees
  double ROT1_X = 0.0, ROT1_Z = 0.0;
  double ROT2_Y = 0.0, ROT2_Z = 0.0;
  double ROT3_X = 0.0, ROT3_Y = 0.0;
};

class MATH_Module {
 public:
  MATH_Module() = default;
  virtual ~MATH_Module() = default;
  int32_t Init_Module();
  void Stop();

  // Half away from zero; fewer than 1 decimal counts as 1.
  static double RoundDecimals(double x, int32_t decimals);
  // Keeps the sign of x; a value equal to the period stays the period.
  static double ModuloSigned(double x, double period);
  // 0 and the circle through three points, 1 when they give none.
  static int32_t CircleFrom3Points(double x1, double y1, double x2, double y2, double x3,
                                   double y3, double& radius, double& centreX, double& centreY);
  // Angle in degrees of the line P1-P2 (-90 horizontal, 0 vertical) and the foot of P3 on it;
  // 1, and nothing written, when two points coincide.
  static int32_t CalcRotation2D(double x1, double y1, double x2, double y2, double x3, double y3,
                                double& angle, double& footX, double& footY);
  // Counter-clockwise for a positive angle in radians.
  static void RotatePoint2D(double x, double y, double angle, double& X, double& Y);
  static void TranslatePoint2D(double x, double y, double dx, double dy, double& X, double& Y);

  // Arc constructions in the working plane. Direction +1 clockwise (G2), -1 counter-clockwise.
  // Centre of a radius arc: R > 0 the short arc, R < 0 the long one; returns the radius used.
  static double ArcCenterFromRadius(double x1, double y1, double x2, double y2, double radius,
                                    double direction, double& centreX, double& centreY);
  static double CentreFromChord(double x1, double y1, double x2, double y2, double radius,
                                double& centreX, double& centreY);
  static int32_t ArcDirection(double x1, double y1, double x2, double y2, double cx, double cy);
  static int32_t LineIntersection(MathPoint2D p1, MathPoint2D p2, MathPoint2D p3, MathPoint2D p4,
                                  double& X, double& Y);
  static int32_t ChamferLineLine(MathPoint2D p1, MathPoint2D p2, MathPoint2D p3, MathPoint2D p4,
                                 double length, MathPoint2D& onLine1, MathPoint2D& onLine2);
  static int32_t FilletLineLine(MathPoint2D p1, MathPoint2D p2, MathPoint2D p3, MathPoint2D p4,
                                double radius, double& centreX, double& centreY,
                                int32_t& direction, MathPoint2D& onLine1, MathPoint2D& onLine2);
  // Line P1->P2 toward the corner, P3 the corner on the circle about c, k the arc's direction.
  static int32_t FilletLineArc(int32_t mode, MathPoint2D p1, MathPoint2D p2, MathPoint2D p3,
                               MathPoint2D p4, MathPoint2D c, int32_t k, double radius,
                               double& centreX, double& centreY, int32_t& direction,
                               MathPoint2D& onLine, MathPoint2D& onCircle);
  // CAD editor: point beside P2 at a distance, right of the travel P1->P2 for direction +1.
  static void PerpendicularPoint(double x1, double y1, double direction, double x2, double y2,
                                 double distance, double& X, double& Y);
  static void TangentArc(double xq, double yq, double xa, double ya, double direction,
                         double radius, double sweep, double& centreX, double& centreY,
                         double& endX, double& endY);
  static void TangentArcFromRadial(double x1, double y1, double direction, double xa, double ya,
                                   double direction2, double radius, double sweep,
                                   double& centreX, double& centreY, double& endX, double& endY);

  // The tilted-plane record; callers fill the probed points through it.
  Plane3DData* GetPlane3DData() { return &m_Plane3D; }
  // Tilted plane, in this order: normal and angles from P0-P3, rotation about the normal from
  // Q0-Q1, then the vertex. 1 done, 0 on a zero-length vector (the record is left as it was).
  int32_t Plane3DFromPoints(double& rotX, double& rotY);
  void Plane3DAnglesFromNormal(double nx, double ny, double nz);
  static void AnglesFromVector(double nx, double ny, double nz, double& rotX, double& rotY,
                               double& rot1X, double& rot1Z, double& rot2Y, double& rot2Z,
                               double& rot3X, double& rot3Y);
  int32_t Plane3DRotation(double& rotZ);
  int32_t Plane3DRotationMatrix(Vec3 a, Vec3 n, double& rotZ);
  int32_t Plane3DOrigin();

 private:
  Plane3DData m_Plane3D;
};
