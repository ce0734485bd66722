/*
 * Cuts an eye-type slot whose shape comes from an EyeSlotGeometry, and records its outline for the
 * graphic channel. ReadEyeSlotJob turns the programmed words into an EyeSlotJob, and RunEyeSlot
 * works through it as a roughing and a finishing phase, each going down level by level and
 * outwards ring by ring. The geometry supplies the plane moves, while depths, offsets and feeds
 * are decided here. Tool faults appear only during the run, since the radius is known once the
 * tool and corrector are selected. EyeSlotOutline needs Start first and End last, because End
 * restores the path record saved at construction.
 */
#include "cycles/milling/EyeSlot.h"

#include <cmath>

#include "cycles/common/CycleChannel.h"
#include "cycles/milling/MillingShared.h"

namespace {

// The first fault among the checks of the selected tool, 0 when it fits.
int32_t ToolFault(const EyeSlotJob& job, double r, double w, double p) {
  if (job.widthFirst && w < 0.0) return job.widthWord;
  // A ring step larger than the tool diameter would leave material standing between rings.
  if (2.0 * r < job.ringStep) return job.ringStepWord;
  if (w < 0.0) return job.widthWord;
  // A zero step would keep the ring offset from growing, and the ring loop would not end.
  if (p <= 0.0) return job.ringStepWord;
  return 0;
}

// The roughing and finishing groups, each from its tool word on (tool, corrector, feed, speed).
int32_t ReadEyeSlotGroups(cyc::CycleSteps& st, int32_t roughTool, int32_t finishTool,
                          EyeSlotGroup groups[2]) {
  for (int32_t g = 0; g < 2; ++g) {
    const int32_t base = g == 0 ? roughTool : finishTool;
    groups[g].tool = st.IntValue(base);
    groups[g].corrector = cyc::CycleSteps::CorrectorOr(st.IntValue(base + 1), groups[g].tool);
    groups[g].feed = st.Value(base + 2);
    groups[g].speed = st.Value(base + 3);
  }
  // One usable group is enough: RunEyeSlot then roughs only or finishes only. Otherwise every tool
  // or corrector number below 1 is reported, possibly several in one call.
  if (groups[0].Usable() || groups[1].Usable()) return 0;
  if (groups[0].tool < 1) st.Fail(roughTool, cyc::kBadValue);
  if (groups[0].corrector < 1) st.Fail(roughTool + 1, cyc::kBadValue);
  if (groups[1].tool < 1) st.Fail(finishTool, cyc::kBadValue);
  if (groups[1].corrector < 1) st.Fail(finishTool + 1, cyc::kBadValue);
  return cyc::kBadValue;
}

}  // namespace

EyeSlotOutline::EyeSlotOutline(cyc::CycleSteps& st, double level)
    : m_St(st),
      m_Saved(*st.Channel().GetPathRecord()),
      m_R(cyc::OutlineOf(m_Saved, true)),
      m_Level(level) {}

void EyeSlotOutline::Add(Point p, bool arc) {
  const int32_t a1 = m_St.PlaneAxis1(), a2 = m_St.PlaneAxis2(), z = m_St.ToolAxis();
  m_R.end[a1] = p.x;
  m_R.end[a2] = p.y;
  m_R.end[z] = m_Level;
  if (arc)
    m_St.AddOwnArcRecord(m_R, {a1, a2, z});
  else
    m_St.AddOwnRecord(m_R, {a1, a2, z});
}

void EyeSlotOutline::Start(Point p) {
  // The no-draw flag covers just this first record, so the jump to the outline's start is not
  // drawn but the sides after it are.
  m_R.flags2 = static_cast<uint8_t>(m_R.flags2 | cyc::kPathNoDraw);
  Add(p, false);
  m_R.flags2 = static_cast<uint8_t>(m_R.flags2 & ~cyc::kPathNoDraw);
  m_R.moveValue = m_St.Channel().GetProgrammedFeed();
}

void EyeSlotOutline::Line(Point p) {
  m_R.motionKind = 1;
  Add(p, false);
}

