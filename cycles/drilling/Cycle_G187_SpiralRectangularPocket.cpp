// G187: spiral rectangular pocket, roughed level by level from the centre out to the wall and
// then finished, each pass with its own tool.
#include <cmath>

#include "core/params/AxisParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/PocketTools.h"
#include "cycles/drilling/RectPocketPath.h"

namespace {

using pocket::Tools;
using pocket::ToolsAt;

// Value checks of the block, in the form's order; 0 or 4 with the field number recorded.
int32_t CheckValues(cyc::CycleSteps& s, const RectPocket& p) {
  if (p.length <= 0.0) return s.Fail(3, cyc::kBadValue);
  if (p.width <= 0.0) return s.Fail(4, cyc::kBadValue);
  // The radius counts only for kinds 2 and 3. It may reach half the shorter side: a 60 x 40 pocket
  // has m = 40, so 20 passes and 20.1 fails. The caller has to set m before these checks.
  if (p.kind != 1 && (p.radius <= 0.0 || p.radius > p.m / 2.0)) return s.Fail(6, cyc::kBadValue);
  if (p.dz <= 0.0) return s.Fail(10, cyc::kBadValue);
  if (p.dx < 0.0 || p.dx > p.m / 2.0) return s.Fail(16, cyc::kBadValue);
  if (p.xe < 0.0) return s.Fail(21, cyc::kBadValue);
  if (p.ze < 0.0) return s.Fail(22, cyc::kBadValue);
  if (s.WordCount() == 23 &&
      (p.ri < 0.0 || p.ri > (p.length >= p.width ? p.width : p.length) / 2.0))
    return s.Fail(5, cyc::kBadValue);
  return 0;
}

int32_t CheckTools(cyc::CycleSteps& s, const Tools& rough, const Tools& finish) {
  // One usable tool set is enough. With neither usable the tests below are not exclusive, so the
  // last bad field wins: a zero rough.t and a zero finish.d report 18.
  if (rough.Usable() || finish.Usable()) return 0;
  int32_t k = 0;
  if (rough.t <= 0) k = 12;
  if (rough.d <= 0) k = 13;
  if (finish.t <= 0) k = 17;
  if (finish.d <= 0) k = 18;
  return s.Fail(k, cyc::kBadValue);
}

// Signs of the offsets along the plane axes: the spiral's sense and the axes' directions.
void SetSigns(cyc::CycleChannel& ch, const cyc::CycleSteps& s, RectPocket* p) {
  p->sy = 1.0;
  // Each reversal flips sx again, so two of them cancel. Digit 5 = 1 gives -1, flagA turns it to
  // 1, and a reversed second axis brings it back to -1 with sy = -1.
  p->sx = s.Digit(5) == 1 ? -1.0 : 1.0;
  int32_t flagA = 0, flagB = 0;
  double angle = 0.0;
  ch.AdjustAngleToAxisDirections(&flagA, &flagB, &angle);
  if (flagA) p->sx = -p->sx;
  int32_t m2 = ch.GetMachineAxis(s.PlaneAxis2());
  if (TruncInt(axp::Get(m2, axp::DIRECTION)) != 1) {
    p->sx = -p->sx;
    p->sy = -p->sy;
  }
}

// The pocket's outline at Zi, queued on the graphic channel before anything runs.
void DrawOutline(cyc::CycleSteps& s, const RectPocket& p) {
  if (!s.IsGraphic()) return;
  cyc::CycleChannel& ch = s.Channel();
  int32_t a1 = s.PlaneAxis1(), a2 = s.PlaneAxis2(), z = s.ToolAxis();
  double h = p.length / 2.0, k = p.width / 2.0, c = p.kind == 1 ? 0.0 : p.radius;
  // Copied before the outline changes anything, because it is queued last to put the record back.
  PathRecord saved = *ch.GetPathRecord();
  PathRecord r = cyc::OutlineOf(saved, true);
  // The first record only brings the path to the outline's start, so it carries the no-draw flag;
  // the flag is cleared before the first side.
  r.flags2 = static_cast<uint8_t>(r.flags2 | cyc::kPathNoDraw);
  int32_t arcType = 2;
  {
    // The sense of the arcs as the mirror leaves it.
    double x = 0.0, y = 0.0;
    int32_t sense = 1;
    // Called on a dummy point at 0, 0, since only the sense is read back.
    ch.ApplyMirror(a1, &x, a2, &y, -1, nullptr, -1, nullptr, -1, nullptr, &sense);
    if (sense < 0) arcType = 3;
  }
  // The lambdas share r by reference: the motion kind and centre set by line or corner must be in
  // place before add queues the record.
  auto add = [&](double x, double y) {
    r.end[a1] = x;
    r.end[a2] = y;
    r.end[z] = p.zi;
    if (r.motionKind >= 2)
      s.AddOwnArcRecord(r, {a1, a2, z});
    else
      s.AddOwnRecord(r, {a1, a2, z});
  };
  add(p.xc + h - c, p.yc - k);
  r.flags2 = static_cast<uint8_t>(r.flags2 & ~cyc::kPathNoDraw);
  r.moveValue = ch.GetProgrammedFeed();
  auto line = [&](double x, double y) {
    r.motionKind = 1;
    add(x, y);
  };
  // Kind 1 adds nothing because c is 0 and the sides already meet; kind 3 cuts the corner with a
  // line. With length 60, width 40, radius 5 and centre 0, 0, the first side runs from (25, -20)
  // to (-25, -20) and its arc ends at (-30, -15) about (-25, -15).
  auto corner = [&](double x, double y, double cx, double cy) {
    if (p.kind == 1) return;
    if (p.kind == 3) return line(x, y);
    r.motionKind = arcType;
    r.planeAxis1 = a1;
    r.planeAxis2 = a2;
    r.planeExtraAxis = -1;
    r.centre[a1] = cx;
    r.centre[a2] = cy;
    add(x, y);
  };
  line(p.xc - h + c, p.yc - k);
  corner(p.xc - h, p.yc - k + c, p.xc - h + c, p.yc - k + c);
  line(p.xc - h, p.yc + k - c);
  corner(p.xc - h + c, p.yc + k, p.xc - h + c, p.yc + k - c);
  line(p.xc + h - c, p.yc + k);
  corner(p.xc + h, p.yc + k - c, p.xc + h - c, p.yc + k - c);
  line(p.xc + h, p.yc - k + c);
  corner(p.xc + h - c, p.yc - k, p.xc + h - c, p.yc - k + c);
  s.AddRestoredRecord(saved);
}

// The pass's heights and allowance; the resume height taken once.
void SetPassHeights(RectPocket* p, bool finishing) {
  p->finishing = finishing;
  // With dir -1, zi 0, zf -20 and ze 0.5, roughing runs from 0 to -19.5 and finishing from -19.5
  // to -20.
  p->zstart = finishing ? p->zf - p->dir * p->ze : p->zi;
  p->zend = finishing ? p->zf : p->zf - p->dir * p->ze;
  p->xa = finishing ? 0.0 : p->xe;
}

// The checks that need the pass's tool radius; 0 or 4 with the field recorded.
int32_t CheckPassTool(cyc::CycleSteps& s, const RectPocket& p) {
  // The allowance comes off both walls: m = 40 and xa = 0.5 leave 39 for the tool diameter.
  if (2.0 * p.r > p.m - 2.0 * p.xa) return s.Fail(3, cyc::kBadValue);
  if (p.usable <= 0.0) return s.Fail(3, cyc::kBadValue);
  // A sideways step wider than the tool diameter would leave material standing between turns.
  if (2.0 * p.r < p.dx) return s.Fail(12, cyc::kBadValue);
  // A tool radius above the corner radius cannot form the corner; kind 1 has no corner radius to
  // respect.
  if (p.kind != 1 && p.r > p.radius) return s.Fail(12, cyc::kBadValue);
  if (p.step <= 0.0) return s.Fail(16, cyc::kBadValue);
  if (p.kind == 3 && !p.ChamferFits()) return s.Fail(12, cyc::kBadValue);
  return 0;
}

// One pass: levels from Zstart to Zend. STEP_STOPPED after a stop.
int32_t RunPass(cyc::CycleSteps& s, RectPocket& p) {
  int32_t a1 = s.PlaneAxis1(), a2 = s.PlaneAxis2(), z = s.ToolAxis();
  // The tool axis goes to zs before the plane axes travel, and comes down to the approach height
  // only over the centre.
  if (s.Rapid(z, p.zs) || s.Rapid2(a1, a2, p.xc, p.yc) ||
      s.Rapid(z, p.zstart - p.dir * p.approach))
    return cyc::STEP_STOPPED;
  if (!p.WallsOnly() && s.Work(z, p.fz, p.zstart)) return cyc::STEP_STOPPED;
  RectPocketPath path(s, p);
  double level = p.zstart;
  do {
    double previous = level;
    level += p.dir * p.dz;
    // Assigning zend exactly is what lets the loop end on an equality test. From 0 to -19.5 with
    // dz 5 the levels are -5, -10, -15 and -19.5. When zstart equals zend, one level still runs,
    // at zend.
    if (p.dir < 0 ? level < p.zend : level > p.zend) level = p.zend;
    s.SetProgress(std::fabs(level - p.zend));
    bool plunged = false;
    // Here the tool feeds straight down at the centre. Otherwise the descent is left to RunLevel,
    // which gets the previous level and the plunged flag for it.
    if (!p.WallsOnly() && (p.entry == 1 || p.usable == 0.0)) {
      if (s.Work(z, p.fz, level)) return cyc::STEP_STOPPED;
      plunged = true;
    }
    if (path.RunLevel(level, previous, plunged)) return cyc::STEP_STOPPED;
    // A level that ended away from the centre is lifted by the approach distance first, so that
    // the rapid back does not drag across the floor.
    if (!path.EndedAtCentre() && s.Rapid(z, level - p.dir * p.approach)) return cyc::STEP_STOPPED;
    // Without layoutA the second axis returns first, which leaves just the first axis to move in
    // the next line.
    if (!p.layoutA && s.Rapid(a2, p.yc)) return cyc::STEP_STOPPED;
    if (s.Rapid2(a1, a2, p.xc, p.yc)) return cyc::STEP_STOPPED;
  } while (level != p.zend);
  return cyc::STEP_OK;
}

}  // namespace

