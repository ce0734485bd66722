// What the contouring cycles of this folder share beyond the cycle steps: their tool pairs, the
// sense of their circles and the outline they draw on the graphic channel.
#pragma once

#include <cstdint>

#include "cycles/common/CycleSteps.h"

namespace mill {

// A roughing or finishing group: tool, corrector (0: the tool's number), feed and speed as
// written (the defaults are taken when the group runs).
struct ToolPair {
  int32_t tool = 0;
  int32_t corrector = 0;
  double feed = 0.0;
  double speed = 0.0;
  bool Usable() const { return tool > 0 && corrector > 0; }
};
ToolPair ReadPair(const cyc::CycleSteps& st, int32_t t, int32_t d, int32_t f, int32_t s);
// The pair's tool, the finishing tool made ready next when it is another, then the pair's
// corrector; STEP_STOPPED when the tool change stopped the cycle.
int32_t TakePairTool(cyc::CycleSteps& st, const ToolPair& pair, const ToolPair& finish);
// A pass's spindle speed (the programmed one when `speed` is 0 or less), then coolant and
// spindle by their digit values, each with its hold point even when its digit sends nothing
// (unlike CycleSteps::SpeedCoolantSpindle); true as soon as one stops the cycle.
bool PassSpindle(cyc::CycleSteps& st, double speed, int32_t coolant, int32_t spindle);
// A restart request at the start of a phase: the phase starts at the requested depth, or at its
// last level `last` when the request lies beyond it (working direction `dir`), the request
// consumed; false, the request kept, when the roughing is already past (the finishing is next).
bool ResumeLevel(cyc::CycleChannel& ch, bool roughing, double last, double dir, double& level);
// At least one group must be usable; else the faults that apply are recorded in turn, the
// last one staying (or the first, with `firstWins`), and the result is 4.
int32_t CheckPairs(cyc::CycleSteps& st, const ToolPair& a, int32_t ta, int32_t da,
                   const ToolPair& b, int32_t tb, int32_t db, bool firstWins = false);

// The block of G161, G168, G174 and G175: `count` words, their letters, the digits (1: 1; 2
// and 3: 1-3; 4 and 5: 1 or 2), then the axes; the first fault found is the result.
int32_t CheckSenseBlock(cyc::CycleSteps& st, int32_t count, const char* letters);

// The sense of the circles of G161 and G168: `rotation` from the sense digit (1
// counter-clockwise) turned by one reversed plane axis, `side` -1 when the second plane axis
// does not count in the + direction (the rotation turns again then); arcs run with
// rotation × side. `startAngle` is 0 adjusted to the axes' directions.
struct CircleSense {
  int32_t rotation;
  int32_t side;
  double startAngle;
};
CircleSense CircleSenseOf(cyc::CycleChannel& ch, int32_t senseDigit);

// Graphic channel: a circle of `radius` about the centre at level z, drawn as the outline of
// the work before the cuts.
void CircleOutline(cyc::CycleSteps& st, double xc, double yc, double radius, double z);

// Graphic channel: a closed outline through the points at level z, from the first back to it
// (the caller queues the restored record after its outlines).
void PolygonOutline(cyc::CycleSteps& st, const double* xs, const double* ys, int32_t n,
                    double z);

// G168's angle helpers, angles in degrees: the helix angle a depth change from z1 to z2
// takes at `pitch` per turn; the point at angle a on radius rho about the centre and the
// opposite one; the point at rho2 along angle a, the centre becoming the middle between it and
// the point at rho1 (the centre of the half circle that joins them).
double HelixTurnAngle(double z1, double z2, double pitch);
void CirclePointAndOpposite(double a, double* x1, double* y1, double* x2, double* y2, double xc,
                            double yc, double rho);
void RadialArcEndAndCentre(double a, double* x, double* y, double* xc, double* yc, double rho1,
                           double rho2);

}  // namespace mill
