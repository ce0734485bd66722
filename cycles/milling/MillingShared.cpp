/*
 * Carries the steps a contouring cycle strings together: its block is checked and its tool groups
 * read, the outline goes to the graphic channel, then each pass takes its tool and spindle. The
 * functions keep no state of their own; what lasts sits in the channel behind the steps, such as
 * the resume request and the path record. Checks hand back 0 or an error result, while the tool,
 * spindle and resume helpers report whether the cycle may go on.
 */
#include "cycles/milling/MillingShared.h"

#include "core/params/AxisParams.h"

namespace mill {

int32_t CheckSenseBlock(cyc::CycleSteps& st, int32_t count, const char* letters) {
  if (int32_t r = st.CheckWords({count}, letters)) return r;
  if (int32_t r = st.CheckDigit(1, {1})) return r;
  if (int32_t r = st.CheckDigit(2, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(3, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(4, {1, 2})) return r;
  if (int32_t r = st.CheckDigit(5, {1, 2})) return r;
  return st.CheckAxes();
}

int32_t TakePairTool(cyc::CycleSteps& st, const ToolPair& pair, const ToolPair& finish) {
  // 0 means nothing to make ready: tool 5 with finishing tool 5 gives 0, with finishing tool 7
  // gives 7.
  const int32_t next = (finish.tool != 0 && finish.tool != pair.tool) ? finish.tool : 0;
  if (st.ChangeTool(pair.tool, next)) return cyc::STEP_STOPPED;
  st.SelectCorrector(pair.corrector);
  return cyc::STEP_OK;
}

bool PassSpindle(cyc::CycleSteps& st, double speed, int32_t coolant, int32_t spindle) {
  // The || chain stops at the first call that returns true, so a stop at the speed sends neither
  // coolant nor spindle.
  return st.SpindleSpeed(st.SpeedOr(speed)) || st.Coolant(coolant) || st.Spindle(spindle);
}

bool ResumeLevel(cyc::CycleChannel& ch, bool roughing, double last, double dir, double& level) {
  const ResumeRequest& resume = ch.GetResumeRequest();
  if (resume.flag != 1) return true;
  // Multiplying by `dir` makes the test hold for both senses: with last -20 and dir -1, a request
  // at -25 gives 5 (beyond) and one at -12 gives -8, so the phase starts at -12.
  const bool beyond = (resume.depth - last) * dir > 0.0;
  if (beyond && roughing) return false;
  level = beyond ? last : resume.depth;
  ch.ClearResumeFlag();
  return true;
}

ToolPair ReadPair(const cyc::CycleSteps& st, int32_t t, int32_t d, int32_t f, int32_t s) {
  ToolPair p;
  p.tool = st.IntValue(t);
  p.corrector = cyc::CycleSteps::CorrectorOr(st.IntValue(d), p.tool);
  p.feed = st.Value(f);
  p.speed = st.Value(s);
  return p;
}

int32_t CheckPairs(cyc::CycleSteps& st, const ToolPair& a, int32_t ta, int32_t da,
                   const ToolPair& b, int32_t tb, int32_t db, bool firstWins) {
  if (a.Usable() || b.Usable()) return 0;
  const bool faults[] = {a.tool <= 0, a.corrector <= 0, b.tool <= 0, b.corrector <= 0};
  const int32_t words[] = {ta, da, tb, db};
  int32_t k = 0;
  for (int32_t i = 0; i < 4; ++i) {
    // Neither group is usable here, so at least two faults are set; with all four, k ends as `db`,
    // or as `ta` with `firstWins`.
    if (!faults[i] || (firstWins && k != 0)) continue;
    k = words[i];
  }
  return st.Fail(k, cyc::kBadValue);
}

CircleSense CircleSenseOf(cyc::CycleChannel& ch, int32_t senseDigit) {
  CircleSense s{senseDigit == 1 ? -1 : 1, 1, 0.0};
  int32_t reversed = 0, unused = 0;
  ch.AdjustAngleToAxisDirections(&reversed, &unused, &s.startAngle);
  if (reversed) s.rotation = -s.rotation;
  const int32_t q = ch.GetMachineAxis(ch.GetPlaneAxis2());
  if (TruncInt(axp::Get(q, axp::DIRECTION)) != 1) {
    // Both factors flip, so rotation × side, the sense the arcs run in, stays as it was.
    s.rotation = -s.rotation;
    s.side = -1;
  }
  return s;
}

void CircleOutline(cyc::CycleSteps& st, double xc, double yc, double radius, double z) {
  if (!st.IsGraphic()) return;
  cyc::CycleChannel& ch = st.Channel();
  const int32_t P = st.PlaneAxis1(), Q = st.PlaneAxis2(), Z = st.ToolAxis();
  // Copied before anything is queued, because the closing restored record needs the state from
  // before the outline.
  const PathRecord saved = *ch.GetPathRecord();
  PathRecord r = cyc::OutlineOf(saved, true);  // a preview: drawn, not cut
  r.flags2 = static_cast<uint8_t>(r.flags2 | cyc::kPathNoDraw);
  r.end[P] = xc + radius;
  r.end[Q] = yc;
  r.end[Z] = z;
  st.AddOwnRecord(r, {P, Q, Z});
  r.flags2 = static_cast<uint8_t>(r.flags2 & ~cyc::kPathNoDraw);
  r.planeAxis1 = P;
  r.planeAxis2 = Q;
  r.planeExtraAxis = -1;
  r.moveValue = ch.GetProgrammedFeed();
  r.motionKind = 2;
  r.centre[P] = xc;
  r.centre[Q] = yc;
  // Two half circles, out to xc - radius and back, so neither arc ends at its own start point.
  r.end[P] = xc - radius;
  st.AddOwnArcRecord(r, {P, Q, Z});
  r.end[P] = xc + radius;
  st.AddOwnArcRecord(r, {P, Q, Z});
  st.AddRestoredRecord(saved);
}

void PolygonOutline(cyc::CycleSteps& st, const double* xs, const double* ys, int32_t n,
                    double z) {
  if (!st.IsGraphic() || n < 1) return;
  cyc::CycleChannel& ch = st.Channel();
  const int32_t P = st.PlaneAxis1(), Q = st.PlaneAxis2(), Z = st.ToolAxis();
  PathRecord r = cyc::OutlineOf(*ch.GetPathRecord(), true);  // a preview: drawn, not cut
  r.flags2 = static_cast<uint8_t>(r.flags2 | cyc::kPathNoDraw);
  r.end[P] = xs[0];
  r.end[Q] = ys[0];
  r.end[Z] = z;
  st.AddOwnRecord(r, {P, Q, Z});
  r.flags2 = static_cast<uint8_t>(r.flags2 & ~cyc::kPathNoDraw);
  r.motionKind = 1;
  r.moveValue = ch.GetProgrammedFeed();
  // The modulo closes the outline: with n = 4 the points run 1, 2, 3, 0.
  for (int32_t k = 1; k <= n; ++k) {
    r.end[P] = xs[k % n];
    r.end[Q] = ys[k % n];
    r.end[Z] = z;
    st.AddOwnRecord(r, {P, Q, Z});
  }
}

}  // namespace mill
