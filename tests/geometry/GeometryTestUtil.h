// Shared checks of the geometry tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/Arc2DOriented.h"
#include "geometry/Segment2D.h"
#include "geometry/Vec2D.h"

// A point no construction gives: an output left as it was reads back as this.
inline const Vec2D kUntouched(-99, -99);
// 5 sin 60°: the height of the 30°/60° constructions of side 5.
inline constexpr double kT = 4.330127018922193;

inline testing::AssertionResult VecNear(const Vec2D& v, double x, double y, double tol = 1e-9) {
  if (std::fabs(v.X() - x) <= tol && std::fabs(v.Y() - y) <= tol)
    return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "(" << v.X() << ", " << v.Y() << ") is not (" << x << ", " << y << ") within " << tol;
}

inline testing::AssertionResult VecNear(const Vec2D& v, const Vec2D& w, double tol = 1e-9) {
  return VecNear(v, w.X(), w.Y(), tol);
}

inline testing::AssertionResult SegmentNear(const Segment2D& s, Vec2D start, Vec2D end,
                                            double tol = 1e-4) {
  auto a = VecNear(s.GetStart(), start, tol);
  if (!a) return a << " (start)";
  auto b = VecNear(s.GetEnd(), end, tol);
  if (!b) return b << " (end)";
  return testing::AssertionSuccess();
}

inline testing::AssertionResult ArcNear(const Arc2DOriented& a, Vec2D centre, Vec2D start,
                                        Vec2D end, double orientation, double tol = 1e-9) {
  if (a.GetOrientation() != orientation)
    return testing::AssertionFailure() << "orientation " << a.GetOrientation();
  auto c = VecNear(a.GetCentre(), centre, tol);
  if (!c) return c << " (centre)";
  auto s = VecNear(a.GetStart(), start, tol);
  if (!s) return s << " (start)";
  auto e = VecNear(a.GetEnd(), end, tol);
  if (!e) return e << " (end)";
  return testing::AssertionSuccess();
}

// An arc with recognisable contents, to show that a refusing call leaves its output alone.
inline Arc2DOriented SentinelArc() {
  return Arc2DOriented(Vec2D(-7, -7), Vec2D(-8, -8), Vec2D(-9, -9), -1.0);
}

inline testing::AssertionResult IsSentinel(const Arc2DOriented& a) {
  return ArcNear(a, Vec2D(-9, -9), Vec2D(-7, -7), Vec2D(-8, -8), -1.0, 0.0);
}