void EyeSlotOutline::Arc(Point p, Point centre, int32_t kind) {
  const int32_t a1 = m_St.PlaneAxis1(), a2 = m_St.PlaneAxis2();
  m_R.centre[a1] = centre.x;
  m_R.centre[a2] = centre.y;
  m_R.planeAxis1 = a1;
  m_R.planeAxis2 = a2;
  // No tool axis takes part: the arc is flat at m_Level.
  m_R.toolAxis = -1;
  m_R.motionKind = kind;
  Add(p, true);
}

void EyeSlotOutline::End() { m_St.AddRestoredRecord(m_Saved); }

int32_t EyeSlotOutline::MirrorSense(cyc::CycleSteps& st, double x, double y) {
  // x and y are copies, so mirroring them leaves the caller's point unchanged; what matters here
  // is the sense.
  int32_t sense = 1;
  st.Channel().ApplyMirror(st.PlaneAxis1(), &x, st.PlaneAxis2(), &y, -1, nullptr, -1, nullptr,
                           -1, nullptr, &sense);
  return sense;
}

int32_t ReadEyeSlotJob(cyc::CycleSteps& st, int32_t k, double width, EyeSlotJob* job) {
  // Zs Zi Zf dZ Fz | T D F S | dX | T D F S | Xe Ze from word k.
  const int32_t roughTool = k + 5, ringStep = k + 9, finishTool = k + 10, wall = k + 14;
  job->width = width;
  job->zs = st.Value(k);
  job->zi = st.Value(k + 1);
  job->zf = st.Value(k + 2);
  job->step = st.Value(k + 3);
  job->descentFeed = st.FeedOr(st.Value(k + 4));
  job->ringStep = st.Value(ringStep);
  job->wallAllowance = st.Value(wall);
  job->floorAllowance = st.Value(wall + 1);
  job->entryDigit = st.Digit(5);
  job->spindleDigit = st.Digit(2);
  job->coolantDigit = st.Digit(3);
  job->widthWord = roughTool;  // the tool is wider than the slot
  job->ringStepWord = ringStep;
  // A step of zero would never bring the level loop to the floor. A ring step of zero is allowed
  // and means 1.6 times the tool radius.
  if (job->step <= 0.0) return st.Fail(k + 3, cyc::kBadValue);
  if (job->ringStep < 0.0) return st.Fail(ringStep, cyc::kBadValue);
  if (job->wallAllowance < 0.0) return st.Fail(wall, cyc::kBadValue);
  if (job->floorAllowance < 0.0) return st.Fail(wall + 1, cyc::kBadValue);
  return ReadEyeSlotGroups(st, roughTool, finishTool, job->groups);
}

