// G102: drills a lattice of equal holes over a disc, leaving out the hub, the spokes and the
// rim slots, and changes to the next tool number every given number of holes. G101, the plain
// disc without slots, spokes and shift, is reached by no G number: DiscDrillingCycle runs it.
#include <cmath>

#include "cycles/common/CycleSteps.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/milling/MillingCycles.h"
#include "cycles/common/CycleChannel.h"

namespace {

// The disc's shape in offsets from its centre.
struct DiscShape {
  double de = 0.0;     // disc diameter
  // For the hexagonal hub this is the distance between the two flats that face along x; for the
  // round one it is the diameter. Drilled halves it in both cases.
  double di = 0.0;     // hub size
  bool hexHub = true;  // else a round hub
  // A width of 0 switches the spoke or the slot off. Both lie about the positive y axis, and the
  // two flags below add copies turned by 120 degrees to either side.
  double slotWidth = 0.0, slotHeight = 0.0, spokeWidth = 0.0;
  bool threeSpokes = false, threeSlots = false;
};

// A point turned by an angle in degrees.
void Turn(double x, double y, double degrees, double* tx, double* ty) {
  const double a = degrees * 3.1415927410125732 / 180.0;
  *tx = x * std::cos(a) - y * std::sin(a);
  *ty = x * std::sin(a) + y * std::cos(a);
}

// The band runs from the centre along positive y. The comparison is strict, so a point exactly
// half a width from the axis is still drilled.
bool InBand(const DiscShape& d, double x, double y) {
  return y >= 0.0 && std::fabs(x) < d.spokeWidth / 2.0;
}

bool InSlot(const DiscShape& d, double x, double y) {
  return y >= 0.0 && y > d.de / 2.0 - d.slotHeight && std::fabs(x) < d.slotWidth / 2.0;
}

// Judges the hole's centre point only, in offsets from the disc's centre; the drill's radius plays
// no part. A point exactly on the rim is kept.
bool Drilled(const DiscShape& d, double x, double y) {
  const double r = d.de / 2.0, h = d.di / 2.0;
  if (x * x + y * y > r * r) return false;
  if (d.hexHub) {
    // The hexagon has its corners on the y axis and slanted sides falling by 0.577 per unit of x.
    // With di = 20, h is 10, the corner lies at about 11.55 and the slanted side meets the flat x
    // = 10 at about 5.78.
    const double top = h / 0.866;
    if (std::fabs(x) < h && std::fabs(y) < top && std::fabs(y) < top - 0.577 * std::fabs(x))
      return false;
  } else if (x * x + y * y < h * h) {
    return false;
  }
  if (y >= 0.0) {
    if (d.spokeWidth != 0.0 && InBand(d, x, y)) return false;
    if (d.slotWidth != 0.0 && InSlot(d, x, y)) return false;
  } else {
    // The lower spokes and slots point to 210 and 330 degrees. Turning the point by -120 or +120
    // degrees brings them onto the positive y axis, so the same two tests serve for all three
    // directions.
    for (double turn : {120.0, -120.0}) {
      double tx, ty;
      Turn(x, y, turn, &tx, &ty);
      if (d.threeSpokes && InBand(d, tx, ty)) return false;
      if (d.threeSlots && InSlot(d, tx, ty)) return false;
    }
  }
  return true;
}

// The words and options of one disc drilling, read from G102's or G101's block.
struct DiscJob {
  DiscShape shape;
  double xc = 0.0, yc = 0.0, dy = 0.0;
  int32_t holesPerTool = 1;
  double zs = 0.0, zi = 0.0, zf = 0.0, dz = 0.0, zu = 0.0, sm = 0.0, dwell = 0.0;
  double factor = 1.0, minStep = 0.0;
  int32_t tool = 0, corrector = 0;
  double feed = 0.0, entryFeed = 0.0, entryDepth = 0.0;
  int32_t speed = 0;
  // ReadLattice turns the staggered digit into 1 or 0, while resume, order and shifted keep the
  // block's digits 1 or 2.
  int32_t spindleDigit = 3, coolantDigit = 3, resume = 1, order = 1, staggered = 1, shifted = 1;
  int32_t profile = 1;
  bool spokes = false;
};

// The walk over the lattice and the drilling of every hole it keeps.
int32_t Drill(cyc::CycleChannel& ch, cyc::CycleSteps& st, DiscJob& j) {
  const int32_t P = st.PlaneAxis1(), Q = st.PlaneAxis2(), Z = st.ToolAxis();
  const double dir = j.zf < j.zi ? -1.0 : 1.0;
  // When resuming, the axis positions name the hole to restart from. They must be read here,
  // before the first positioning move changes them.
  bool searching = j.resume == 2;
  const double atX = searching ? ch.GetAxisPosition(P) : 0.0;
  const double atY = searching ? ch.GetAxisPosition(Q) : 0.0;
  // Staggered columns stand 0.866 of the pitch apart and are offset by half a pitch, which makes
  // all neighbouring holes dy apart: for dy = 10, 8.66 across and 5 along give 10.
  const double p = j.staggered ? 0.866 * j.dy : j.dy;
  st.AddIncremental(&j.xc, &j.yc);
  st.MarkPathStart(true);
  if (st.ChangeTool(j.tool, 0)) return st.End();
  st.SelectCorrector(j.corrector);
  if (st.Coolant(j.coolantDigit)) return st.End();
  if (st.SpindleSpeed(j.speed)) return st.End();
  if (st.Spindle(j.spindleDigit)) return st.End();

  const double half = j.shape.de / 2.0;
  // A shifted lattice has no column through the centre, so it can't use the walk that starts there
  // and is run column by column from the negative x side.
  const int32_t order = j.shifted == 2 ? 1 : j.order;
  double x = 0.0, y = 0.0;
  int32_t xdir = 1, ydir = 1;
  if (order == 1) {
    if (j.shifted == 2) {
      x = p / 2.0;
      y = j.staggered ? 0.0 : j.dy / 2.0;
    }
    while (x - p >= -half) x -= p;
    while (y - j.dy >= -half) y -= j.dy;
  } else {
    // Order 2 starts at the centre. With spokes it takes the lower half of the central column
    // first and leaves the upper half to the very end.
    ydir = j.spokes ? -1 : 1;
  }
  // The approach height lies before the surface, against the drilling direction: with zi = 0, zf =
  // -20 and a safety distance of 2 it is +2.
  const double za = j.zi - dir * st.SafetyDistance();
  if (st.Rapid(Z, za)) return st.End();

  // The hole's depth profile: the first step to Zi in one move, then the stepped parts.
  const double rapid = ch.GetRapidFeed();
  auto steps = [&](double from, double to, double feed, double endDwell, int32_t retract,
                   double stepDwell) {
    return ch.MoveAxisSteps(Z, from, to, feed, j.dz, j.zu, j.sm, j.factor, j.minStep, endDwell,
                            retract, za, rapid, stepDwell) == 1;
  };
  auto drillHole = [&]() -> bool {
    if (ch.MoveAxisSteps(Z, za, j.zi, j.feed, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0, za, rapid, 0.0) !=
        1)
      return false;
    // With zi = 0, zf = -20 and an entry depth of 3, entry is -3 and exit is -17. Profile 2 uses
    // the entry feed down to -3, profile 3 from -17 on, profile 4 in both stretches. Only the last
    // stretch passes the dwell and the retract flag.
    const double entry = j.zi + dir * j.entryDepth, exit = j.zf - dir * j.entryDepth;
    switch (j.profile) {
      case 2:
        return steps(j.zi, entry, j.entryFeed, 0.0, 0, 0.0) &&
               steps(entry, j.zf, j.feed, j.dwell, 1, j.dwell);
      case 3:
        return steps(j.zi, exit, j.feed, 0.0, 0, 0.0) &&
               steps(exit, j.zf, j.entryFeed, j.dwell, 1, j.dwell);
      case 4:
        return steps(j.zi, entry, j.entryFeed, 0.0, 0, 0.0) &&
               steps(entry, exit, j.feed, 0.0, 0, 0.0) &&
               steps(exit, j.zf, j.entryFeed, j.dwell, 1, j.dwell);
      default:
        return steps(j.zi, j.zf, j.feed, j.dwell, 1, j.dwell);
    }
  };

  double ymin = 0.0;
  int32_t count = 0;
  // The column where the shifted staggered lattice turns by a whole pitch.
  auto special = [&](double cx) { return j.staggered && j.shifted == 2 && cx > -j.dy && cx < 0.0; };
  // Leaving a column normally shifts y by half a pitch when staggered. The exception is the
  // shifted column at x = -p/2: a whole pitch there gives it and the column at +p/2 the same
  // heights, so the pattern mirrors about the centre.
  const double rise = j.staggered ? j.dy / 2.0 : j.dy;
  for (;;) {
    if (Drilled(j.shape, x, y)) {
      // Noted before the resume test, so that holes skipped in the search still count and the walk
      // takes the same path as in a full run.
      if (x == 0.0 && y < ymin) ymin = y;
      bool skip = false;
      if (searching) {
        // The first kept hole within half a pitch of the old position on both axes ends the search
        // and is drilled again itself. If none matches, the walk finishes without drilling.
        skip = !(std::fabs((atX - j.xc) - x) <= j.dy / 2.0 &&
                 std::fabs((atY - j.yc) - y) <= j.dy / 2.0);
        if (!skip) searching = false;
      }
      if (!skip) {
        if (st.Rapid2(P, Q, j.xc + x, j.yc + y)) return st.End();
        // Skipped holes are not counted, so a resumed run starts with a full share of holes for
        // its tool.
        ++count;
        st.AddDrillingMark(j.xc + x, j.yc + y, j.zf, j.feed);
        if (!drillHole()) return st.End();
        if (count >= j.holesPerTool) {
          count = 0;
          // The next tool number; it drills with its own corrector.
          if (st.Rapid(Z, j.zs)) return st.End();
          // Both states are read before the stops below so that they can be put back after the
          // change; a recorded 0 means that there is nothing to restart.
          const int32_t coolant = ch.GetRecordedCoolant();
          const int32_t spindle = ch.GetRecordedSpindleDirection();
          if (ch.CoolantOff()) return st.Abort();
          if (ch.SpindleStop()) return st.Abort();
          int32_t next = ch.GetActiveTool() + 1;
          // Past the highest tool number the count wraps to 1.
          if (next > ch.GetMaxToolNumber()) next = 1;
          ch.SelectTool(next, 0);
          if (st.Hold()) return st.End();
          ch.SelectCorrector(next);
          if (coolant != 0 && ch.CoolantOn(coolant)) return st.Abort();
          if (spindle != 0 && ch.SpindleStart(spindle)) return st.Abort();
          if (st.Rapid(Z, za)) return st.End();
        }
      }
    }
    // The next lattice point.
    if (ydir < 0) {
      y -= j.dy;
      if (y < -half) {
        ydir = 1;
        // y has already overshot the rim and is brought back by the shift. On a radius of 50 with
        // dy = 10, a square lattice goes from -60 to -50, a staggered one from -60 to -55; Drilled
        // rejects a point still outside.
        y += special(x) ? j.dy : rise;
        x += xdir * p;
      }
    } else {
      y += j.dy;
      if (y > half) {
        // The upper half of the central column is the last part of the spoked walk. The exact
        // comparison holds because x was set to 0.0, not reached by adding steps.
        if (j.spokes && order == 2 && x == 0.0) break;
        ydir = -1;
        y -= special(x) ? j.dy : rise;
        x += xdir * p;
      }
    }
    if (xdir > 0 && x > half) {
      if (order == 1) break;
      if (j.spokes) {
        // The left side begins next to the lowest hole drilled in the central column: with ymin =
        // -40, dy = 10 and staggering, at x = -8.66, y = -45, going upwards.
        xdir = -1, ydir = 1, x = -p, y = ymin - rise;
      } else {
        // Without spokes the second sweep restarts at the centre and goes down, since the first
        // one went up. The centre itself lies in the hub, so it isn't drilled twice.
        xdir = -1, ydir = -1, x = 0.0, y = 0.0;
      }
    } else if (xdir < 0 && x < -half) {
      if (!j.spokes) break;
      xdir = 1, ydir = 1, x = 0.0, y = 0.0;
    }
  }
  if (st.Rapid(Z, j.zs)) return st.End();
  return st.End();
}

// The words both blocks share after the disc's shape, checked in their order: the spacing and
// holes per tool at words k and k + 1, the heights at k + 2 to k + 4, the depths, dwell, tool,
// feeds and speed at k + 5 to k + 16; the hub digit and the lattice's options.
int32_t ReadLattice(cyc::CycleSteps& st, int32_t k, DiscJob& j) {
  j.dy = st.Value(k);
  j.holesPerTool = st.IntValue(k + 1);
  j.zs = st.Value(k + 2), j.zi = st.Value(k + 3), j.zf = st.Value(k + 4);
  j.dz = st.Value(k + 5), j.zu = st.Value(k + 6), j.sm = st.Value(k + 7);
  j.dwell = st.Value(k + 8), j.factor = st.Value(k + 9), j.minStep = st.Value(k + 10);
  j.tool = st.IntValue(k + 11), j.corrector = st.IntValue(k + 12);
  j.entryDepth = st.Value(k + 16);
  // Failures name the word's own number, so k shifts them with the block: the tool at k + 11 is
  // word 19 for G102 and word 16 for G101.
  if (j.dy <= 0.0) return st.Fail(k, 4);
  if (j.holesPerTool < 1) return st.Fail(k + 1, 4);
  if (j.dz < 0.0) return st.Fail(k + 5, 4);
  if (j.zu < 0.0) return st.Fail(k + 6, 4);
  if (j.sm < 0.0) return st.Fail(k + 7, 4);
  if (j.dwell < 0.0) return st.Fail(k + 8, 4);
  if (j.factor < 0.0 || j.factor > 1.0) return st.Fail(k + 9, 4);
  // A factor of 0 counts as 1. This must precede the next check, which demands a positive minimum
  // step only for factors below 1.
  if (j.factor == 0.0) j.factor = 1.0;
  if (j.factor < 1.0 && j.minStep <= 0.0) return st.Fail(k + 10, 4);
  if (j.tool < 0) return st.Fail(k + 11, 4);
  if (j.corrector < 0) return st.Fail(k + 12, 4);
  if (j.entryDepth < 0.0) return st.Fail(k + 16, 4);
  j.shape.hexHub = st.Digit(6) == 1;
  j.xc = st.Value(1), j.yc = st.Value(2);
  j.tool = st.ToolOrActive(j.tool);
  // The tool must be settled first, because the corrector's default is derived from it.
  j.corrector = cyc::CycleSteps::CorrectorOr(j.corrector, j.tool);
  j.feed = st.FeedOr(st.Value(k + 13));
  j.speed = st.SpeedOr(st.Value(k + 14));
  j.entryFeed = st.FeedOr(st.Value(k + 15));
  j.spindleDigit = st.Digit(2), j.coolantDigit = st.Digit(3), j.resume = st.Digit(4);
  j.order = st.Digit(5), j.staggered = st.Digit(7) == 1 ? 1 : 0;
  return 0;
}

}  // namespace

