#include "cycles/milling/TiltedPocketCorners.h"

#include <cmath>

#include "core/MATH_Module.h"

namespace {

// One row of a routine: the shifts of start, centre and end in units of (offA·sx, offB·sy),
// and the end point's form: out = C' + (kp·cos·rp·sx, kq·sin·rq·sy), rp and rq each r1 or r2.
struct Row {
  double start[2], centre[2], end[2];
  double kp, kq;
  bool rpIsR1;  // rq is then r2, else rp is r2 and rq r1
};

bool Corner(const Row& row, double sx, double sy, CornerPoint& start, const CornerPoint& end,
            CornerPoint& centre, double offA, double offB, double angle, CornerPoint& out) {
  const double a = offA * sx, b = offB * sy;
  CornerPoint s{start.p + row.start[0] * a, start.q + row.start[1] * b};
  CornerPoint c{centre.p + row.centre[0] * a, centre.q + row.centre[1] * b};
  CornerPoint e{end.p + row.end[0] * a, end.q + row.end[1] * b};
  const double r1 = MATH_Module::RoundDecimals(std::hypot(s.p - c.p, s.q - c.q), 2);
  const double r2 = MATH_Module::RoundDecimals(std::hypot(e.p - c.p, e.q - c.q), 2);
  if (r1 < 0.009 || r2 < 0.009) return false;
  const double t = angle * 3.1415927410125732 / 180.0;
  const double rp = row.rpIsR1 ? r1 : r2, rq = row.rpIsR1 ? r2 : r1;
  out.p = MATH_Module::RoundDecimals(c.p + row.kp * std::cos(t) * rp * sx, 2);
  out.q = MATH_Module::RoundDecimals(c.q + row.kq * std::sin(t) * rq * sy, 2);
  centre = {MATH_Module::RoundDecimals(c.p, 2), MATH_Module::RoundDecimals(c.q, 2)};
  start = {MATH_Module::RoundDecimals(s.p, 2), MATH_Module::RoundDecimals(s.q, 2)};
  return true;
}

// Rows of the routines A to D, for orient > 0 and orient <= 0.
constexpr Row kRows[4][2] = {{{{0, 1}, {-1, 1}, {-1, 0}, -1, 1, true}, {{-1, 0}, {-1, -1}, {0, -1}, -1, -1, false}},
                             {{{1, 0}, {1, 1}, {0, 1}, -1, 1, false}, {{0, 1}, {-1, 1}, {-1, 0}, 1, 1, true}},
                             {{{0, -1}, {1, -1}, {1, 0}, -1, 1, true}, {{1, 0}, {1, 1}, {0, 1}, -1, 1, false}},
                             {{{-1, 0}, {-1, -1}, {0, -1}, -1, 1, false}, {{0, -1}, {1, -1}, {1, 0}, -1, 1, true}}};

}  // namespace

bool Cycle_G150_CornerArc(int corner, double orient, double sx, double sy, CornerPoint& start,
                          const CornerPoint& end, CornerPoint& centre, double offA, double offB,
                          double angle, CornerPoint& out) {
  return Corner(kRows[corner][orient > 0 ? 0 : 1], sx, sy, start, end, centre, offA, offB, angle, out);
}
