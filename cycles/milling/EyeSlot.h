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

// Reads the roughing and finishing groups, each from its tool word on (tool, corrector, feed,
// speed). When neither is usable the faults that apply are recorded in turn, the last one
// staying, and the result is 4; else 0.
int32_t ReadEyeSlotGroups(cyc::CycleSteps& st, int32_t roughTool, int32_t finishTool,
                          EyeSlotGroup groups[2]);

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

// The phases, after the checks and the outline; the cycle's result.
int32_t RunEyeSlot(cyc::CycleSteps& st, const EyeSlotJob& job, EyeSlotGeometry& geometry);