int32_t Cycle_G187_SpiralRectangularPocket(cyc::CycleSteps& s) {
  cyc::CycleChannel& ch = s.Channel();
  if (int32_t r = s.CheckWords({22, 23}, "****R****FTDFS*TDFS**")) return r;
  if (s.CheckDigit(1, {1}) || s.CheckDigit(2, {1, 2, 3}) || s.CheckDigit(3, {1, 2, 3}) ||
      s.CheckDigit(4, {1, 2, 3}) || s.CheckDigit(5, {1, 2}) || s.CheckDigit(6, {1, 2}))
    return cyc::kFormatError;
  if (int32_t r = s.CheckAxes()) return r;
  RectPocket p;
  p.xc = s.Value(1), p.yc = s.Value(2), p.length = s.Value(3), p.width = s.Value(4);
  p.radius = s.Value(5), p.zs = s.Value(6), p.zi = s.Value(7), p.zf = s.Value(8);
  p.dz = s.Value(9), p.dx = s.Value(15), p.xe = s.Value(20), p.ze = s.Value(21);
  // The last word exists only in the 23-word form; the shorter form takes 0 and skips its range
  // check.
  p.ri = s.WordCount() == 23 ? s.Value(22) : 0.0;
  p.kind = s.Digit(2);
  p.entry = s.Digit(6);
  // The shorter side, needed by the value checks that follow.
  p.m = p.length < p.width ? p.length : p.width;
  if (int32_t r = CheckValues(s, p)) return r;
  Tools rough = ToolsAt(s, 11), finish = ToolsAt(s, 16);
  if (int32_t r = CheckTools(s, rough, finish)) return r;
  p.fz = s.FeedOr(s.Value(10));
  pocket::PlaceCentre(s, 187, &p);
  SetSigns(ch, s, &p);
  DrawOutline(s, p);
  pocket::StartPath(s, &p);
  // The three lambdas work on the same p: the heights and allowance written here are read by the
  // tool checks and by the pass.
  auto heights = [&](bool finishing) { SetPassHeights(&p, finishing); };
  auto setUp = [&](const Tools& tools) {
    // Read at each set-up, because the roughing and finishing tools can differ in radius.
    p.r = ch.GetRadiusCompensation(s.PlaneAxis1());
    p.feed = tools.f;
    p.SetUpPass();
    return CheckPassTool(s, p);
  };
  auto pass = [&] { return RunPass(s, p); };
  int32_t result = 0;
  // On false the result is returned at once, without the retract to zs.
  if (!pocket::RunPasses(s, p, rough, finish, s.Digit(4), s.Digit(3), heights, setUp, pass,
                         &result))
    return result;
  s.Rapid(s.ToolAxis(), p.zs);
  return s.End();
}
