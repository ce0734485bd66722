/*
 * Does plane vector arithmetic, normalising, angle measurement and the lookup of tangent points on
 * circles. Angles are degrees for callers and radians only around the standard trigonometric
 * calls. Comparisons with == and IsZero are exact, whereas the two normalising methods work with
 * the shared tolerance. Tangent points are left to Tangent2D, which itself builds on these vector
 * operations.
 */
#include "geometry/Vec2D.h"

#include <cmath>

#include "geometry/Circle2D.h"
#include "geometry/Circle2DOriented.h"
#include "geometry/Tangent2D.h"

namespace {
constexpr double kPi = 3.141592653589793;

// Angles from atan2 go to degrees and into [0, 360) by one lift of a negative result.
double DegreesFromAtan2(double y, double x) {
  double a = std::atan2(y, x) * 180.0 / kPi;
  // For example, (0, -1) gives -90 from atan2 and leaves as 270.
  return a < 0.0 ? a + 360.0 : a;
}
}  // namespace

Vec2D::Vec2D() : Vec2D(0.0, 0.0) {}

Vec2D::Vec2D(double x, double y) : Object2D("Vec2D", 1), m_X(x), m_Y(y) {}

Vec2D operator+(const Vec2D& a, const Vec2D& b) { return Vec2D(a.X() + b.X(), a.Y() + b.Y()); }

Vec2D operator-(const Vec2D& a, const Vec2D& b) { return Vec2D(a.X() - b.X(), a.Y() - b.Y()); }

Vec2D operator*(const Vec2D& v, double k) { return Vec2D(k * v.X(), k * v.Y()); }

Vec2D Vec2D::operator/(double k) const { return Vec2D(m_X / k, m_Y / k); }

Vec2D& Vec2D::operator*=(double k) {
  m_X *= k;
  m_Y *= k;
  return *this;
}

bool Vec2D::operator==(const Vec2D& other) const { return m_X == other.m_X && m_Y == other.m_Y; }

bool Vec2D::operator!=(const Vec2D& other) const { return !(*this == other); }

bool Vec2D::IsZero() const { return m_X == 0.0 && m_Y == 0.0; }

double Vec2D::Length() const { return std::sqrt(SquaredLength()); }

double Vec2D::SquaredLength() const { return m_X * m_X + m_Y * m_Y; }

// A vector within the tolerance of unit length is kept; one within it of zero becomes (0, 0).
Vec2D Vec2D::Normalized() const {
  double s = SquaredLength();
  // The tolerance is applied to the squared length, so a limit of 1e-12 there means a length of
  // about 1e-6. Keeping near-unit vectors unchanged also spares them fresh rounding when they are
  // normalised again.
  if (IsBelowTolerance(std::fabs(s - 1.0))) return *this;
  if (IsBelowTolerance(s)) return Vec2D(0.0, 0.0);
  double len = std::sqrt(s);
  return Vec2D(m_X / len, m_Y / len);
}

// In place, a vector within the tolerance of zero is left as it is.
void Vec2D::Normalize() {
  double s = SquaredLength();
  if (IsBelowTolerance(std::fabs(s - 1.0)) || IsBelowTolerance(s)) return;
  double len = std::sqrt(s);
  m_X /= len;
  m_Y /= len;
}

double Vec2D::Dot(const Vec2D& a, const Vec2D& b) { return a.m_X * b.m_X + a.m_Y * b.m_Y; }

double Vec2D::Cross(const Vec2D& a, const Vec2D& b) { return a.m_X * b.m_Y - a.m_Y * b.m_X; }

Vec2D Vec2D::LeftNormal(Vec2D v) {
  // v is a by-value copy, so the caller's vector is untouched. A vector too short to normalise
  // comes back turned but not at unit length.
  v.Normalize();
  return Vec2D(-v.m_Y, v.m_X);
}

Vec2D Vec2D::LeftNormalOf(const Vec2D& a, const Vec2D& b) { return LeftNormal(b - a); }

double Vec2D::AngleBetween(const Vec2D& a, const Vec2D& b) {
  // Measured counter-clockwise from a to b, so order matters: (1, 0) to (0, 1) gives 90, the
  // reverse 270.
  return DegreesFromAtan2(Cross(a, b), Dot(a, b));
}

Vec2D Vec2D::FromAngle(double degrees) {
  double t = degrees * kPi / 180.0;
  return Vec2D(std::cos(t), std::sin(t));
}

double Vec2D::Angle(const Vec2D& v) { return DegreesFromAtan2(v.m_Y, v.m_X); }

// Grows counter-clockwise from just past +y: -x 2, -y 3, +x 4, +y 5; -1 for equal points.
double Vec2D::PseudoAngle(const Vec2D& a, const Vec2D& b) {
  Vec2D d = b - a;
  // Equal points must leave here, as the divisor below would be zero.
  if (d.IsZero()) return -1.0;
  double r = d.m_Y / (std::fabs(d.m_X) + std::fabs(d.m_Y));
  // Orders directions without trigonometry: d = (-1, 1) has r = 0.5 and gives 1.5, while (1, 1)
  // gives 4.5. The value is for comparing and is not an angle in degrees.
  return d.m_X >= 0.0 ? 4.0 + r : 2.0 - r;
}

int Vec2D::TangentPoints(const Circle2D& circle, Vec2D* t1, Vec2D* t2) const {
  return Tangent2D::PointCircle(*this, circle.GetCentre(), circle.GetRadius(), t1, t2);
}

int Vec2D::TangentPoint(const Circle2DOriented& circle, Vec2D* t) const {
  Vec2D first, second;
  int n = Tangent2D::PointCircle(*this, circle.GetCentre(), circle.GetRadius(), &first, &second);
  // With no tangent point *t stays unwritten. With two, orientation 1.0 selects the one right of
  // the way to the centre and other values the left; with one, first already holds it.
  if (n != 1 && n != 2) return 0;
  *t = n == 2 && circle.GetOrientation() == 1.0 ? second : first;
  return 1;
}
