// G164, pocket on profile: the area inside the first sub-path of a profile program, less the
// islands of its further sub-paths, roughed in depth levels and finished at the final depth by
// the pocket path engine. The block runs twice: its first pass collects the profile program's
// moves (the dispatcher), the second runs this cycle on them.
#include <cmath>

#include "cycles/common/CycleSteps.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/milling/PocketEngine.h"
#include "geometry/pocket/PocketSpanBuilder.h"
#include "cycles/common/CycleChannel.h"
#include "cycles/milling/MillingShared.h"

namespace {

// Words: P Zs Zi Zf dZ Fz T D F S dX T D F S Xe Ze [Xi Yi R].
enum : int32_t {
  kProgram = 1, kSafety, kStart, kFinal, kStep, kDescentFeed,
  kRoughTool, kRoughCorrector, kRoughFeed, kRoughSpeed, kStepOver,
  kFinishTool, kFinishCorrector, kFinishFeed, kFinishSpeed,
  kWallAllowance, kFloorAllowance, kStartX, kStartY, kAttackRadius
};

struct Group {
  int32_t tool, corrector;
  double feed, speed;
  bool Usable() const { return tool >= 1 && corrector >= 1; }
};

// No usable group: every tool or corrector word below 1 is named in turn, the last one stays.
int32_t FailGroups(cyc::CycleSteps& st, const Group& rough, const Group& finish) {
  if (rough.tool < 1) st.Fail(kRoughTool, cyc::kBadValue);
  if (rough.corrector < 1) st.Fail(kRoughCorrector, cyc::kBadValue);
  if (finish.tool < 1) st.Fail(kFinishTool, cyc::kBadValue);
  if (finish.corrector < 1) st.Fail(kFinishCorrector, cyc::kBadValue);
  return cyc::kBadValue;
}

// The whole set (every sub-path a profile of it) and one set per sub-path: a rapid move starts
// the next sub-path, the first element only fixes the start point.
bool BuildProfileSets(const ProfileElementList& elements, int32_t a1, int32_t a2,
                      PocketProfileSet* whole, std::vector<PocketProfileSet>* subPaths) {
  PocketProfileSet current;
  PocketSpanBuilder wholeBuilder(whole), subBuilder(&current);
  PocketPoint at;
  for (int32_t i = 0; i < elements.Count(); ++i) {
    ContourElement e;
    if (!elements.Get(i, &e)) return false;
    PocketPoint end{e.end[a1], e.end[a2]};
    if (i == 0 || e.kind == 0) {
      if (!current.empty()) subPaths->push_back(current);
      current.clear();
    } else if (e.kind == 1) {
      wholeBuilder.AddLine(at, end);
      subBuilder.AddLine(at, end);
    } else {
      PocketPoint centre{e.centre[a1], e.centre[a2]};
      wholeBuilder.AddArc(at, end, centre, e.kind == 3);
      subBuilder.AddArc(at, end, centre, e.kind == 3);
    }
    at = end;
  }
  if (!current.empty()) subPaths->push_back(current);
  return true;
}

// The block as read and checked.
struct PocketBlock {
  bool full = false;
  int32_t entryMode = 1, directionMode = 1, startMode = 1;
  int32_t a1 = -1, a2 = -1, z = -1;
  double zs = 0.0, zi = 0.0, zf = 0.0, levelDepth = 0.0;
  double wallAllowance = 0.0, floorAllowance = 0.0, attackRadius = 0.0;
  Group groups[2] = {};
};

int32_t ReadPocketBlock(cyc::CycleSteps& st, PocketBlock& b) {
  if (int32_t r = st.CheckCount({18, 21})) return r;
  b.full = st.WordCount() == 21;
  if (int32_t r = st.CheckLetters(b.full ? "P****FTDFS*TDFS****R" : "P****FTDFS*TDFS**"))
    return r;
  if (int32_t r = st.CheckDigit(1, {1})) return r;
  if (int32_t r = st.CheckDigit(2, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(3, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(4, {1, 2})) return r;
  b.entryMode = st.Digit(4);
  b.directionMode = st.Digit(5) == 2 ? 2 : 1;
  b.startMode = st.Digit(6) == 2 ? 2 : 1;
  if (int32_t r = st.CheckAxes()) return r;
  b.a1 = st.PlaneAxis1(), b.a2 = st.PlaneAxis2(), b.z = st.ToolAxis();

  b.zs = st.Value(kSafety), b.zi = st.Value(kStart), b.zf = st.Value(kFinal);
  b.levelDepth = st.Value(kStep);
  b.wallAllowance = st.Value(kWallAllowance);
  b.floorAllowance = st.Value(kFloorAllowance);
  b.attackRadius = b.full ? st.Value(kAttackRadius) : 0.0;
  // Levels and approach heights go downwards: a final depth above the start is refused too.
  if (b.zi <= b.zf) return st.Fail(kFinal, cyc::kBadValue);
  if (b.levelDepth <= 0.0) return st.Fail(kStep, cyc::kBadValue);
  if (st.Value(kStepOver) < 0.0) return st.Fail(kStepOver, cyc::kBadValue);
  if (b.wallAllowance < 0.0) return st.Fail(kWallAllowance, cyc::kBadValue);
  if (b.floorAllowance < 0.0) return st.Fail(kFloorAllowance, cyc::kBadValue);
  if (b.full && b.entryMode == 2 && b.attackRadius < 0.0)
    return st.Fail(kAttackRadius, cyc::kBadValue);

  Group* groups = b.groups;
  groups[0].tool = st.IntValue(kRoughTool);
  groups[0].corrector = cyc::CycleSteps::CorrectorOr(st.IntValue(kRoughCorrector), groups[0].tool);
  groups[0].feed = st.Value(kRoughFeed);
  groups[0].speed = st.Value(kRoughSpeed);
  groups[1].tool = st.IntValue(kFinishTool);
  groups[1].corrector =
      cyc::CycleSteps::CorrectorOr(st.IntValue(kFinishCorrector), groups[1].tool);
  groups[1].feed = st.Value(kFinishFeed);
  groups[1].speed = st.Value(kFinishSpeed);
  if (!groups[0].Usable() && !groups[1].Usable()) return FailGroups(st, groups[0], groups[1]);
  return cyc::kDone;
}

// The graphic channel draws the profile's outline at the start depth before the passes.
void DrawProfileOutline(cyc::CycleSteps& st, const PocketBlock& b,
                        const ProfileElementList& elements) {
  cyc::CycleChannel& ch = st.Channel();
  const int32_t a1 = b.a1, a2 = b.a2;
  PathRecord saved = *ch.GetPathRecord();
  PathRecord r = saved;
  r.flags = static_cast<uint8_t>((r.flags | cyc::kPathInCycle | cyc::kPathMark) &
                                 ~(cyc::kPathEndOfCycle | cyc::kPathBit2 | cyc::kPathMarkDepth));
  r.toolDiameter = 0.0;
  r.flags2 = static_cast<uint8_t>(r.flags2 | cyc::kPathNoDraw);
  r.moveValue = ch.GetProgrammedFeed();
  r.planeAxis1 = a1;
  r.planeAxis2 = a2;
  r.toolAxis = -1;
  for (int32_t i = 0; i < elements.Count(); ++i) {
    ContourElement e;
    elements.Get(i, &e);
    r.motionKind = e.kind;
    for (int32_t k = 0; k < CHANNEL_AXES; ++k) {
      r.end[k] = e.end[k];
      r.centre[k] = e.centre[k];
    }
    ch.ApplyMirror(a1, &r.end[a1], a2, &r.end[a2], -1, nullptr, -1, nullptr, -1, nullptr,
                   nullptr);
    ch.ApplyRotation(a1, &r.end[a1], a2, &r.end[a2], -1, nullptr, -1, nullptr, -1, nullptr);
    if (e.kind == 2 || e.kind == 3) {
      ch.ApplyMirror(a1, &r.centre[a1], a2, &r.centre[a2], -1, nullptr, -1, nullptr, -1, nullptr,
                     nullptr);
      ch.ApplyRotation(a1, &r.centre[a1], a2, &r.centre[a2], -1, nullptr, -1, nullptr, -1,
                       nullptr);
    }
    for (int32_t k = 0; k < CHANNEL_AXES; ++k) {
      ch.ApplyAxisScale(k, &r.end[k]);
      ch.ApplyAxisScale(k, &r.centre[k]);
    }
    r.end[b.z] = r.centre[b.z] = b.zi;
    ch.AddPathRecord(r);
    r.flags2 = static_cast<uint8_t>(r.flags2 & ~cyc::kPathNoDraw);
  }
  st.AddRestoredRecord(saved);
  st.MarkPathStart(false);
}

// A result that lets the cycle go on; any other value is the cycle's result.
constexpr int32_t kGoOn = -1;

// The pass's tool, its radius checks, the descent feed, speed, coolant and spindle, and the
// rise to Zs. Faults found after the tool change run the end steps before the refusal.
int32_t StartPass(cyc::CycleSteps& st, const PocketBlock& b, int32_t phase, double* radius,
                  double* stepOver, double* descentFeed) {
  cyc::CycleChannel& ch = st.Channel();
  const Group* groups = b.groups;
  const Group& g = groups[phase - 1];
  int32_t next = 0;
  if (phase == 1 && groups[1].tool != 0 && groups[1].tool != g.tool) next = groups[1].tool;
  if (st.ChangeTool(g.tool, next)) return st.End();
  st.SelectCorrector(g.corrector);
  *radius = ch.GetRadiusCompensation(b.a1);
  if (*radius <= 0.0) {
    st.End();
    return FailGroups(st, groups[0], groups[1]);
  }
  *stepOver = st.Value(kStepOver);
  if (*radius < *stepOver) {
    st.End();
    return st.Fail(kStepOver, cyc::kBadValue);
  }
  if (*stepOver == 0.0) *stepOver = *radius;
  if (b.entryMode == 2 && b.attackRadius < *radius) {
    st.End();
    return st.Fail(kAttackRadius, cyc::kBadValue);
  }
  *descentFeed = st.Value(kDescentFeed);
  if (*descentFeed < 0.0) {
    st.End();
    return st.Fail(kDescentFeed, cyc::kBadValue);
  }
  if (*descentFeed == 0.0 || *descentFeed > ch.GetRapidFeed()) *descentFeed = ch.GetRapidFeed();
  if (mill::PassSpindle(st, g.speed, st.Digit(3), st.Digit(2))) return st.End();
  if (st.Rapid(b.z, b.zs)) return st.End();
  return kGoOn;
}

}  // namespace

int32_t Cycle_G164_PocketOnProfile(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  PocketBlock b;
  if (int32_t r = ReadPocketBlock(st, b)) return r;
  const int32_t a1 = b.a1, a2 = b.a2, z = b.z;
  const Group* groups = b.groups;

  const ProfileElementList& elements = ch.GetProfileElements();
  ContourElement first, last;
  if (elements.Count() < 2 || !elements.Get(0, &first)) return st.Fail(kProgram, cyc::kFormatError);

  ch.ShowPocketProgressHere();
  for (int32_t a : {a1, a2, z}) st.UseAxis(a);
  if (st.IsGraphic()) DrawProfileOutline(st, b, elements);
  if (!elements.Get(elements.Count() - 1, &last) || !elements.Get(0, &first))
    return st.Fail(kProgram, cyc::kFormatError);

  const double dir = -1.0;
  const double safety = std::trunc(st.SafetyDistance());
  int32_t phase = groups[0].Usable() ? 1 : 2;
  while (phase <= 2) {
    const Group& g = groups[phase - 1];
    if (!g.Usable()) break;
    double top = b.zi;
    const double lowest = phase == 1 ? b.zf - b.floorAllowance * dir : b.zf;
    ResumeRequest resume = ch.GetResumeRequest();
    if (resume.flag) {
      if (phase == 1) {
        top = resume.depth;
        if ((resume.depth - lowest) * dir > 0.0) {
          phase = 2;
          continue;
        }
      }
      ch.ClearResumeFlag();
    }
    double radius = 0.0, stepOver = 0.0, descentFeed = 0.0;
    if (int32_t r = StartPass(st, b, phase, &radius, &stepOver, &descentFeed); r != kGoOn)
      return r;
    const double feed = st.FeedOr(g.feed);

    PocketParams p;
    p.levelsInnerFirst = 1;
    p.roundFactor = 1.0;
    p.sideAllowance = phase == 1 ? b.wallAllowance : 0.0;
    p.stepOver = stepOver;
    p.safetyZ = b.zs;
    p.firstZ = top;
    p.zStep = b.levelDepth;
    p.lastZ = lowest;
    p.toolDiameter = 2.0 * radius;
    p.plungeFeed = descentFeed;
    p.planeFeed = feed;
    p.approachDistance = safety;
    p.firstPlaneAxis = a1;
    p.secondPlaneAxis = a2;
    p.toolAxis = z;
    p.workingDirection = dir;
    p.option4 = b.entryMode;
    p.option5 = b.directionMode;
    p.option6 = b.startMode;
    p.wallsOnly = phase == 2 && b.wallAllowance > 0.0 && b.floorAllowance == 0.0 ? 1 : 0;
    p.attackRadius = b.attackRadius;
    p.startX = b.full ? st.Value(kStartX) : 0.0;
    p.startY = b.full ? st.Value(kStartY) : 0.0;
    p.passKind = phase;
    PocketProfileSet whole;
    std::vector<PocketProfileSet> subPaths;
    if (!BuildProfileSets(elements, a1, a2, &whole, &subPaths)) {
      st.End();
      return st.Fail(kProgram, cyc::kFormatError);
    }
    p.profiles = &subPaths;

    st.BeginContour();
    bool done = PocketPathEngine(ch).PocketPathGenerator(whole, p);
    st.EndContour();
    if (!done) return st.End();
    if (st.Rapid(z, b.zs)) return st.End();
    ++phase;
  }
  return st.End();
}
