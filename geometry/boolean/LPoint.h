// An integer point of the boolean engine's grid.
#pragma once

#include <cstdint>

// Difference of two grid coordinates, exact even where the 64-bit difference would overflow
// (only then is it taken in 128 bits, whose conversion is a library call).
inline double GridDiff(int64_t a, int64_t b) {
  int64_t d;
  if (!__builtin_sub_overflow(a, b, &d)) return static_cast<double>(d);
  return static_cast<double>(static_cast<__int128>(a) - static_cast<__int128>(b));
}

// A computed coordinate cut toward zero onto the grid; values beyond the 64-bit range (from nearly
// parallel lines) are held at its ends instead of overflowing.
inline int64_t GridTrunc(double v) {
  constexpr double kLimit = 9.2e18;
  if (!(v == v)) return 0;
  if (v >= kLimit) return static_cast<int64_t>(kLimit);
  if (v <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(v);
}

class LPoint {
 public:
  LPoint() = default;
  LPoint(int64_t x, int64_t y) : m_x(x), m_y(y) {}
  // Copies another point; a null pointer throws Bool_Engine_Error.
  explicit LPoint(const LPoint* other);

  int64_t GetX() const { return m_x; }
  int64_t GetY() const { return m_y; }
  void SetX(int64_t x) { m_x = x; }
  void SetY(int64_t y) { m_y = y; }
  void Set(const LPoint& point) {
    m_x = point.m_x;
    m_y = point.m_y;
  }

  // Both coordinates within the margin.
  bool Equal(const LPoint& point, int64_t margin) const;
  // Distance at most the margin (computed in double).
  bool ShorterThan(const LPoint& point, int64_t margin) const;

 protected:
  int64_t m_x = 0;
  int64_t m_y = 0;
};
