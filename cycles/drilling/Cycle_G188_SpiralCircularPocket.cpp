// G188: spiral circular pocket, roughed level by level along a spiral of half circles from the
// centre (or an existing bore) out to the wall, then finished, each pass with its own tool.
#include <cmath>

#include "core/params/AxisParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/CircPocketPath.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/PocketTools.h"

namespace {

using pocket::Tools;
using pocket::ToolsAt;

int32_t CheckValues(cyc::CycleSteps& s, const CircPocket& p) {
  if (p.radius <= 0.0) return s.Fail(3, cyc::kBadValue);
  if (p.dz <= 0.0) return s.Fail(7, cyc::kBadValue);
  // A dx of 0 is accepted and later replaced by a step taken from the tool radius.
  if (p.dx < 0.0 || p.dx > p.radius) return s.Fail(13, cyc::kBadValue);
  if (p.xe < 0.0) return s.Fail(18, cyc::kBadValue);
  if (p.ze < 0.0) return s.Fail(19, cyc::kBadValue);
  if (s.WordCount() == 21 && (p.ri > p.radius || p.ri < 0.0)) return s.Fail(20, cyc::kBadValue);
  return 0;
}

int32_t CheckTools(cyc::CycleSteps& s, const Tools& rough, const Tools& finish) {
  // One usable set is enough. Otherwise the first bad field is reported, in the order 10, 11, 15,
  // with 16 for what remains.
  if (rough.Usable() || finish.Usable()) return 0;
  if (rough.t <= 0) return s.Fail(10, cyc::kBadValue);
  if (rough.d <= 0) return s.Fail(11, cyc::kBadValue);
  if (finish.t <= 0) return s.Fail(15, cyc::kBadValue);
  return s.Fail(16, cyc::kBadValue);
}

void SetSigns(cyc::CycleChannel& ch, const cyc::CycleSteps& s, CircPocket* p) {
  p->sx = s.Digit(4) == 1 ? -1.0 : 1.0;
  int32_t flagA = 0, flagB = 0;
  double angle = 0.0;
  ch.AdjustAngleToAxisDirections(&flagA, &flagB, &angle);
  if (flagA) p->sx = -p->sx;
  // k is the sign for the second plane axis. A reversed axis makes it -1 and flips sx too, which
  // cancels an earlier flip by flagA.
  p->k = 1.0;
  if (TruncInt(axp::Get(ch.GetMachineAxis(s.PlaneAxis2()), axp::DIRECTION)) != 1) {
    p->sx = -p->sx;
    p->k = -1.0;
  }
}

// The pocket's circle at Zi, queued on the graphic channel before anything runs.
void DrawOutline(cyc::CycleSteps& s, const CircPocket& p) {
  if (!s.IsGraphic()) return;
  cyc::CycleChannel& ch = s.Channel();
  int32_t a1 = s.PlaneAxis1(), a2 = s.PlaneAxis2(), z = s.ToolAxis();
  PathRecord saved = *ch.GetPathRecord();
  PathRecord r = cyc::OutlineOf(saved, true);
  r.flags2 = static_cast<uint8_t>(r.flags2 | cyc::kPathNoDraw);
  // The undrawn start point, at the circle's far side along the first plane axis.
  r.end[a1] = p.xc + p.radius;
  r.end[a2] = p.yc;
  r.end[z] = p.zi;
  s.AddOwnRecord(r, {a1, a2, z});
  r.flags2 = static_cast<uint8_t>(r.flags2 & ~cyc::kPathNoDraw);
  r.motionKind = 2;
  r.planeAxis1 = a1;
  r.planeAxis2 = a2;
  r.planeExtraAxis = -1;
  r.moveValue = ch.GetProgrammedFeed();
  // Two half circles close the outline: with centre 0, 0 and radius 25 the path goes from (25, 0)
  // to (-25, 0) and back. Each arc is a fresh copy of r, whose second-axis end stays at yc.
  for (double end : {p.xc - p.radius, p.xc + p.radius}) {
    PathRecord arc = r;
    arc.end[a1] = end;
    arc.centre[a1] = p.xc;
    arc.centre[a2] = p.yc;
    s.AddOwnArcRecord(arc, {a1, a2});
  }
  s.AddRestoredRecord(saved);
}

void SetPassHeights(CircPocket* p, bool finishing) {
  p->finishing = finishing;
  // With dir -1, zi -2, zf -12 and ze 0.4, roughing runs from -2 to -11.6 and finishing from there
  // to -12.
  p->zstart = finishing ? p->zf - p->dir * p->ze : p->zi;
  p->zend = finishing ? p->zf : p->zf - p->dir * p->ze;
}

// The pass's tool-dependent values and their checks, before the pass moves anything.
int32_t SetUpPass(cyc::CycleSteps& s, CircPocket* p, const Tools& tools) {
  p->r = s.Channel().GetRadiusCompensation(s.PlaneAxis1());
  p->feed = tools.f;
  // Turns the bore's radius into one for the tool centre: 10 with a tool radius of 4 gives 6, and
  // a bore smaller than the tool fails. Zero means no bore. The subtraction is in place, so
  // roughing must be set up just once per cycle.
  if (!p->finishing && p->riTool != 0.0) {
    p->riTool -= p->r;
    if (p->riTool < 0.0) return s.Fail(20, cyc::kBadValue);
  }
  // Keeps the division in the next line from a zero divisor.
  if (p->radius - p->xe == 0.0) return s.Fail(14, cyc::kBadValue);
  // With 20 left to the wall, a tool radius of 6 gives 0.3 and counts as big; 4 gives 0.2 and does
  // not.
  if (p->r / (p->radius - p->xe) > 0.25 || p->whole) p->big = true;
  // Radius of the tool centre's path at the wall: for radius 20, tool 4 and xe 0.5 it is 15.5 in
  // roughing and 16 in finishing.
  p->rc = p->radius - p->r - (p->finishing ? 0.0 : p->xe);
  if (p->rc < 0.0 || 2.0 * p->r < p->dx) return s.Fail(10, cyc::kBadValue);
  // Without a programmed step, 0.8 of the tool radius is used: 3.2 for a radius of 4.
  p->step = p->dx != 0.0 ? p->dx : 0.8 * p->r;
  if (p->step <= 0.0) return s.Fail(13, cyc::kBadValue);
  p->lead = (p->radius - p->r - p->xe) / 4.0;
  if (p->rc == 0.0) return s.Fail(3, cyc::kBadValue);
  if (p->WallsOnly() && p->radius - p->r - p->xe <= 0.0) return s.Fail(14, cyc::kBadValue);
  return 0;
}

int32_t RunPass(cyc::CycleSteps& s, CircPocket& p) {
  int32_t a1 = s.PlaneAxis1(), a2 = s.PlaneAxis2(), z = s.ToolAxis();
  double over = p.zstart - p.dir * p.approach;
  if (s.Rapid(z, p.zs) || s.Rapid2(a1, a2, p.xc, p.yc) || s.Rapid(z, over))
    return cyc::STEP_STOPPED;
  if (p.WallsOnly() ? s.Rapid(z, over) : s.Work(z, p.fz, p.zstart)) return cyc::STEP_STOPPED;
  CircPocketPath path(s, p);
  double level = p.zstart;
  for (;;) {
    double previous = level;
    level += p.dir * p.dz;
    // The clamp sets zend exactly, so the equality tests below recognise the last level; a dz
    // larger than the remaining depth gives a single level.
    if (p.dir < 0 ? level < p.zend : level > p.zend) level = p.zend;
    s.SetProgress(std::fabs(level - p.zend));
    // For entry 2 the tool axis is handed to RunLevel as a third axis, and the straight plunge
    // below is skipped; -1 means no third axis.
    int32_t leadThird = p.entry == 2 && p.rc != 0.0 ? z : -1;
    if (leadThird < 0 && !p.WallsOnly() && s.Work(z, p.fz, level)) return cyc::STEP_STOPPED;
    if (path.RunLevel(level, previous, leadThird, level == p.zend)) return cyc::STEP_STOPPED;
    // The last level leaves before the repositioning below, which only serves a following level.
    if (level == p.zend) return cyc::STEP_OK;
    if (path.StayedDown()) continue;
    // Once the axes have arrived, the tool backs off by the approach distance and feeds down
    // again: at level -5 with approach 2 it goes to -3 and returns to -5.
    if (s.WaitAxes({a1, a2, z}, 1) || s.Work(z, p.fz, level - p.dir * p.approach) ||
        s.Work(z, p.fz, level))
      return cyc::STEP_STOPPED;
  }
}

}  // namespace

