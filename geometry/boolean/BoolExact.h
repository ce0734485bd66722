// Exact order tests of the engine's sweeps on the 64-bit grid, on 128-bit integer products. They
// hold for grid coordinates within 2^40; a sweep checks its links against that before it relies
// on them.
#pragma once

#include <cstdint>

namespace boolexact {

constexpr int64_t kLimit = int64_t{1} << 40;

inline bool Within(int64_t v) { return v < kLimit && v > -kLimit; }

// A link from its left node to its right node.
struct Span {
  int64_t lx;
  int64_t ly;
  int64_t rx;
  int64_t ry;
};

// Sign of the turn a -> b -> c: 1 to the left, -1 to the right, 0 in line.
inline int Turn(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
  __int128 v = static_cast<__int128>(bx - ax) * (cy - ay) - static_cast<__int128>(by - ay) * (cx - ax);
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// (Y of upper - Y of lower) at x, times both links' X extents: coef * x + k. The slope term
// alone first: most neighbours move apart, and then the constant is never needed.
inline __int128 DifferenceSlope(const Span& upper, const Span& lower) {
  return static_cast<__int128>(upper.ry - upper.ly) * (lower.rx - lower.lx) -
         static_cast<__int128>(lower.ry - lower.ly) * (upper.rx - upper.lx);
}

inline __int128 DifferenceConstant(const Span& upper, const Span& lower) {
  __int128 dxu = upper.rx - upper.lx;
  __int128 dyu = upper.ry - upper.ly;
  __int128 dxl = lower.rx - lower.lx;
  __int128 dyl = lower.ry - lower.ly;
  return (static_cast<__int128>(upper.ly) * dxu - static_cast<__int128>(upper.lx) * dyu) * dxl -
         (static_cast<__int128>(lower.ly) * dxl - static_cast<__int128>(lower.lx) * dyl) * dxu;
}

inline void Difference(const Span& upper, const Span& lower, __int128& coef, __int128& k) {
  coef = DifferenceSlope(upper, lower);
  k = DifferenceConstant(upper, lower);
}

// A link's extents and its cross term ly * dx - lx * dy, made once for the many order tests of
// one link: the tests below on two of them give what those on their spans give.
struct Line {
  int64_t dx;
  int64_t dy;
  __int128 cross;
};

inline Line LineOf(const Span& s) {
  int64_t dx = s.rx - s.lx;
  int64_t dy = s.ry - s.ly;
  return {dx, dy, static_cast<__int128>(s.ly) * dx - static_cast<__int128>(s.lx) * dy};
}

inline __int128 DifferenceSlope(const Line& upper, const Line& lower) {
  return static_cast<__int128>(upper.dy) * lower.dx - static_cast<__int128>(lower.dy) * upper.dx;
}

inline __int128 DifferenceConstant(const Line& upper, const Line& lower) {
  return upper.cross * lower.dx - lower.cross * upper.dx;
}

// Whether lower has come above upper at x; atMeeting: already where the two meet.
inline bool ChangesBy(const Line& upper, const Line& lower, int64_t x, bool atMeeting) {
  __int128 coef = DifferenceSlope(upper, lower);
  if (coef >= 0) return false;
  __int128 f = coef * x + DifferenceConstant(upper, lower);
  return f < 0 || (f == 0 && atMeeting);
}

// A 64-bit word as a double: its two exact halves, whose sum rounds once to the word's own
// conversion, which would branch on the word's top bit (a coin toss for these values).
inline double WordToDouble(uint64_t w) {
  return static_cast<double>(static_cast<int64_t>(w >> 32)) * 4294967296.0 +
         static_cast<double>(static_cast<int64_t>(w & 0xffffffffu));
}

// A 128-bit integer as a double, to within a unit in the last place, from its magnitude: the
// two's complement words of a negative value cancel (-5 came out as 0). Branch-free.
inline double ToDouble(__int128 v) {
  const auto sign = static_cast<unsigned __int128>(v >> 127);  // all ones when negative
  const unsigned __int128 m = (static_cast<unsigned __int128>(v) ^ sign) - sign;
  const double magnitude = WordToDouble(static_cast<uint64_t>(m >> 64)) * 18446744073709551616.0 +
                           WordToDouble(static_cast<uint64_t>(m));
  return magnitude * static_cast<double>(static_cast<int64_t>(sign) | 1);
}

// Whether lower comes above upper before x (not at it), and then about where.
inline bool ChangesBefore(const Line& upper, const Line& lower, int64_t x, double& where) {
  __int128 coef = DifferenceSlope(upper, lower);
  if (coef >= 0) return false;
  __int128 k = DifferenceConstant(upper, lower);
  if (coef * x + k >= 0) return false;
  where = ToDouble(k) / ToDouble(-coef);
  return true;
}

// Whether the two closed segments share a point.
inline bool Meet(const Span& s, const Span& t) {
  int a = Turn(s.lx, s.ly, s.rx, s.ry, t.lx, t.ly);
  int b = Turn(s.lx, s.ly, s.rx, s.ry, t.rx, t.ry);
  int c = Turn(t.lx, t.ly, t.rx, t.ry, s.lx, s.ly);
  int d = Turn(t.lx, t.ly, t.rx, t.ry, s.rx, s.ry);
  if (a * b > 0 || c * d > 0) return false;
  if (a != 0 || b != 0 || c != 0 || d != 0) return true;
  // In line: the boxes must overlap.
  auto lo = [](int64_t p, int64_t q) { return p < q ? p : q; };
  auto hi = [](int64_t p, int64_t q) { return p < q ? q : p; };
  return lo(s.lx, s.rx) <= hi(t.lx, t.rx) && lo(t.lx, t.rx) <= hi(s.lx, s.rx) &&
         lo(s.ly, s.ry) <= hi(t.ly, t.ry) && lo(t.ly, t.ry) <= hi(s.ly, s.ry);
}

}  // namespace boolexact
