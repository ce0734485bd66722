// G161: turns a circular boss down from an initial to a final diameter in depth passes, every
// cut a full circle of the tool centre entered and left along a tangent; roughing then
// finishing with their own tools.
#include <cmath>

#include "cycles/common/CycleSteps.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/milling/MillingShared.h"
#include "cycles/common/CycleChannel.h"

// Runs up to two phases through one loop, roughing as phase 1 and finishing as phase 2, each with
// its own tool, target diameter and depth range. Within a phase every level starts again outside
// the initial diameter and steps inwards, calling cut for each circle until the tool centre is at
// w / 2. lastQ links the cuts: it must follow every move of the second plane axis, because the
// curved entry is computed from it. Once a tool has been taken, every exit goes through End.
int32_t Cycle_G161_CircumferenceContouring(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  if (int32_t r = mill::CheckSenseBlock(st, 21, "********FTDFS*TDFS**")) return r;
  const int32_t P = st.PlaneAxis1(), Q = st.PlaneAxis2(), Z = st.ToolAxis();
  double xc = st.Value(1), yc = st.Value(2);
  const double df = st.Value(3), di = st.Value(4), zs = st.Value(5), zi = st.Value(6);
  const double zf = st.Value(7), dz = st.Value(8), dx = st.Value(14), xe = st.Value(19);
  const double ze = st.Value(20);
  if (df <= 0.0) return st.Fail(3, 4);
  if (di <= 0.0 || di <= df) return st.Fail(4, 4);
  if (dz <= 0.0) return st.Fail(8, 4);
  const mill::ToolPair rough = mill::ReadPair(st, 10, 11, 12, 13);
  if (dx < 0.0) return st.Fail(14, 4);
  const mill::ToolPair finish = mill::ReadPair(st, 15, 16, 17, 18);
  if (xe < 0.0) return st.Fail(19, 4);
  if (ze < 0.0) return st.Fail(20, 4);
  if (int32_t r = mill::CheckPairs(st, rough, 10, 11, finish, 15, 16)) return r;

  st.AddIncremental(&xc, &yc);
  const mill::CircleSense sense = mill::CircleSenseOf(ch, st.Digit(4));
  const int32_t sRot = sense.rotation, sY = sense.side, d = sense.rotation * sense.side;
  const double ri = di / 2.0, rf = df / 2.0;
  const double sZ = zf > zi ? 1.0 : -1.0;
  const double c = st.SafetyDistance();
  const double fz = st.FeedOr(st.Value(9));
  mill::CircleOutline(st, xc, yc, rf, zi);
  st.MarkPathStart(false);

  int32_t phase = rough.Usable() ? 1 : 2;
  for (;;) {
    // Phase set-up.
    const mill::ToolPair& pair = phase == 1 ? rough : finish;
    double w = phase == 1 ? df + 2.0 * xe : df;
    const double zE = phase == 1 ? zf - sZ * ze : zf;
    // Finishing starts where roughing left the floor, or one dz above zf when ze is 0, so that a
    // single step reaches the floor: zf = -20 and dz = 5 give z0 = -15.
    double z0 = phase == 1 ? zi : (ze != 0.0 ? zf - sZ * ze : zf - sZ * dz);
    // Phase 2 can arrive here without a usable tool when ResumeLevel has passed over roughing;
    // nothing is cut then.
    if (!pair.Usable()) break;
    if (!mill::ResumeLevel(ch, phase == 1, zE, sZ, z0)) {
      phase = 2;
      continue;
    }
    if (mill::TakePairTool(st, pair, finish)) return st.End();
    const double r = ch.GetRadiusCompensation(P);
    // w becomes the diameter of the tool centre's circle, which needs the radius of the tool just
    // taken.
    w += 2.0 * r;
    // A set-up fault after the first phase has cut still ends through the end steps.
    if (w < 0.0) return st.End(), st.Fail(3, 4);
    if (2.0 * r < dx) return st.End(), st.Fail(14, 4);
    const double s = dx != 0.0 ? dx : 1.6 * r;
    if (s <= 0.0) return st.End(), st.Fail(14, 4);
    if (mill::PassSpindle(st, pair.speed, st.Digit(3), st.Digit(2))) return st.End();
    const double f = st.FeedOr(pair.feed);

    // Approach from outside the initial diameter.
    const double approachQ = yc - sY * (ri + r + c);
    if (st.Rapid(Z, zs)) return st.End();
    if (st.Rapid2(P, Q, xc, approachQ)) return st.End();
    if (st.Rapid(Z, z0 - sZ * c)) return st.End();
    double lastQ = approachQ;

    // One full circle at radius R on level z, entered and left along the tangent.
    auto cut = [&](double R, double z) -> int32_t {
      st.BeginContour();
      if (st.Rapid(P, xc + sRot * 2.0 * r)) return 1;
      if (st.Digit(5) == 1) {
        if (st.Work(Z, fz, z)) return 1;
        const double ramp = ch.GetRapidRamp();
        ch.MoveAxis(Q, f, ramp, ramp, yc - sY * R);
        if (st.WaitAxes({Q}, 0)) return 1;
      } else {
        // The entry is a half circle from lastQ to the tangent line, so its radius is half that
        // distance; it reaches level z as it meets the tangent.
        const double h = std::fabs(lastQ - (yc - sY * R)) / 2.0;
        if (st.Arc(P, Q, fz, xc + sRot * 2.0 * r, yc - sY * R, xc + sRot * 2.0 * r,
                   yc - sY * (R + h), -d, Z, z))
          return 1;
      }
      if (st.Work(P, f, xc)) return 1;
      // The circle is cut as two halves, so each arc has an end point distinct from its start.
      if (st.Arc(P, Q, f, xc, yc + sY * R, xc, yc, d)) return 1;
      if (st.Arc(P, Q, f, xc, yc - sY * R, xc, yc, d)) return 1;
      if (st.Work(P, f, xc - sRot * 2.0 * r)) return 1;
      st.EndContour();
      if (st.Digit(5) == 1) {
        if (st.Rapid(Z, z - sZ * c)) return 1;
        if (st.Rapid(Q, yc - sY * (R + c))) return 1;
      } else {
        if (st.Arc(P, Q, f, xc - sRot * 2.0 * r, yc - sY * (R + c), xc - sRot * 2.0 * r,
                   yc - sY * (R + c / 2.0), -d, Z, z - sZ * c))
          return 1;
      }
      lastQ = yc - sY * (R + c);
      return 0;
    };

    double z = z0;
    bool last = false;
    while (!last) {
      // With di = 60, df = 40, r = 5, dx = 8 and xe = 0, R starts at 35 and the circles are cut at
      // 27 and 25, the second held at w / 2 instead of 19.
      double R = ri + r;
      z += sZ * dz;
      if ((z - zE) * sZ >= 0.0) z = zE, last = true;
      st.SetProgress(std::fabs(z - zE));
      const bool single = phase == 2 && ze == 0.0;
      if (single) {
        R = w / 2.0;
        if (st.Rapid(Z, z0)) return st.End();
      }
      for (;;) {
        if (!single) {
          R -= s;
          if (w == 0.0) return st.End(), st.Fail(8, 4);
          if (R <= w / 2.0) R = w / 2.0;
        }
        if (cut(R, z)) return st.End();
        // The exact comparison holds because R was assigned this same w / 2. The tool then returns
        // outside the initial diameter, since the next level still has its full stock.
        if (R == w / 2.0) {
          if (st.Rapid(Q, approachQ)) return st.End();
          lastQ = approachQ;
          break;
        }
      }
    }
    if (phase == 1 && finish.Usable()) {
      phase = 2;
      continue;
    }
    break;
  }
  if (st.Rapid(Z, zs)) return st.End();
  return st.End();
}
