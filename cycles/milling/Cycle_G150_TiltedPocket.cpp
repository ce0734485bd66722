// G150, tilted pocket: a rectangular pocket whose four walls lean inward by angles of their
// own, with sharp corners or corners whose radius moves from an initial radius at Zi to an end
// radius at Zf. Roughed and finished in depth levels of concentric rectangular rings grown
// from the level's centre line out to the level's walls.
#include <algorithm>
#include <cmath>

#include "core/MATH_Module.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/milling/TiltedPocketCorners.h"
#include "cycles/common/CycleChannel.h"

namespace {

// Word numbers of the block. The gaps hold groups of four read as base + i: initial radii 5 to 8,
// end radii 9 to 12, wall angles 13 to 16. Plain numbers passed to BadValue are these same words,
// such as 3 for kLength or 22 for kT1.
enum : int32_t {
  kXc = 1, kYc, kLength, kWidth, kR1i, kR1f = 9, kAngle1 = 13, kSafety = 17, kStart, kFinal,
  kRoughStep, kDescentFeed, kT1, kD1, kF1, kS1, kDx1, kT2, kD2, kF2, kS2, kDx2, kDz2, kXe, kZe
};

// Answers of the phase functions besides a cycle result (0 and up).
constexpr int32_t kGoOn = -1;                        // reading and set-up: on to the machining
// Shares the value -1 with kGoOn, so a set-up answer and a machining answer must each be tested
// against their own constants. All these codes are negative so that cycle results pass through
// untouched.
constexpr int32_t kNextPhase = -1, kFinished = -2;   // a phase's machining
constexpr int32_t kNextLevel = -3;                   // a level machined, the next one follows
constexpr int32_t kNextRing = -4, kLevelDone = -5;   // a ring machined; the level's last one

double Rad(double deg) { return cyc::CycleRadians(deg); }

// Block values first, then values that the set-up rewrites for each phase. Walls are indexed 0 at
// yt, 1 at xr, 2 at yb, 3 at xl; corners 0 to 3 lie at xl/yt, xr/yt, xr/yb and xl/yb.
struct Pocket {
  double xc = 0, yc = 0, len = 0, wid = 0, minSide = 0;
  double ri[4] = {}, rf[4] = {}, ang[4] = {};
  double zs = 0, zi = 0, zf = 0, dz1 = 0, fz = 0;
  int32_t t1 = 0, d1 = 0, t2 = 0, d2 = 0;
  double f1 = 0, s1 = 0, dx1 = 0, f2 = 0, s2 = 0, dx2 = 0, dz2 = 0, xe = 0, ze = 0;
  bool rounded = false;
  int32_t entry = 1, m = 1, spindle = 3, coolant = 3;
  // zdir is the sign of the cutting direction along the tool axis, so subtracting zdir * safety
  // backs off from the material. dir is 1 or -1; it mirrors the ring frame's u axis and also gives
  // the sense of the arcs.
  double zdir = -1, dir = 1, safety = 0;
  // Phase set-up.
  int32_t phase = 1, toolT = 0, toolD = 0;
  // availWidth is set per phase for the tool check, then overwritten at each level with the room
  // left for the rings. doneDepth is the distance below zi from which the lean of the walls is
  // computed.
  double availWidth = 0, stepZ = 0, stepX = 0, startZ = 0, endZ = 0, doneDepth = 0;
  // True while finishing cuts the wall stock alone, before the levels reach floorStartZ.
  bool finishWalls = false;
  double floorStartZ = 0, feedXY = 0, speedS = 0;
  double xl = 0, xr = 0, yb = 0, yt = 0;
  // off is how far each wall has moved inward at the floor; k is how much closer than its radius
  // the tool centre may come to a leaning wall.
  double off[4] = {}, k[4] = {};
  // halfTool is the full half width of the tool, while r is its edge radius. For a tool without a
  // radius, r becomes half the flat width.
  double r = 0, halfTool = 0, toolWidth = 0, flatWidth = 0;
};

// What a phase's machining keeps from level to level.
struct PhaseCut {
  bool rough = true;
  // wallSwarf is the stock left on the walls, zero when finishing. k42 serves the corners on the
  // +u side of the ring, k24 those on the -u side.
  double rc = 0, stepAcross = 0, wallSwarf = 0, k42 = 0, k24 = 0;
  double swarfInset[4] = {};
  double levelZ = 0;
  // Set again by the lead-out, so that each level starts with a first ring.
  bool firstRing = true;
};

// One depth level: its rectangle in the ring frame and the progress of its rings.
struct Level {
  double prevLevelZ = 0, lxc = 0, lyc = 0, halfDiff = 0, levelMin = 0;
  double entryDiameter = 0, maxRing = 0;
  // 1 when the level is longer along P, -1 when it is longer along Q or square.
  int32_t orient = 1;
  double levelR[4] = {};
  // ringOffset is the half size of the current ring across the centre line. The two previous
  // values let the next ring join on to the one just cut.
  double ringOffset = 0, prevRingR4 = 0, prevRingOffset = 0;
  double cu = 0, cv = 0;  // the current point in the ring frame
  // Axis that follows the entry and exit arcs, or -1 once the tool has plunged straight to the
  // level and the arcs stay flat.
  int32_t entryAxis = -1;
  bool helixPending = false;
};

// Ring corner j (0..3) is the pocket corner kRingCorner[orient][m][j].
constexpr int32_t kRingCorner[2][2][4] = {{{0, 3, 2, 1}, {1, 2, 3, 0}},
                                          {{3, 2, 1, 0}, {2, 3, 0, 1}}};

// The corner arc routines of TiltedPocketCorners.h.
enum Routine { kA, kB, kC, kD };

// One G150 call: the block read into the pocket, then per phase (roughing, finishing) its
// set-up, the wireframe (graphic channel, once) and its machining level by level, ring by ring.
class TiltedPocket {
 public:
  explicit TiltedPocket(cyc::CycleSteps& steps) : st(steps), ch(steps.Channel()) {}
  int32_t Run();