int32_t Cycle_G102_ShapedDiscDrilling(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  if (int32_t r = st.CheckWords({25}, "********V******K**TDFSF*")) return r;
  if (int32_t r = st.CheckDigit(1, {1})) return r;
  for (int32_t k : {2, 3})
    if (int32_t r = st.CheckDigit(k, {1, 2, 3})) return r;
  for (int32_t k : {4, 5, 6, 7, 8})
    if (int32_t r = st.CheckDigit(k, {1, 2})) return r;
  for (int32_t k : {9, 10})
    if (int32_t r = st.CheckDigit(k, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(11, {1, 2, 3, 4})) return r;
  if (int32_t r = st.CheckAxes()) return r;
  DiscJob j;
  // Digit 1 asks for three, 2 for one and 3 for none; with 3 the matching sizes are not checked
  // and are zeroed below.
  const int32_t spokes = st.Digit(9), slots = st.Digit(10);
  j.shape.de = st.Value(3);
  j.shape.di = st.Value(4);
  j.shape.slotWidth = st.Value(5);
  j.shape.slotHeight = st.Value(6);
  j.shape.spokeWidth = st.Value(7);
  if (j.shape.de <= 0.0) return st.Fail(3, 4);
  if (j.shape.di <= 0.0) return st.Fail(4, 4);
  if (slots != 3 && j.shape.slotWidth <= 0.0) return st.Fail(5, 4);
  if (slots != 3 && j.shape.slotHeight <= 0.0) return st.Fail(6, 4);
  if (spokes != 3 && j.shape.spokeWidth <= 0.0) return st.Fail(7, 4);
  if (int32_t r = ReadLattice(st, 8, j)) return r;
  if (spokes == 3) j.shape.spokeWidth = 0.0;
  if (slots == 3) j.shape.slotWidth = j.shape.slotHeight = 0.0;
  j.shape.threeSpokes = spokes == 1;
  j.shape.threeSlots = slots == 1;
  j.spokes = spokes != 3;
  j.shifted = st.Digit(8);
  j.profile = st.Digit(11);
  return Drill(ch, st, j);
}

int32_t DiscDrillingCycle(IsoChannel& ch) {
  cyc::CycleSteps st(ch, cyc::InstalledCycleMachine());
  if (int32_t r = st.CheckWords({22}, "*****V******K**TDFSF*")) return r;
  if (int32_t r = st.CheckDigit(1, {1})) return r;
  for (int32_t k : {2, 3})
    if (int32_t r = st.CheckDigit(k, {1, 2, 3})) return r;
  for (int32_t k : {4, 5, 6, 7})
    if (int32_t r = st.CheckDigit(k, {1, 2})) return r;
  if (int32_t r = st.CheckDigit(8, {1, 2, 3, 4})) return r;
  if (int32_t r = st.CheckAxes()) return r;
  DiscJob j;
  j.shape.de = st.Value(3);
  j.shape.di = st.Value(4);
  if (j.shape.de <= 0.0) return st.Fail(3, 4);
  if (j.shape.di <= 0.0) return st.Fail(4, 4);
  if (int32_t r = ReadLattice(st, 5, j)) return r;
  // Digit 8 is the depth profile here but the lattice shift in G102, which is why each caller sets
  // these two fields itself and ReadLattice leaves them alone.
  j.shifted = 1;
  j.profile = st.Digit(8);
  return Drill(st.Channel(), st, j);
}
