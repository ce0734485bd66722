// What the eye-type slot cycles G174 (straight) and G175 (along an arc) share: the roughing
// and finishing phases with their resume, tool change, checks of the selected tool, approach,
// depth levels, descent rule and ring offsets. Each cycle gives its own geometry: where the
// first end's centre lies, the pass along the centre line and the moves of one ring.
#pragma once

#include <cstdint>

#include "cycles/common/CycleSteps.h"

struct EyeSlotGroup {
  int32_t tool = 0, corrector = 0;
  double feed = 0.0, speed = 0.0;
  bool Usable() const { return tool >= 1 && corrector >= 1; }
};


class EyeSlotGeometry {
 public:
  virtual ~EyeSlotGeometry() = default;
  // The centre of the slot's first end.
  virtual void FirstEnd(double* x, double* y) const = 0;
  // One pass along the centre line, to the far end or, standing there, back; with `descend`
  // the tool axis goes down to `level` along it.
  virtual int32_t CentreLine(cyc::CycleSteps& st, double feed, bool descend, double level) = 0;
  // One ring of offset o from the first end's centre back to it; the entry arc at `entryFeed`,
  // down to `level` along it when `entryDescends`.
  virtual int32_t Ring(cyc::CycleSteps& st, double o, double feed, double entryFeed,
                       bool entryDescends, double level) = 0;
};

// The slot's outline at one level on the graphic channel: records of the cycle's own after the
// current one (a pen move to the start, then lines and arcs), the current record restored at
// the end.
class EyeSlotOutline {
 public:
  using Point = cyc::CycleChannel::PlanePoint;
  EyeSlotOutline(cyc::CycleSteps& st, double level);
  void Start(Point p);
  void Line(Point p);
  // `kind` 2 counter-clockwise, 3 clockwise about `centre`.
  void Arc(Point p, Point centre, int32_t kind);
  void End();
  // The sense the channel's mirror gives arcs at (x, y): 1 as programmed, -1 reversed.
  static int32_t MirrorSense(cyc::CycleSteps& st, double x, double y);

 private:
  void Add(Point p, bool arc);

  cyc::CycleSteps& m_St;
  PathRecord m_Saved;
  PathRecord m_R;
  double m_Level;
};

struct EyeSlotJob {
  EyeSlotGroup groups[2];  // roughing, finishing
  double width = 0.0, zs = 0.0, zi = 0.0, zf = 0.0, step = 0.0, ringStep = 0.0;
  double wallAllowance = 0.0, floorAllowance = 0.0, descentFeed = 0.0;
  int32_t entryDigit = 1, spindleDigit = 3, coolantDigit = 3;
  // The words named when the selected tool does not fit: wider than the slot, ring step.
  int32_t widthWord = 0, ringStepWord = 0;
  // G175 tests the width before the ring step, G174 after.
  bool widthFirst = false;
  // G175's finishing without floor allowance starts one depth step above the floor.
  bool finishFromOneStepAbove = false;
};

// The words that follow each slot's geometry, from Zs at word k: Zs Zi Zf dZ Fz, the roughing
// group (T D F S), dX, the finishing group, Xe Ze; the option digits; the slot's width. Checks
// dZ above 0, dX, Xe and Ze not below 0, then the groups (when neither is usable the faults
// that apply are recorded in turn, the last one staying): 0, or the cycle's result.
int32_t ReadEyeSlotJob(cyc::CycleSteps& st, int32_t k, double width, EyeSlotJob* job);

// The phases, after the checks and the outline; the cycle's result.
int32_t RunEyeSlot(cyc::CycleSteps& st, const EyeSlotJob& job, EyeSlotGeometry& geometry);