 private:
  int32_t CheckBlock();
  int32_t ReadShape();
  int32_t ReadLevelsAndTools();
  void ReadOptions();
  int32_t SetUpPhase();
  int32_t ChoosePhase();
  int32_t FitTool();
  int32_t FitCornerRadii(int32_t toolWord);
  void Wireframe();
  int32_t MachinePhase();
  int32_t MachineLevel(PhaseCut& cut);
  int32_t MachineRing(PhaseCut& cut, Level& lv);
  int32_t LeadOut(PhaseCut& cut, Level& lv, double a, double b);
  void Pt(const Level& lv, double u, double v, double* x, double* y) const;
  int32_t Line(Level& lv, bool alongP, double target);
  int32_t Corner(Level& lv, Routine rt, bool cond, double su, double sv, double ccu, double ccv,
                 double eu, double ev, double offA, double offB, double angle);
  // Refuses a value once tools or axes may have been engaged: the end steps run first, then the
  // word is reported. The block-reading functions call Fail directly because nothing has moved
  // yet.
  int32_t BadValue(int32_t word) {
    st.End();
    return st.Fail(word, cyc::kBadValue);
  }

  cyc::CycleSteps& st;
  cyc::CycleChannel& ch;
  int32_t P = -1, Q = -1, Z = -1;
  Pocket p;
  bool dips = false;
  bool wireframeDone = false;
  // Set before the first phase is cut; FitTool then knows that it has to retract before changing
  // the tool.
  bool machined = false;
  bool resumeTaken = false;
};

int32_t TiltedPocket::Run() {
  if (int32_t r = CheckBlock()) return r;
  if (int32_t r = ReadShape()) return r;
  if (int32_t r = ReadLevelsAndTools()) return r;
  ReadOptions();
  // Runs at most twice: only the roughing phase answers kNextPhase, and the loop then repeats the
  // whole set-up for phase 2.
  for (;;) {
    const int32_t s = SetUpPhase();
    if (s != kGoOn) return s;
    if (st.IsGraphic() && !wireframeDone) {
      Wireframe();
      wireframeDone = true;
    }
    machined = true;
    const int32_t m = MachinePhase();
    if (m == kNextPhase) {
      p.phase = 2;
      continue;
    }
    if (m != kFinished) return m;
    if (st.Rapid(Z, p.zs)) return st.End();
    return st.End();
  }
}

// ---- Reading the block ----

int32_t TiltedPocket::CheckBlock() {
  if (int32_t r = st.CheckWords({35}, "****RRRRRRRRVVVV****FTDFS*TDFS****")) return r;
  // Entry d belongs to digit d + 1. Digit 2 selects rounded corners, 3 the spindle, 4 the coolant,
  // 5 the value m, 6 the entry and 7 whether the wall words are distances instead of angles.
  static const std::initializer_list<int32_t> kDigitSets[7] = {{1}, {1, 2}, {1, 2, 3}, {1, 2, 3},
                                                                {1, 2}, {1, 2}, {1, 2}};
  for (int32_t d = 0; d < 7; ++d)
    if (int32_t r = st.CheckDigit(d + 1, kDigitSets[d])) return r;
  if (int32_t r = st.CheckAxes()) return r;
  P = st.PlaneAxis1();
  Q = st.PlaneAxis2();
  Z = st.ToolAxis();
  return 0;
}

int32_t TiltedPocket::ReadShape() {
  p.len = st.Value(kLength);
  p.wid = st.Value(kWidth);
  p.rounded = st.Digit(2) == 2;
  dips = st.Digit(7) == 2;
  if (p.len <= 0) return st.Fail(kLength, cyc::kBadValue);
  if (p.wid <= 0) return st.Fail(kWidth, cyc::kBadValue);
  // Bounds the roughing step across and sets the width available to the tool.
  p.minSide = p.len < p.wid ? p.len : p.wid;
  for (int32_t i = 0; i < 4; ++i) {
    p.ri[i] = st.Value(kR1i + i);
    p.rf[i] = st.Value(kR1f + i);
    p.ang[i] = st.Value(kAngle1 + i);
  }
  if (p.rounded) {
    for (int32_t i = 0; i < 4; ++i)
      if (p.ri[i] <= 0) return st.Fail(kR1i + i, cyc::kBadValue);
    for (int32_t i = 0; i < 4; ++i)
      if (p.rf[i] < 0) return st.Fail(kR1f + i, cyc::kBadValue);
  }
  for (int32_t i = 0; i < 4; ++i) {
    if (!dips && p.rounded && (p.ang[i] < 0 || p.ang[i] >= 90))
      return st.Fail(kAngle1 + i, cyc::kBadValue);
    // The upper limit of 90 is not needed for distances: atan2 with a positive depth turns any
    // value from 0 up into an angle below 90.
    if (dips && p.ang[i] < 0) return st.Fail(kAngle1 + i, cyc::kBadValue);
  }
  return 0;
}

int32_t TiltedPocket::ReadLevelsAndTools() {
  p.zs = st.Value(kSafety);
  p.zi = st.Value(kStart);
  p.zf = st.Value(kFinal);
  p.dz1 = st.Value(kRoughStep);
  // Also protects the later divisions by the depth and the choice of cutting direction.
  if (p.zf == p.zi) return st.Fail(kFinal, cyc::kBadValue);
  if (p.dz1 <= 0) return st.Fail(kRoughStep, cyc::kBadValue);
  p.t1 = st.IntValue(kT1);
  p.d1 = cyc::CycleSteps::CorrectorOr(st.IntValue(kD1), p.t1);
  p.dx1 = st.Value(kDx1);
  if (p.dx1 < 0 || p.dx1 > p.minSide / 2) return st.Fail(kDx1, cyc::kBadValue);
  p.t2 = st.IntValue(kT2);
  p.d2 = cyc::CycleSteps::CorrectorOr(st.IntValue(kD2), p.t2);
  p.dz2 = st.Value(kDz2);
  p.xe = st.Value(kXe);
  p.ze = st.Value(kZe);
  // A finishing phase of more than one level never advances with a pass depth of 0.
  if (p.d2 != 0 && (p.dz2 < 0 || (p.dz2 == 0 && (p.xe > 0 || p.ze > 0))))
    return st.Fail(kDz2, cyc::kBadValue);
  if (p.xe < 0) return st.Fail(kXe, cyc::kBadValue);
  if (p.ze < 0) return st.Fail(kZe, cyc::kBadValue);
  const double depth = std::fabs(p.zf - p.zi);
  // Here ang still holds each wall's horizontal run from top to floor, so the depth must be known
  // first. A run of 10 over a depth of 10 becomes 45 degrees; from here on ang is in degrees in
  // both cases.
  if (dips)
    for (double& a : p.ang) a = std::atan2(a, depth) * 180.0 / 3.1415927410125732;
  // One complete pair of tool and corrector is enough: T1 and D1 alone give a pocket that is
  // roughed without a finishing phase. With neither pair complete, every offending word is
  // reported before the return.
  if ((p.t1 <= 0 || p.d1 <= 0) && (p.t2 <= 0 || p.d2 <= 0)) {
    if (p.t1 <= 0) st.Fail(kT1, cyc::kBadValue);
    if (p.d1 <= 0) st.Fail(kD1, cyc::kBadValue);
    if (p.t2 <= 0) st.Fail(kT2, cyc::kBadValue);
    if (p.d2 <= 0) st.Fail(kD2, cyc::kBadValue);
    return cyc::kBadValue;
  }
  return 0;
}

void TiltedPocket::ReadOptions() {
  p.dx2 = st.Value(kDx2);
  p.f1 = st.Value(kF1);
  p.s1 = st.Value(kS1);
  p.f2 = st.Value(kF2);
  p.s2 = st.Value(kS2);
  p.entry = st.Digit(6);
  p.m = st.Digit(5);
  p.spindle = st.Digit(3);
  p.coolant = st.Digit(4);

  p.xc = st.Value(kXc);
  p.yc = st.Value(kYc);
  st.AddIncremental(&p.xc, &p.yc);
  // With cycle 150 already active, the present axis positions replace the programmed centre.
  if (ch.GetActiveCycle() == 150) {
    p.xc = ch.GetAxisPosition(P);
    p.yc = ch.GetAxisPosition(Q);
  }
  p.zdir = p.zf > p.zi ? 1.0 : -1.0;
  p.dir = p.m == 1 ? -1.0 : 1.0;
  {
    int32_t flagA = 0, flagB = 0;
    double unused = 0.0;
    ch.AdjustAngleToAxisDirections(&flagA, &flagB, &unused);
    if (flagA) p.dir = -p.dir;
  }
  p.safety = st.SafetyDistance();
  // Without a complete roughing pair the work starts directly at finishing.
  p.phase = p.t1 > 0 && p.d1 > 0 ? 1 : 2;
  for (int32_t a : {P, Q, Z}) st.UseAxis(a);
  p.fz = st.FeedOr(st.Value(kDescentFeed));
}

// ---- The phase set-up: kGoOn to go on machining, else the cycle's result ----

int32_t TiltedPocket::SetUpPhase() {
  if (int32_t r = ChoosePhase(); r != kGoOn) return r;
  return FitTool();
}

// The phase's tool, levels and widths; a resumed run starts at the depth it reached.
int32_t TiltedPocket::ChoosePhase() {
  // A second turn happens when a resumed depth lies past the end of roughing.
  for (;;) {
    const bool rough = p.phase == 1;
    p.toolT = rough ? p.t1 : p.t2;
    p.toolD = rough ? p.d1 : p.d2;
    // Roughing has to leave xe on both sides: a shorter side of 40 with xe 0.5 leaves 39.
    p.availWidth = rough ? p.minSide - 2 * p.xe : p.minSide;
    p.stepZ = rough ? p.dz1 : p.dz2;
    p.stepX = rough ? p.dx1 : p.dx2;
    if (rough) {
      p.startZ = p.zi;
      // Stops short of the floor by ze: zf -20, ze 0.3 and zdir -1 give -19.7.
      p.endZ = p.zf - p.zdir * p.ze;
      p.doneDepth = 0;
    } else {
      // Wall stock has to be finished from the top. Without it only the floor stock is left, so
      // the phase starts where roughing stopped.
      p.startZ = p.xe > 0 ? p.zi : p.zf - p.zdir * p.ze;
      p.endZ = p.zf;
      // Starting at the roughed floor counts the depth above it as done, so the walls of the first
      // level are placed at their true lean.
      p.doneDepth = std::fabs(p.startZ - p.zi);
      if (p.xe > 0) {
        p.finishWalls = true;
        p.floorStartZ = p.zf - p.zdir * p.ze;
      }
    }
    p.xl = p.xc - p.len / 2;
    p.xr = p.xc + p.len / 2;
    p.yb = p.yc - p.wid / 2;
    p.yt = p.yc + p.wid / 2;
    // A phase without a usable tool ends the cycle normally, not as an error.
    if (p.toolT <= 0 || p.toolD <= 0) return st.End();
    if (!resumeTaken && ch.GetResumeRequest().flag == 1) {
      p.startZ = ch.GetResumeRequest().depth;
      // Going down to -19.7, a requested depth of -19.9 is beyond the end. In roughing the request
      // stays pending and finishing picks it up; in finishing it is clamped to the end, which
      // still leaves one level to cut.
      const bool beyond = p.zdir < 0 ? p.startZ < p.endZ : p.startZ > p.endZ;
      if (beyond && rough) {
        p.phase = 2;
        continue;
      }
      if (beyond) p.startZ = p.endZ;
      ch.ClearResumeFlag();
      resumeTaken = true;
    }
    return kGoOn;
  }
}

// The tool changed and measured against the pocket: its radius, width and the wall offsets.
int32_t TiltedPocket::FitTool() {
  const bool rough = p.phase == 1;
  if (p.toolT != ch.GetActiveTool()) {
    // The tool leaves the pocket before the change: a change position reached from inside
    // the pocket could drag the tool through a wall.
    if (machined && st.Rapid(Z, p.zs)) return st.End();
    // Names the finishing tool as the next one while the roughing tool is loaded; 0 when there is
    // no different tool to come.
    int32_t next = p.t2 != 0 && p.t2 != p.toolT ? p.t2 : 0;
    if (st.ChangeTool(p.toolT, next)) return st.End();
  }
  st.SelectCorrector(p.toolD);
  p.r = ch.GetRadiusCompensation(P);
  if (2 * p.r > p.availWidth) return BadValue(3);
  p.feedXY = st.FeedOr(rough ? p.f1 : p.f2);
  p.speedS = st.SpeedOr(rough ? p.s1 : p.s2);
  const double h = std::fabs(p.zi - p.zf);
  for (int32_t i = 0; i < 4; ++i) {
    const double a = Rad(p.ang[i]);
    // Run of the wall over the full depth, h * tan(angle): 20 deep at 15 degrees gives 5.358984.
    p.off[i] = MATH_Module::RoundDecimals(std::sin(a) * (h / std::cos(a)), 6);
    // A rounded edge resting on the floor touches a leaning wall at r * tan((90 - angle) / 2) from
    // the wall's foot. For r = 5, a vertical wall gives practically 0 and 30 degrees gives 5 -
    // 2.887 = 2.113.
    p.k[i] = p.r - p.r * std::tan(Rad((90 - p.ang[i]) / 2));
  }
  p.toolWidth = ch.GetCurrentToolWidth();
  // The width counts only if it exceeds the two edge radii, meaning that the tool has a flat
  // bottom; 0 then marks a tool described by its radius alone.
  if (!(p.toolWidth > 2 * p.r)) p.toolWidth = 0;
  // Walls lean inward, so the floor is the narrowest place and decides whether the tool fits.
  const double floorX = p.len - p.off[1] - p.off[3], floorY = p.wid - p.off[0] - p.off[2];
  if (p.r != 0 && p.toolWidth == 0) {
    if (2 * p.r >= floorX) return BadValue(3);
    if (2 * p.r >= floorY) return BadValue(4);
  } else if (p.toolWidth != 0) {
    if (floorX <= p.toolWidth) return BadValue(3);
    if (floorY <= p.toolWidth) return BadValue(4);
  }
  if (p.rounded) {
    const double* ri = p.ri;
    const double* rf = p.rf;
    // Two neighbouring radii must leave a straight piece between them on all four sides, at the
    // top with the initial radii and at the floor with the end radii. Writing the test as !(c > 0)
    // refuses NaN as well.
    const double checks[8] = {p.len - ri[0] - ri[1],
                              p.len - ri[2] - ri[3],
                              p.wid - ri[0] - ri[3],
                              p.wid - ri[1] - ri[2],
                              p.len - rf[0] - rf[1] - p.off[1] - p.off[3],
                              p.len - rf[2] - rf[3] - p.off[1] - p.off[3],
                              p.wid - rf[0] - rf[3] - p.off[0] - p.off[2],
                              p.wid - rf[1] - rf[2] - p.off[0] - p.off[2]};
    for (double c : checks)
      if (!(c > 0)) return BadValue(3);
  }
  const int32_t toolWord = rough ? kT1 : kT2;
  // A tool 20 wide with r = 2 gets halfTool 10 and flatWidth 16.
  if (p.toolWidth != 0) {
    p.halfTool = p.toolWidth / 2;
    p.flatWidth = p.toolWidth - 2 * p.r;
  } else {
    p.halfTool = p.r;
    p.flatWidth = 0;
  }
  // A sharp-edged tool has no radius of its own and takes half its flat width; if that is 0 too,
  // the tool has no size to work with.
  if (p.r == 0) {
    p.r = p.flatWidth / 2;
    if (p.r == 0) return BadValue(toolWord);
  }
  return FitCornerRadii(toolWord);
}

// Rounded corners: an end radius of 0 takes one the tool can follow.
int32_t TiltedPocket::FitCornerRadii(int32_t toolWord) {
  if (!p.rounded) return kGoOn;
  // Corner k's walls: 1 (1, 4), 2 (1, 2), 3 (3, 2), 4 (3, 4).
  static const int32_t kWalls[4][2] = {{0, 3}, {0, 1}, {2, 1}, {2, 3}};
  for (int32_t c = 0; c < 4; ++c) {
    // The chosen radius is stored in rf, so the finishing phase finds it non-zero and keeps the
    // one picked for the roughing tool.
    if (p.rf[c] != 0) continue;
    const double oa = p.off[kWalls[c][0]], ob = p.off[kWalls[c][1]];
    // Next to a vertical wall the corner keeps its radius all the way down.
    if (oa == 0 || ob == 0) {
      p.rf[c] = p.ri[c];
      continue;
    }
    // Each wall's run shrinks the radius. With ri 12, runs 5 and 3 and r 4, a = 7 and b = 9, and
    // the smaller, 7, is taken. Where just one result falls below r the other is used, and where
    // neither exceeds r the corner gets half the tool width.
    const double a = p.ri[c] - oa, b = p.ri[c] - ob;
    if (a <= p.r && b <= p.r) p.rf[c] = p.halfTool;
    else if (a < p.r && b >= p.r) p.rf[c] = b;
    else if (a >= p.r && b < p.r) p.rf[c] = a;
    else p.rf[c] = a <= b ? a : b;
  }
  const double w = ch.GetCurrentToolWidth();
  // The widest part of the tool has to fit the corner at both ends of the wall.
  const double ref = w == 0 ? ch.GetRadiusCompensation(P) : w / 2;
  for (int32_t c = 0; c < 4; ++c)
    if (ref > p.ri[c] || ref > p.rf[c]) return BadValue(toolWord);
  return kGoOn;
}

// ---- The wireframe of the pocket: the top and floor outlines and the eight edges between
// them ----

void TiltedPocket::Wireframe() {
  // A copy, because drawing adds records of its own; restoring it after the outlines and edges
  // puts the channel's path back to where it was.
  PathRecord saved = *ch.GetPathRecord();
  PathRecord rec = cyc::OutlineOf(saved, true);
  // Kind 0 is a move that is not drawn, 1 a line and 2 an arc. Arcs leave the tool-axis position
  // from the preceding straight record, so a straight one must come first at each depth.
  auto add = [&](int32_t kind, double x, double y, double z, bool arc, double cx, double cy) {
    if (kind == 0) {
      rec.flags2 = static_cast<uint8_t>(rec.flags2 | cyc::kPathNoDraw);
    } else {
      rec.flags2 = static_cast<uint8_t>(rec.flags2 & ~cyc::kPathNoDraw);
      rec.motionKind = kind;
    }
    rec.end[P] = x;
    rec.end[Q] = y;
    if (!arc) rec.end[Z] = z;
    if (arc) {
      rec.planeAxis1 = P;
      rec.planeAxis2 = Q;
      rec.toolAxis = -1;
      rec.centre[P] = cx;
      rec.centre[Q] = cy;
    }
    if (arc)
      st.AddOwnArcRecord(rec, {P, Q});
    else
      st.AddOwnRecord(rec, {P, Q, Z});
  };
  struct V {
    double x, y;
  };
  // Goes round from the yb side towards xl, then yt, xr and back, storing eight vertices in v. The
  // same order at top and floor lets vertex i of one be joined to vertex i of the other.
  auto outline = [&](double x1, double x2, double y1, double y2, const double* rr, double z,
                     V* v) {
    double r1 = rr[0], r2 = rr[1], r3 = rr[2], r4 = rr[3];
    // With zero radii the vertices coincide in pairs and the arcs are skipped; the last line then
    // already ends on v[0].
    if (!p.rounded) r1 = r2 = r3 = r4 = 0;
    v[0] = {x2 - r3, y1};
    add(0, v[0].x, v[0].y, z, false, 0, 0);
    v[1] = {x1 + r4, y1};
    rec.moveValue = ch.GetProgrammedFeed();
    add(1, v[1].x, v[1].y, z, false, 0, 0);
    v[2] = {x1, y1 + r4};
    if (p.rounded) add(2, v[2].x, v[2].y, z, true, x1 + r4, y1 + r4);
    v[3] = {x1, y2 - r1};
    add(1, v[3].x, v[3].y, z, false, 0, 0);
    v[4] = {x1 + r1, y2};
    if (p.rounded) add(2, v[4].x, v[4].y, z, true, x1 + r1, y2 - r1);
    v[5] = {x2 - r2, y2};
    add(1, v[5].x, v[5].y, z, false, 0, 0);
    v[6] = {x2, y2 - r2};
    if (p.rounded) add(2, v[6].x, v[6].y, z, true, x2 - r2, y2 - r2);
    v[7] = {x2, y1 + r3};
    add(1, v[7].x, v[7].y, z, false, 0, 0);
    if (p.rounded) add(2, v[0].x, v[0].y, z, true, x2 - r3, y1 + r3);
  };
  V top[8], bottom[8];
  outline(p.xl, p.xr, p.yb, p.yt, p.ri, p.zi, top);
  st.AddRestoredRecord(saved);
  rec = cyc::OutlineOf(*ch.GetPathRecord(), true);
  const double h = std::fabs(p.zi - p.zf);
  double o[4];
  for (int32_t i = 0; i < 4; ++i) {
    const double a = Rad(p.ang[i]);
    o[i] = std::sin(a) * (h / std::cos(a));
  }
  const double x1 = p.xl + o[3], x2 = p.xr - o[1], y1 = p.yb + o[2], y2 = p.yt - o[0];
  const double xb = (x1 + x2) / 2, ybc = (y1 + y2) / 2;
  const double hx = std::fabs(x1 - x2) / 2, hy = std::fabs(y1 - y2) / 2;
  outline(xb - hx, xb + hx, ybc - hy, ybc + hy, p.rf, p.zf, bottom);
  // Edges: the vertex order of the outline, its start point last.
  for (int32_t i : {1, 2, 3, 4, 5, 6, 7, 0}) {
    // Jump to the top vertex without drawing, then draw down to its floor vertex.
    add(0, top[i].x, top[i].y, p.zi, false, 0, 0);
    add(1, bottom[i].x, bottom[i].y, p.zf, false, 0, 0);
  }
  st.AddRestoredRecord(saved);
}

// ---- The machining of one phase after its set-up: kNextPhase when the roughing hands over
// to the finishing tool, kFinished when the pocket is done, else the cycle's result (the end
// steps already run) ----

int32_t TiltedPocket::MachinePhase() {
  PhaseCut cut;
  cut.rough = p.phase == 1;
  const bool rough = cut.rough;
  st.MarkPathStart(false);
  const double rc = ch.GetRadiusCompensation(P);
  // Kept apart from p.r, which FitTool may have replaced by half the flat width.
  cut.rc = rc;
  if (p.rounded)
    for (int32_t c = 0; c < 4; ++c)
      if (rc > p.ri[c] || rc > p.rf[c]) return BadValue(22);
  double& stepAcross = cut.stepAcross;
  stepAcross = p.stepX;
  // A step of 0 means 1.6 times the tool radius: 8 for a radius of 5.
  if (stepAcross == 0) stepAcross = 0.8 * rc + 0.8 * rc;
  if (stepAcross <= 0) return BadValue(26);
  if (st.SpindleSpeed(p.speedS)) return st.End();
  if (st.Coolant(p.coolant)) return st.End();
  if (st.Spindle(p.spindle)) return st.End();
  // The order matters: up to the safety plane, across to the centre, then down to just short of
  // the start. Going across first could take the tool through material.
  if (st.Rapid(Z, p.zs)) return st.End();
  if (st.Rapid2(P, Q, p.xc, p.yc)) return st.End();
  if (st.Rapid(Z, p.startZ - p.zdir * p.safety)) return st.End();
  // Finishing that starts with the walls, or has no floor stock, does not feed down at the centre;
  // each level's lead-in beside the wall does it.
  if (!(!rough && (p.finishWalls || p.ze == 0)))
    if (st.Work(Z, p.fz, p.startZ)) return st.End();
  cut.wallSwarf = rough ? p.xe : 0.0;
  const double wallSwarf = cut.wallSwarf;
  // Stock xe is measured square to the wall, which takes xe / cos(angle) horizontally. The plain
  // xe is removed later from the widths, so just the surplus is kept here: 0.5 at 60 degrees adds
  // another 0.5.
  if (rough)
    for (int32_t i = 0; i < 4; ++i)
      if (wallSwarf != 0 && p.ang[i] > 0 && p.ang[i] < 90 && rc != 0)
        cut.swarfInset[i] = wallSwarf / std::cos(Rad(p.ang[i])) - wallSwarf;
  cut.k42 = p.m == 1 ? p.k[3] : p.k[1];
  cut.k24 = p.m == 1 ? p.k[1] : p.k[3];
  cut.levelZ = p.startZ;
  cut.firstRing = true;
  for (;;) {
    const int32_t r = MachineLevel(cut);
    if (r != kNextLevel) return r;
  }
}

// One depth level: its rectangle, the entry, the rings from the centre out, the way back to
// the centre. kNextLevel, or the phase's answer after the last level.
int32_t TiltedPocket::MachineLevel(PhaseCut& cut) {
  const bool rough = cut.rough;
  const double rc = cut.rc, wallSwarf = cut.wallSwarf;
  double& levelZ = cut.levelZ;
  Level lv;
  const double phaseDepth = std::fabs(p.endZ - p.zi);
  lv.prevLevelZ = levelZ;
  levelZ += p.zdir * p.stepZ;
  p.doneDepth += p.stepZ;
  // Once a level passes the roughed floor there is floor stock to remove, so full rings replace
  // the single wall ring.
  if (!rough && p.ze != 0 &&
      (p.zdir < 0 ? levelZ < p.floorStartZ : levelZ > p.floorStartZ))
    p.finishWalls = false;
  // Start 0, step 8 and end -20 give levels at -8, -16 and -20. The clamp makes levelZ exactly
  // endZ, which the equality test closing this function relies on.
  if (p.zdir < 0 ? levelZ <= p.endZ : levelZ >= p.endZ) {
    levelZ = p.endZ;
    p.doneDepth = phaseDepth;
    p.finishWalls = false;
  }
  st.SetProgress(std::fabs(levelZ - p.endZ));
  double in[4];
  for (int32_t i = 0; i < 4; ++i) {
    const double a = Rad(p.ang[i]);
    in[i] = std::sin(a) * (p.doneDepth / std::cos(a)) + cut.swarfInset[i];
  }
  // Pulls the rectangle in by half the flat bottom. Together with rc, taken off later, this makes
  // up the full half width: 8 + 2 = 10 for a tool 20 wide with radius 2.
  const double fw = p.flatWidth / 2;
  const double lyt = p.yt - (in[0] - p.k[0] + fw);
  const double lxr = p.xr - in[1] + p.k[1] - fw;
  const double lyb = p.yb + in[2] - p.k[2] + fw;
  const double lxl = p.xl + in[3] - p.k[3] + fw;
  // Walls with different leans move the centre from level to level. Leaving k and fw aside, a
  // pocket from -50 to 50 whose xr wall has come in by 4 is centred at -2.
  lv.lxc = (lxl + lxr) / 2;
  lv.lyc = (lyb + lyt) / 2;
  const double lxc = lv.lxc, lyc = lv.lyc;
  double widthX = std::fabs(lxr - lxl) - 2 * wallSwarf;
  if (widthX < 0) return BadValue(3);
  double widthY = std::fabs(lyt - lyb) - 2 * wallSwarf;
  if (widthY < 0) return BadValue(4);
  widthX = MATH_Module::RoundDecimals(widthX, 2);
  widthY = MATH_Module::RoundDecimals(widthY, 2);
  // Half the length of the centre line from which the rings grow: 100 by 60 gives 20 along P,
  // while 60 by 100 gives -20 and turns the scheme to run along Q.
  lv.halfDiff = (widthX - widthY) / 2;
  lv.orient = lv.halfDiff > 0 ? 1 : -1;
  const int32_t orient = lv.orient;
  double cornerStart[4], cornerDrop[4];
  for (int32_t j = 0; j < 4; ++j) {
    const int32_t n = kRingCorner[orient > 0 ? 0 : 1][p.m - 1][j];
    cornerStart[j] = p.ri[n];
    cornerDrop[j] = p.ri[n] - p.rf[n];
    lv.levelR[j] = cornerStart[j];
  }
  lv.levelMin = widthX < widthY ? widthX : widthY;
  double& entryDiameter = lv.entryDiameter;
  // Diameter of the entry and exit arcs. With halfTool 5, a shorter side of 40 leaves 15 and is
  // capped at 5; a side of 16 leaves 3 and is reduced to 2.4.
  entryDiameter = std::fabs(lv.levelMin / 2) - p.halfTool;
  if (entryDiameter < 0) return BadValue(rough ? 22 : 27);
  entryDiameter = entryDiameter <= p.halfTool ? entryDiameter * 0.8 : p.halfTool;
  p.availWidth = lv.levelMin - 2 * rc;
  // Offset at which the tool reaches the walls; a shorter side of 40 and a radius of 5 give 15.
  lv.maxRing = p.availWidth / 2;
  // The radius changes linearly with depth: from 12 to 4, halfway down it is 8. A phase without
  // depth keeps the initial radius and avoids dividing by zero.
  if (phaseDepth > 0)
    for (int32_t j = 0; j < 4; ++j)
      lv.levelR[j] = cornerStart[j] - p.doneDepth / phaseDepth * cornerDrop[j];
  const bool toCentre = rough || (!p.finishWalls && p.ze != 0);
  if (toCentre && st.Rapid2(P, Q, lxc, lyc)) return st.End();
  lv.entryAxis = Z;
  lv.helixPending = p.entry == 2;
  // Starts just inside the walls, so that a step across of at least xe lands on the wall ring at
  // once: maxRing 15 and xe 0.5 start at 14.5.
  if (!rough && (p.finishWalls || (p.ze == 0 && p.xe != 0))) {
    lv.ringOffset = lv.maxRing - p.xe;
    lv.helixPending = false;
  }
  if ((p.entry == 1 || p.availWidth == 0) &&
      (rough || ((p.ze != 0 || p.xe != 0) && !p.finishWalls && lv.ringOffset == 0))) {
    // The tool is at the level after this plunge, so the later arcs need not carry the tool axis
    // along.
    lv.entryAxis = -1;
    if (st.Work(Z, p.fz, levelZ)) return st.End();
  }
  // The ring loop.
  for (;;) {
    const int32_t r = MachineRing(cut, lv);
    if (r == kNextRing) continue;
    if (r != kLevelDone) return r;
    break;
  }
  // Lift off the fresh floor before any rapid crossing.
  if (st.Rapid(Z, levelZ - p.zdir * p.safety)) return st.End();
  bool atCentre = ch.GetAxisPosition(P) == lxc && ch.GetAxisPosition(Q) == lyc;
  if (rough || (!p.finishWalls && p.ze != 0)) {
    // For a level longer along Q, return to the centre along that axis first.
    if (orient < 0 && st.Rapid(Q, lyc)) return st.End();
    if (st.Rapid2(P, Q, lxc, lyc)) return st.End();
    atCentre = true;
  }
  if (levelZ != p.endZ) {
    if (!atCentre && st.Rapid(Z, levelZ - p.zdir * p.safety)) return st.End();
    return kNextLevel;
  }
  if (!rough) return kFinished;
  // Only a complete finishing pair makes the roughing hand over.
  return p.t2 > 0 && p.d2 > 0 ? kNextPhase : kFinished;
}

// Converts ring coordinates to the plane. With dir -1 and the centre at 50, u = 10 lies at 40, so
// one set of ring moves serves both senses of travel.
void TiltedPocket::Pt(const Level& lv, double u, double v, double* x, double* y) const {
  *x = lv.lxc + u * p.dir;
  *y = lv.lyc + v;
}

// Moves one axis and records the new ring position before moving; a non-zero answer means stopped,
// which callers turn into the end steps.
int32_t TiltedPocket::Line(Level& lv, bool alongP, double target) {
  double x = 0, y = 0;
  if (alongP) {
    lv.cu = target;
    Pt(lv, lv.cu, lv.cv, &x, &y);
    return st.Work(P, p.feedXY, x);
  }
  lv.cv = target;
  Pt(lv, lv.cu, lv.cv, &x, &y);
  return st.Work(Q, p.feedXY, y);
}

// One corner: start S, centre C, end E in the ring frame.
int32_t TiltedPocket::Corner(Level& lv, Routine rt, bool cond, double su, double sv, double ccu,
                             double ccv, double eu, double ev, double offA, double offB,
                             double angle) {
  // No arc here: one axis-parallel move to S is enough because callers give S one coordinate in
  // common with the current point.
  if (!cond) {
    if (su != lv.cu) return Line(lv, true, su);
    return Line(lv, false, sv);
  }
  CornerPoint s, c, e, out;
  Pt(lv, su, sv, &s.p, &s.q);
  Pt(lv, ccu, ccv, &c.p, &c.q);
  Pt(lv, eu, ev, &e.p, &e.q);
  const bool ok = Cycle_G150_CornerArc(rt, lv.orient, p.dir, 1.0, s, e, c, offA, offB, angle, out);
  if (st.Work2(P, Q, p.feedXY, s.p, s.q)) return cyc::STEP_STOPPED;
  if (ok) {
    if (st.Arc(P, Q, p.feedXY, out.p, out.q, c.p, c.q, static_cast<int32_t>(p.dir)))
      return cyc::STEP_STOPPED;
    // Inverse of Pt, valid because dir is 1 or -1. The position comes from the arc's real end, not
    // from the requested E, since the next corner builds on cu and cv.
    lv.cu = (out.p - lv.lxc) * p.dir;
    lv.cv = out.q - lv.lyc;
  } else {
    lv.cu = (s.p - lv.lxc) * p.dir;
    lv.cv = s.q - lv.lyc;
  }
  return cyc::STEP_OK;
}

// One ring of the level: the helix or lead-in entry, the four sides and corners. kNextRing,
// kLevelDone after the last ring's lead-out, else the cycle's result.
int32_t TiltedPocket::MachineRing(PhaseCut& cut, Level& lv) {
  const bool rough = cut.rough;
  const double rc = cut.rc, wallSwarf = cut.wallSwarf, k42 = cut.k42, k24 = cut.k24;
  const double levelZ = cut.levelZ;
  bool& firstRing = cut.firstRing;
  double& ringOffset = lv.ringOffset;
  double& cu = lv.cu;
  double& cv = lv.cv;
  const double maxRing = lv.maxRing, entryDiameter = lv.entryDiameter;
  const int32_t orient = lv.orient, entryAxis = lv.entryAxis;
  // The first roughing ring opens by 0.8 * r. With r 5, step 8 and maxRing 15 the offsets are 4,
  // 12 and 15; the clamp lets later code compare with maxRing exactly.
  ringOffset += (firstRing && rough) ? 0.8 * p.r : cut.stepAcross;
  if (ringOffset > maxRing) ringOffset = maxRing;
  // Finishing without any stock given makes a single ring at the walls on each level.
  if (!rough && !p.finishWalls && p.ze == 0 && p.xe == 0) {
    ringOffset = maxRing;
    lv.helixPending = false;
  }
  if (firstRing) cu = cv = 0;
  // Must come before the corner radii, which divide by maxRing, half of this width.
  if (p.availWidth == 0) return BadValue(3);
  st.BeginContour();
  // Corner radii grow in proportion to the ring. A level radius of 10 less halfTool 5 and stock
  // 0.5 gives 4.5 at the wall and 1.2 at offset 4 of 15. Corners tighter than the tool radius stay
  // sharp.
  double ringR[4] = {};
  if (p.rounded)
    for (int32_t j = 0; j < 4; ++j)
      ringR[j] = rc > lv.levelR[j] ? 0.0
                                   : std::max(0.0, lv.levelR[j] - p.halfTool - wallSwarf) *
                                         ringOffset / maxRing;
  // Half sizes of the ring along u and v. For a 100 by 60 level halfDiff is 20, so offset 5 gives
  // a = 25 and b = 5; the difference stays the same for all rings.
  const double a = orient > 0 ? lv.halfDiff + ringOffset : ringOffset;
  const double b = orient > 0 ? ringOffset : ringOffset - lv.halfDiff;
  double x = 0, y = 0, cx = 0, cy = 0;
  const double o = ringOffset, op = lv.prevRingOffset;
  const double r1 = ringR[0], r2 = ringR[1], r3 = ringR[2], r4 = ringR[3];
  // One turn of a helix in two half circles, the first ending at mid depth and the second back at
  // the centre: from -8 to -16 it passes -12.
  if (lv.helixPending && p.entry == 2) {
    const double zMid = (levelZ + lv.prevLevelZ) / 2;
    double eu = orient > 0 ? 0 : entryDiameter, ev = orient > 0 ? -entryDiameter : 0;
    double hu = eu / 2, hv = ev / 2;
    Pt(lv, eu, ev, &x, &y);
    Pt(lv, hu, hv, &cx, &cy);
    if (st.Arc(P, Q, p.fz, x, y, cx, cy, static_cast<int32_t>(p.dir), entryAxis, zMid))
      return st.End();
    Pt(lv, 0, 0, &x, &y);
    if (st.Arc(P, Q, p.fz, x, y, cx, cy, static_cast<int32_t>(p.dir), entryAxis, levelZ))
      return st.End();
    cu = cv = 0;
    lv.helixPending = false;
  }
  // Finishing approaches the wall on a tangential half circle instead of driving straight at it.
  // The last level with floor stock is left out because it is cut from the centre outwards.
  const bool leadIn = !rough && (firstRing || (p.xe == 0 && p.ze == 0)) &&
                      !(levelZ == p.zf && p.ze != 0);
  if (leadIn) {
    // Begins one arc diameter inside the middle of the long side: a = 35 and diameter 5 run from
    // 30 to 35 around 32.5.
    const double lu = orient > 0 ? a - entryDiameter : 0;
    const double lv2 = orient > 0 ? 0 : b - entryDiameter;
    if (st.WaitAxes({P, Q, Z}, 1)) return st.End();
    Pt(lv, lu, lv2, &x, &y);
    // The contour is closed around the rapid approach and opened again for the cut.
    st.EndContour();
    if (st.Rapid2(P, Q, x, y)) return st.End();
    st.BeginContour();
    if (p.entry == 1 && st.Work(Z, p.fz, levelZ)) return st.End();
    const double tu = orient > 0 ? a : 0, tv = orient > 0 ? 0 : b;
    Pt(lv, tu, tv, &x, &y);
    Pt(lv, orient > 0 ? a - entryDiameter / 2 : 0, orient > 0 ? 0 : b - entryDiameter / 2, &cx,
       &cy);
    if (st.Arc(P, Q, p.feedXY, x, y, cx, cy, static_cast<int32_t>(p.dir), entryAxis, levelZ))
      return st.End();
    cu = tu;
    cv = tv;
  } else if (p.rounded && !firstRing) {
    const double prevRingR4 = lv.prevRingR4;
    // Cuts the fourth corner that the previous ring left open, using that ring's radius and
    // offset, and so moves out to the new ring in the same step.
    int32_t rr = orient > 0 ? Corner(lv, kD, o >= k42, a - prevRingR4, cv, a - prevRingR4,
                                     op - r4, a, op - r4, k42, p.k[0], 180)
                            : Corner(lv, kD, o >= p.k[0], cu, b - prevRingR4, -(op - r4),
                                     b - prevRingR4, -(op - r4), b, k24, p.k[0], 90);
    if (rr) return st.End();
  } else if (Line(lv, orient > 0, orient > 0 ? a : b)) {
    return st.End();
  }
  lv.prevRingR4 = r4;
  lv.prevRingOffset = ringOffset;
  firstRing = false;
  if (!p.rounded) {
    // From the side just reached, round four corners; the && chain gives up at the first stopped
    // move.
    const bool ok = orient > 0 ? !Line(lv, false, -b) && !Line(lv, true, -a) &&
                                     !Line(lv, false, b) && !Line(lv, true, a)
                               : !Line(lv, true, a) && !Line(lv, false, -b) &&
                                     !Line(lv, true, -a) && !Line(lv, false, b);
    if (!ok) return st.End();
  } else {
    int32_t rr = 0;
    // Each start point reuses cu or cv, which keeps the straight pieces parallel to the axes. A
    // corner becomes an arc once the offset has reached the k of its wall; before that a straight
    // move to its start replaces it.
    if (orient > 0) {
      rr = Corner(lv, kA, o >= p.k[2], cu, -(b - r1), a - r1, -(b - r1), a - r1, -b, k42,
                  p.k[2], 270);
      if (!rr)
        rr = Corner(lv, kB, o >= k24, -(a - r2), cv, -(a - r2), -(b - r2), -a, -(b - r2), k24,
                    p.k[2], 360);
      if (!rr)
        rr = Corner(lv, kC, o >= p.k[0], cu, b - r3, -(a - r3), b - r3, -(a - r3), b, k24,
                    p.k[0], 90);
      // Inner rings stop before this corner, since the next ring's transition cuts it; the last
      // ring has no successor and must do it itself.
      if (!rr && ringOffset == maxRing)
        rr = Corner(lv, kD, o >= k42, a - r4, cv, a - r4, b - r4, a, b - r4, k42, p.k[0], 180);
    } else {
      rr = Corner(lv, kA, o >= k42, a - r1, cv, a - r1, b - r1, a, b - r1, k42, p.k[0], 180);
      if (!rr)
        rr = Corner(lv, kB, o >= p.k[2], cu, -(b - r2), a - r2, -(b - r2), a - r2, -b, k42,
                    p.k[2], 270);
      if (!rr)
        rr = Corner(lv, kC, o >= k24, -(a - r3), cv, -(a - r3), -(b - r3), -a, -(b - r3), k24,
                    p.k[2], 360);
      if (!rr && ringOffset == maxRing)
        rr = Corner(lv, kD, o >= p.k[0], cu, b - r4, -(a - r4), b - r4, -(a - r4), b, k24,
                    p.k[0], 90);
    }
    if (rr) return st.End();
  }
  if (ringOffset != maxRing) {
    st.EndContour();
    return kNextRing;
  }
  return LeadOut(cut, lv, a, b);
}

// The last ring: the lead-out arc.
int32_t TiltedPocket::LeadOut(PhaseCut& cut, Level& lv, double a, double b) {
  cut.firstRing = true;
  const double levelZ = cut.levelZ, entryDiameter = lv.entryDiameter;
  double x = 0, y = 0, cx = 0, cy = 0;
  // With the helix entry the arc also climbs by the safety distance: level -8 and safety 2 leave
  // at -6.
  const double exitZ = p.entry == 1 ? levelZ : levelZ - p.zdir * p.safety;
  const double d =
      p.stepX > 0 ? entryDiameter : std::fabs(lv.levelMin / 2 - entryDiameter);
  // Closing the ring at the middle of its side lets the half circle leave the wall tangentially
  // towards the inside, from 35 to 30 for d = 5.
  if (lv.orient > 0) {
    if (Line(lv, false, 0)) return st.End();
    Pt(lv, a - d, 0, &x, &y);
    Pt(lv, a - d / 2, 0, &cx, &cy);
  } else {
    if (Line(lv, true, 0)) return st.End();
    Pt(lv, 0, b - d, &x, &y);
    Pt(lv, 0, b - d / 2, &cx, &cy);
  }
  if (st.Arc(P, Q, p.feedXY, x, y, cx, cy, static_cast<int32_t>(p.dir), lv.entryAxis, exitZ))
    return st.End();
  st.EndContour();
  return kLevelDone;
}

}  // namespace

// A new object for each call, so no phase, resume or wireframe flag carries over from one pocket
// to the next.
int32_t Cycle_G150_TiltedPocket(cyc::CycleSteps& st) { return TiltedPocket(st).Run(); }
