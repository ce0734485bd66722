// The tilted plane of the MATH module: normal and angles from probed points, the rotation about
// the normal that aligns X with a probed edge, and the corner of the two probed edges.
#include <cmath>

#include "core/MATH_Module.h"
#include "core/math/MathPi.h"
#include "core/math/Vec3.h"

namespace {

using vec::Cross;
using vec::Dot;
using vec::Minus;

bool Unit(Vec3 v, Vec3* out) { return Vec3Normalize(v, out) == MATH_OK; }

double Radians(double degrees) { return degrees * MATH_PI / 180.0; }

}  // namespace

int32_t MATH_Module::Plane3DFromPoints(double& rotX, double& rotY) {
  Plane3DData& p = m_Plane3D;
  Vec3 u1, u2, u3, n;
  if (!Unit(Minus(p.P1, p.P0), &u1) || !Unit(Minus(p.P2, p.P0), &u2) || !Unit(Minus(p.P3, p.P0), &u3))
    return 0;
  if (!Unit(Cross(u1, u2), &n)) return 0;  // P0, P1, P2 on one line
  if (Dot(u3, n) < 0.0) Vec3Negate(n, &n);
  p.NORM = n;
  Plane3DAnglesFromNormal(n.x, n.y, n.z);
  rotX = p.ROT_X;
  rotY = p.ROT_Y;
  return 1;
}

void MATH_Module::Plane3DAnglesFromNormal(double nx, double ny, double nz) {
  Plane3DData& p = m_Plane3D;
  AnglesFromVector(nx, ny, nz, p.ROT_X, p.ROT_Y, p.ROT1_X, p.ROT1_Z, p.ROT2_Y, p.ROT2_Z, p.ROT3_X,
                   p.ROT3_Y);
}

// Angles that turn the machine's Z axis onto n, in three conventions, in degrees.
void MATH_Module::AnglesFromVector(double nx, double ny, double nz, double& rotX, double& rotY,
                                   double& rot1X, double& rot1Z, double& rot2Y, double& rot2Z,
                                   double& rot3X, double& rot3Y) {
  double rho = std::sqrt(nx * nx + ny * ny);
  rotX = MathDegrees(std::atan2(-ny, nz));
  rotY = MathDegrees(std::asin(nx));
  rot1X = -MathDegrees(std::atan2(rho, nz));
  rot1Z = -MathDegrees(std::atan2(nx, ny));
  rot2Y = MathDegrees(std::atan2(rho, nz));
  rot2Z = MathDegrees(std::atan2(ny, nx));
  rot3X = -rotX;
  rot3Y = -rotY;
}

int32_t MATH_Module::Plane3DRotation(double& rotZ) {
  Plane3DData& p = m_Plane3D;
  Vec3 edge;
  if (Vec3Reject(Minus(p.Q1, p.Q0), p.NORM, &edge) != MATH_OK) return 0;
  return Plane3DRotationMatrix(edge, p.NORM, rotZ);
}

int32_t MATH_Module::Plane3DRotationMatrix(Vec3 a, Vec3 n, double& rotZ) {
  Plane3DData& p = m_Plane3D;
  Vec3 edge, edge2;
  if (!Unit(a, &edge) || !Unit(Cross(n, edge), &edge2)) return 0;
  // Machine X turned by ROT_Y about Y, then by ROT_X about X.
  Vec3 x{1.0, 0.0, 0.0};
  if (p.ROT_Y != 0.0) {
    double c = std::cos(Radians(p.ROT_Y)), s = std::sin(Radians(p.ROT_Y));
    x = {x.x * c + x.z * s, x.y, x.z * c - x.x * s};
  }
  if (p.ROT_X != 0.0) {
    double c = std::cos(Radians(p.ROT_X)), s = std::sin(Radians(p.ROT_X));
    x = {x.x, x.y * c - x.z * s, x.y * s + x.z * c};
  }
  double angle = MathDegrees(std::acos(Dot(x, edge)));
  if (Dot(Cross(x, edge), n) < 0.0) angle = -angle;
  p.NORM = n;
  p.EDGE = edge;
  p.EDGE2 = edge2;
  p.XDIR = x;
  p.ROT_Z = angle;
  rotZ = angle;
  return 1;
}

// The corner: in the plane through P0, on the line through Q2 along EDGE2, at Q1's EDGE2
// coordinate. EDGE2 comes from the last rotation computed.
int32_t MATH_Module::Plane3DOrigin() {
  Plane3DData& p = m_Plane3D;
  Vec3 d2;
  if (Vec3Reject(Minus(p.Q2, p.Q1), p.NORM, &d2) != MATH_OK) return 0;
  double s2 = Dot(d2, p.EDGE2);
  double h = Dot(Minus(p.P0, p.Q2), p.NORM);
  p.VERTEX = {p.Q2.x + h * p.NORM.x - s2 * p.EDGE2.x, p.Q2.y + h * p.NORM.y - s2 * p.EDGE2.y,
              p.Q2.z + h * p.NORM.z - s2 * p.EDGE2.z};
  return 1;
}
