// The corner arcs of the tilted pocket G150's rings: each routine moves a corner arc's start,
// centre and end inward by the wall compensations of the two walls that meet at its corner
// (A first corner, B second, C third, D fourth, also the step-over to the next ring), and
// places the arc's end. They compute only; false when the arc is too small to cut.
#pragma once

struct CornerPoint {
  double p = 0.0, q = 0.0;
};

bool Cycle_G150_CornerArcA(double orient, double sx, double sy, CornerPoint& start,
                           const CornerPoint& end, CornerPoint& centre, double offA, double offB,
                           double angle, CornerPoint& out);
bool Cycle_G150_CornerArcB(double orient, double sx, double sy, CornerPoint& start,
                           const CornerPoint& end, CornerPoint& centre, double offA, double offB,
                           double angle, CornerPoint& out);
bool Cycle_G150_CornerArcC(double orient, double sx, double sy, CornerPoint& start,
                           const CornerPoint& end, CornerPoint& centre, double offA, double offB,
                           double angle, CornerPoint& out);
bool Cycle_G150_CornerArcD(double orient, double sx, double sy, CornerPoint& start,
                           const CornerPoint& end, CornerPoint& centre, double offA, double offB,
                           double angle, CornerPoint& out);
