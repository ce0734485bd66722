// The corner arcs of the tilted pocket G150's rings: each routine moves a corner arc's start,
// centre and end inward by the wall compensations of the two walls that meet at its corner
// (A first corner, B second, C third, D fourth, also the step-over to the next ring), and
// places the arc's end. They compute only; false when the arc is too small to cut.
#pragma once

struct CornerPoint {
  double p = 0.0, q = 0.0;
};

// The routine of corner `corner`, 0 to 3 for A to D.
bool Cycle_G150_CornerArc(int corner, double orient, double sx, double sy, CornerPoint& start,
                          const CornerPoint& end, CornerPoint& centre, double offA, double offB,
                          double angle, CornerPoint& out);

// The routines by corner, as plain functions.
template <int Corner>
bool Cycle_G150_CornerArcOf(double orient, double sx, double sy, CornerPoint& start,
                            const CornerPoint& end, CornerPoint& centre, double offA, double offB,
                            double angle, CornerPoint& out) {
  return Cycle_G150_CornerArc(Corner, orient, sx, sy, start, end, centre, offA, offB, angle, out);
}
inline constexpr auto Cycle_G150_CornerArcA = &Cycle_G150_CornerArcOf<0>;
inline constexpr auto Cycle_G150_CornerArcB = &Cycle_G150_CornerArcOf<1>;
inline constexpr auto Cycle_G150_CornerArcC = &Cycle_G150_CornerArcOf<2>;
inline constexpr auto Cycle_G150_CornerArcD = &Cycle_G150_CornerArcOf<3>;
