// A point or a displacement in the plane; every geometry routine takes and returns these by value.
#pragma once

#include "geometry/Object2D.h"

class Circle2D;
class Circle2DOriented;

class Vec2D : public Object2D {
 public:
  Vec2D();
  Vec2D(double x, double y);

  double X() const { return m_X; }
  double Y() const { return m_Y; }
  void SetX(double x) { m_X = x; }
  void SetY(double y) { m_Y = y; }

  Vec2D operator/(double k) const;
  Vec2D& operator*=(double k);
  bool operator==(const Vec2D& other) const;
  bool operator!=(const Vec2D& other) const;

  bool IsZero() const;
  double Length() const;
  double SquaredLength() const;
  Vec2D Normalized() const;
  void Normalize();

  static double Dot(const Vec2D& a, const Vec2D& b);
  static double Cross(const Vec2D& a, const Vec2D& b);
  static Vec2D LeftNormal(Vec2D v);
  static Vec2D LeftNormalOf(const Vec2D& a, const Vec2D& b);
  static double AngleBetween(const Vec2D& a, const Vec2D& b);
  static Vec2D FromAngle(double degrees);
  static double Angle(const Vec2D& v);
  static double PseudoAngle(const Vec2D& a, const Vec2D& b);

  // Tangent points from this point to a circle: left of the way to the centre first.
  int TangentPoints(const Circle2D& circle, Vec2D* t1, Vec2D* t2) const;
  // The tangent point where a path from this point enters the circle in its sense.
  int TangentPoint(const Circle2DOriented& circle, Vec2D* t) const;

 private:
  double m_X;
  double m_Y;
};

// Fresh points: the result carries the name and type code of a new Vec2D, not an operand's.
Vec2D operator+(const Vec2D& a, const Vec2D& b);
Vec2D operator-(const Vec2D& a, const Vec2D& b);
Vec2D operator*(const Vec2D& v, double k);
