// The special-move blocks of a channel motion object: four couplings, the turning thread, the
// thread-milling helix, the levelling move and the timed two-axis move. The starts fill them, the
// tick evaluates them, the emergency hold switches them off.
#pragma once

#include <cstdint>

#include "motion/Levelling.h"
#include "motion/ThreadMilling.h"
#include "motion/TurningThread.h"

// A slave axis follows a master source through a ratio.
struct CouplingSlot {
  uint32_t Active = 0;
  uint32_t SlaveAxis = 0;
  int32_t MasterSource = 0;  // -n: feedback n-1; 1-4: handwheel counter; else 0.0
  double SlaveBase = 0.0;    // slave position at the start, moved when a limit holds the slave
  double MasterAtStart = 0.0, Master = 0.0, PrevMaster = 0.0;
  double Numerator = 1.0, Denominator = 1.0;
};

// Two axes follow the spindle (motion/TurningThread.h). The thread master is the spindle's
// measured machine position plus the master start value, the thread value and the master offset;
// the master offset and the infeed offset keep their values from one thread to the next.
struct TurningThreadBlock : TurningThread {
  double MasterStart = 0.0, ThreadValue = 0.0, MasterOffset = 0.0;
};

struct ThreadMillingBlock : ThreadMillingLaw {
  uint32_t Active = 0;
  uint32_t FirstAxis = 0, SecondAxis = 0, AxialAxis = 0;
};

struct LevellingBlock : LevellingLaw {
  uint32_t Active = 0;
  uint32_t LevelledAxis = 0, RotaryAxis = 0;
};

// The following axis advances by f1 / (f2 * u) per unit of the leading axis, u running
// linearly from q0 to q1 over the travel.
struct TimedTwoAxisBlock {
  uint32_t Active = 0;
  uint32_t LeadingAxis = 0, FollowingAxis = 0;
  double LeadingStart = 0.0, LeadingEnd = 0.0;
  double FollowingStart = 0.0;
  double Q0 = 0.0, Q1 = 0.0, F1 = 0.0, F2 = 0.0;
  double Slope = 0.0;
  double LogQ0 = 0.0;
};