int32_t Cycle_G188_SpiralCircularPocket(cyc::CycleSteps& s) {
  cyc::CycleChannel& ch = s.Channel();
  // The count comes first because it selects the letter pattern.
  if (int32_t r = s.CheckCount({20, 21})) return r;
  const char* letters = s.WordCount() == 21 ? "**R****FTDFS*TDFS**R" : "**R****FTDFS*TDFS**";
  if (int32_t r = s.CheckLetters(letters)) return r;
  if (s.CheckDigit(1, {1}) || s.CheckDigit(2, {1, 2, 3}) || s.CheckDigit(3, {1, 2, 3}) ||
      s.CheckDigit(4, {1, 2}) || s.CheckDigit(5, {1, 2}))
    return cyc::kFormatError;
  if (int32_t r = s.CheckAxes()) return r;
  CircPocket p;
  p.xc = s.Value(1), p.yc = s.Value(2), p.radius = s.Value(3), p.zs = s.Value(4);
  p.zi = s.Value(5), p.zf = s.Value(6), p.dz = s.Value(7), p.dx = s.Value(13);
  p.xe = s.Value(18), p.ze = s.Value(19);
  p.ri = s.WordCount() == 21 ? s.Value(20) : 0.0;
  p.entry = s.Digit(5);
  // Digit 6 has no check of its own: a value other than 2 counts as 1.
  p.wallTwice = s.Digit(6) == 2 ? 2 : 1;
  if (int32_t r = CheckValues(s, p)) return r;
  Tools rough = ToolsAt(s, 9), finish = ToolsAt(s, 14);
  if (int32_t r = CheckTools(s, rough, finish)) return r;
  p.fz = s.FeedOr(s.Value(8));
  pocket::PlaceCentre(s, 188, &p);
  // Set before the passes, as the set-up reads it. ri keeps the programmed radius, while riTool is
  // the working copy that roughing reduces.
  p.whole = p.ri == p.radius;
  p.riTool = p.ri;
  SetSigns(ch, s, &p);
  DrawOutline(s, p);
  pocket::StartPath(s, &p);
  auto heights = [&](bool finishing) { SetPassHeights(&p, finishing); };
  auto setUp = [&](const Tools& tools) { return SetUpPass(s, &p, tools); };
  auto pass = [&] { return RunPass(s, p); };
  int32_t result = 0;
  if (!pocket::RunPasses(s, p, rough, finish, s.Digit(3), s.Digit(2), heights, setUp, pass,
                         &result))
    return result;
  // A failed wait ends the cycle without commanding the retract.
  if (s.WaitAxes({s.ToolAxis()}, 1)) return s.End();
  s.Rapid(s.ToolAxis(), p.zs);
  return s.End();
}