int32_t RunEyeSlot(cyc::CycleSteps& st, const EyeSlotJob& job, EyeSlotGeometry& geometry) {
  cyc::CycleChannel& ch = st.Channel();
  const int32_t a1 = st.PlaneAxis1(), a2 = st.PlaneAxis2(), z = st.ToolAxis();
  // Multiplying a depth difference by d makes deeper positive whichever way the tool axis points:
  // Zi 0 and Zf -10 give d -1.
  const double d = job.zi < job.zf ? 1.0 : -1.0;
  const double c = st.SafetyDistance();
  const double zs = job.zs, zf = job.zf, ze = job.floorAllowance;
  int32_t phase = job.groups[0].Usable() ? 1 : 2;
  while (phase <= 2) {
    const EyeSlotGroup& g = job.groups[phase - 1];
    if (!g.Usable()) return st.End();
    const double phaseWidth = phase == 1 ? job.width - 2.0 * job.wallAllowance : job.width;
    double z0 = job.zi;
    // With a floor allowance finishing starts where roughing stopped: Zf -10 and Ze 0.5 give -9.5.
    if (phase == 2) z0 = ze == 0.0 && job.finishFromOneStepAbove ? zf - d * job.step : zf - d * ze;
    const double z1 = phase == 1 ? zf - d * ze : zf;
    ResumeRequest resume = ch.GetResumeRequest();
    if (resume.flag) {
      z0 = resume.depth;
      // A resume depth below the roughing floor belongs to finishing. The flag stays set across
      // the continue, so the finishing phase reads the same depth, limits it to Zf and then clears
      // the flag.
      if (phase == 1 && (resume.depth - z1) * d > 0.0) {
        phase = 2;
        continue;
      }
      if (phase == 2 && (z0 - zf) * d > 0.0) z0 = zf;
      ch.ClearResumeFlag();
    }
    const EyeSlotGroup& finish = job.groups[1];
    int32_t next = finish.tool != 0 && finish.tool != g.tool ? finish.tool : 0;
    // A tool change down in the slot could drag the tool through its wall: up to Zs first.
    if (g.tool != ch.GetActiveTool() && (ch.GetAxisPosition(z) - zs) * d > 0.0 &&
        st.Rapid(z, zs))
      return st.End();
    if (st.ChangeTool(g.tool, next)) return st.End();
    st.SelectCorrector(g.corrector);
    // Must follow the tool and corrector selection, which determine the radius. W 20, wall
    // allowance 0.5 and radius 5 leave w = 9 for the tool centre, so the outermost ring lies at
    // 4.5.
    const double r = ch.GetRadiusCompensation(a1);
    const double w = phaseWidth - 2.0 * r;
    const double p = job.ringStep == 0.0 ? 0.8 * r + 0.8 * r : job.ringStep;
    // Found once the tool is selected, maybe after a whole roughing: the end steps run first.
    if (int32_t faulty = ToolFault(job, r, w, p)) {
      st.End();
      return st.Fail(faulty, cyc::kBadValue);
    }
    const double feed = st.FeedOr(g.feed);
    if (mill::PassSpindle(st, g.speed, job.coolantDigit, job.spindleDigit)) return st.End();
    double ex = 0.0, ey = 0.0;
    geometry.FirstEnd(&ex, &ey);
    // Zs is reached before any plane move, and the rapid descent stops the safety distance short
    // of z0; the rest is done at the descent feed.
    if (st.Rapid(z, zs) || st.Rapid2(a1, a2, ex, ey) || st.Rapid(z, z0 - d * c) ||
        st.Work(z, job.descentFeed, z0))
      return st.End();

    double level = z0;
    do {
      level += d * job.step;
      // The last step is shortened to land exactly on z1, which the loop's exact comparison needs:
      // from 0 to -9.5 by 2 gives -2, -4, -6, -8, -9.5.
      if ((level - z1) * d > 0.0) level = z1;
      st.SetProgress(std::fabs(level - z1));
      const bool vertical = (job.entryDigit == 1 || w == 0.0) && (phase == 1 || ze != 0.0);
      if (vertical && st.Work(z, job.descentFeed, level)) return st.End();
      bool firstArc = true;
      bool firstRing = true;
      double o = 0.0;
      do {
        o = firstRing ? 0.8 * r : o + p;
        firstRing = false;
        // The same exact landing ends the ring loop: with radius 5, dX 0 and w 9 the offsets are 4
        // and then 4.5, not 12.
        if (o > w / 2) o = w / 2;
        // Without a floor allowance, finishing cuts just the wall ring.
        if (phase == 2 && ze == 0.0) o = w / 2;
        if (w == 0.0) {
          // Not lowered by the descent rule (a finishing that starts a step above the floor):
          // the pass takes the tool axis down with it.
          bool descend = !vertical && ch.GetAxisPosition(z) != level;
          if (geometry.CentreLine(st, feed, descend, level)) return st.End();
          // The continue goes to the loop condition; o was limited to w / 2 = 0, so one pass along
          // the centre line completes the level.
          continue;
        }
        st.BeginContour();
        // Later rings of a level also ask for a descending entry, but they are already at that
        // level, so they enter at the working feed.
        int32_t stop = geometry.Ring(st, o, feed, vertical || !firstArc ? feed : job.descentFeed,
                                     !vertical, level);
        firstArc = false;
        if (stop) return st.End();
        st.EndContour();
      } while (o != w / 2);
    } while (level != z1);

    // When finishing follows, there is no retract here: the next phase goes up to Zs itself before
    // it moves in the plane.
    if (phase == 2 || !finish.Usable()) {
      if (st.WaitAxes({z}, 1)) return st.End();
      st.Rapid(z, zs);
      return st.End();
    }
    phase = 2;
  }
  return st.End();
}
