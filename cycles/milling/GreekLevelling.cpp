// G173: faces a rectangle down to a final height in depth levels, each level cut in parallel
// passes joined as a meander (Greek key) or cut one way with a lift between them; roughing to
// an allowance above the final height, then finishing.
#include <cmath>

#include "cycles/common/CycleSteps.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/milling/MillingShared.h"
#include "cycles/common/CycleChannel.h"

// Checks all words and digits before anything moves, then cuts the same rectangle in up to two
// phases: roughing with the first tool pair down to the allowance, finishing with the second.
// Roughing gives way to finishing when its pair is not usable or ResumeLevel turns it down. Each
// phase takes its own tool first, because run-off, step and pass lines all derive from that tool's
// radius. Within a phase the outer loop steps the tool axis and the inner loop covers the
// rectangle once per level.
int32_t Cycle_G173_GreekLevelling(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  if (int32_t r = st.CheckWords({21}, "*********FTDFS*TDFS*")) return r;
  if (int32_t r = st.CheckDigit(1, {1})) return r;
  if (int32_t r = st.CheckDigit(2, {1, 2, 3, 4})) return r;
  if (int32_t r = st.CheckDigit(3, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(4, {1, 2, 3})) return r;
  if (int32_t r = st.CheckAxes()) return r;
  const int32_t P = st.PlaneAxis1(), Q = st.PlaneAxis2(), Z = st.ToolAxis();
  double xi = st.Value(1), yi = st.Value(2);
  const double L = st.Value(3), W = st.Value(4), E = st.Value(5), zs = st.Value(6);
  const double zi = st.Value(7), zf = st.Value(8), dz = st.Value(9), dx = st.Value(15);
  const double ze = st.Value(20);
  const int32_t pattern = st.Digit(2);
  // Digit 2 carries two choices: 1 and 3 cut along the first plane axis, 2 and 4 along the second;
  // 1 and 2 join the passes, 3 and 4 lift between them.
  const bool alongFirst = pattern == 1 || pattern == 3;
  const bool meander = pattern <= 2;
  const double across = alongFirst ? std::fabs(W) : std::fabs(L);
  if (L == 0.0) return st.Fail(3, 4);
  if (W == 0.0) return st.Fail(4, 4);
  if (dz <= 0.0) return st.Fail(9, 4);
  // Zero is accepted because it asks for a step derived from the tool's diameter once the tool is
  // known.
  if (dx < 0.0 || dx > across) return st.Fail(15, 4);
  if (ze < 0.0) return st.Fail(20, 4);
  const mill::ToolPair rough = mill::ReadPair(st, 11, 12, 13, 14);
  const mill::ToolPair finish = mill::ReadPair(st, 16, 17, 18, 19);
  if (int32_t r = mill::CheckPairs(st, rough, 11, 12, finish, 16, 17)) return r;

  st.AddIncremental(&xi, &yi);
  if (st.IsGraphic()) {
    const PathRecord saved = *ch.GetPathRecord();
    const double xs[] = {xi, xi + L, xi + L, xi}, ys[] = {yi, yi, yi + W, yi + W};
    mill::PolygonOutline(st, xs, ys, 4, zi);
    st.AddRestoredRecord(saved);
  }
  st.MarkPathStart(true);
  const double sL = L < 0.0 ? -1.0 : 1.0, sW = W < 0.0 ? -1.0 : 1.0;
  // The sense of cutting, -1 when going down. Subtracting h times a distance backs away from the
  // material: with level -4 and c 1, level - h * c is -3.
  const double h = zf <= zi ? -1.0 : 1.0;
  const double c = st.SafetyDistance();
  const double fz = st.FeedOr(st.Value(10));
  // The pass axis (u) and the step-over axis (v).
  const int32_t uAxis = alongFirst ? P : Q, vAxis = alongFirst ? Q : P;

  int32_t phase = rough.Usable() ? 1 : 2;
  for (;;) {
    const mill::ToolPair& pair = phase == 1 ? rough : finish;
    double level = phase == 1 ? zi : zf - h * ze;
    // With zi 0, zf -10 and ze 0.5, roughing stops at -9.5 and finishing goes from there to -10.
    const double target = phase == 1 ? zf - h * ze : zf;
    if (!pair.Usable()) return st.End();
    if (!mill::ResumeLevel(ch, phase == 1, target, h, level)) {
      phase = 2;
      continue;
    }
    if (mill::TakePairTool(st, pair, finish)) return st.End();
    const double R = ch.GetRadiusCompensation(P);
    const double e = E != 0.0 ? E : 1.2 * R;
    ch.GetPathRecord()->toolDiameter = 2.0 * R;
    // Faults found after a tool change still end through the end steps.
    if (2.0 * R < dx) return st.End(), st.Fail(15, 4);
    const double s = dx != 0.0 ? dx : 0.8 * 2.0 * R;
    if (s <= 0.0) return st.End(), st.Fail(15, 4);
    if (mill::PassSpindle(st, pair.speed, st.Digit(4), st.Digit(3))) return st.End();
    const double f = st.FeedOr(pair.feed);

    // The first pass line lies s - R in from the edge; A is what is left across after it.
    const double a = s - R, A = across - s;
    // With across 100, R 10 and dx 0, s is 16: the first line lies 6 in from the edge and A is 84.
    const double rx = alongFirst ? xi : xi + a * sL;
    const double ry = alongFirst ? yi + a * sW : yi;
    const double startX = alongFirst ? rx - e * sL : rx;
    const double startY = alongFirst ? ry : ry - e * sW;
    // Pass sides on the u axis, lines on the v axis and the far edge they must reach.
    const double u0 = alongFirst ? rx - e * sL : ry - e * sW;
    const double u1 = alongFirst ? rx + L + e * sL : ry + W + e * sW;
    const double vOrigin = alongFirst ? ry : rx;
    const double vSign = alongFirst ? sW : sL;
    const double vEdge = alongFirst ? yi + W : xi + L;
    // To zs before any move in the plane: a second phase can arrive here with the tool only c away
    // from the last level.
    if (st.Rapid(Z, zs)) return st.End();
    if (st.Rapid2(P, Q, startX, startY)) return st.End();
    if (st.Rapid(Z, level - h * c)) return st.End();
    if (st.Work(Z, fz, level)) return st.End();

    for (bool lastLevel = false; !lastLevel;) {
      level += h * dz;
      // Cuts the last step short: from 0 to -9.5 by 4 the levels are -4, -8 and -9.5. A phase that
      // starts on its target, such as finishing with ze 0, still gets one level.
      if ((level - target) * h >= 0.0) level = target, lastLevel = true;
      st.SetProgress(std::fabs(level - target));
      if (st.Work(Z, fz, level)) return st.End();
      double offset = 0.0, line = vOrigin;
      bool firstCut = true, lastPass = false, atFar = false;
      do {
        offset += s;
        if (A == 0.0) return st.End(), st.Fail(3, 4);
        // Limiting the offset to A puts the last line R inside the far edge, so the tool ends
        // flush with it: 6 + 84 is 90 for a width of 100 and R 10.
        if (offset >= A) offset = A, lastPass = true;
        st.BeginContour();
        if (firstCut) {
          if (st.Work(uAxis, f, u1)) return st.End();
          atFar = true;
          firstCut = false;
        }
        if ((vEdge - line) * vSign > R) {
          line = vOrigin + offset * vSign;
          if (meander) {
            // The step across is made at feed out in the run-off, then the pass goes to whichever
            // end the tool is not at.
            if (st.Work(vAxis, f, line)) return st.End();
            if (st.Work(uAxis, f, atFar ? u0 : u1)) return st.End();
            atFar = !atFar;
          } else {
            if (st.WaitAxes({Z}, 1)) return st.End();
            if (st.Rapid(Z, level - h * c)) return st.End();
            if (st.Rapid(uAxis, u0)) return st.End();
            if (st.Rapid(vAxis, line)) return st.End();
            if (st.Work(Z, fz, level)) return st.End();
            atFar = false;
            // Leaves the cut on the new line pending for the next turn, so one-way passes all run
            // from u0 to u1.
            firstCut = true;
          }
        } else {
          lastPass = true;
        }
        st.EndContour();
      } while (offset < A && !lastPass);
      // The one-way pattern leaves the loop standing at its last line with that pass still uncut.
      // The meander has already cut its last pass, so firstCut is false there.
      if (firstCut && st.Work(uAxis, f, u1)) return st.End();
      if (st.WaitAxes({Z}, 1)) return st.End();
      if (st.Rapid(Z, level - h * c)) return st.End();
      if (!lastLevel && st.Rapid2(P, Q, startX, startY)) return st.End();
    }
    if (phase == 1 && finish.Usable()) {
      phase = 2;
      continue;
    }
    break;
  }
  if (st.WaitAxes({Z}, 1)) return st.End();
  if (st.Rapid(Z, zs)) return st.End();
  return st.End();
}
