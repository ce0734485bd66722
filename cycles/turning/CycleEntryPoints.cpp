// Turning and grinding cycles: the entry points of the channel's cycle table. Each cycle's own
// file replaces its line here; until then the cycle answers "function not available" (4).
#include "cycles/turning/TurningCycles.h"

#include "iso/CycleTable.h"
#include "iso/IsoChannel.h"

// The trapezoidal swell machines nothing: the run ends without an error code of its own.
int32_t IsoChannel::Cycle_G278_TrapezoidalSwell() { return -1; }

void InstallTurningCycles() {
  SetCycleRun(260, [](IsoChannel& c) { return c.Cycle_G260_CylindricalTurning(); });
  SetCycleRun(261, [](IsoChannel& c) { return c.Cycle_G261_Facing(); });
  SetCycleRun(262, [](IsoChannel& c) { return c.Cycle_G262_TaperCylinder(); });
  SetCycleRun(264, [](IsoChannel& c) { return c.Cycle_G264_RoundingCylindrical(); });
  SetCycleRun(266, [](IsoChannel& c) { return c.Cycle_G266_GroovingRace(); });
  SetCycleRun(267, [](IsoChannel& c) { return c.Cycle_G267_Threading(); });
  SetCycleRun(268, [](IsoChannel& c) { return c.Cycle_G268_DrillingWithDischarge(); });
  SetCycleRun(269, [](IsoChannel& c) { return c.Cycle_G269_Tapping(); });
  SetCycleRun(272, [](IsoChannel& c) { return c.Cycle_G272_GrindingTurningContour(); });
  SetCycleRun(277, [](IsoChannel& c) { return c.Cycle_G277_ArcSwell(); });
  SetCycleRun(278, [](IsoChannel& c) { return c.Cycle_G278_TrapezoidalSwell(); });
}
