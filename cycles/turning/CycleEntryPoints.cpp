// Turning and grinding cycles: the entry points of the channel's cycle table. Each cycle's own
// file replaces its line here; until then the cycle answers "function not available" (4).
#include "cycles/turning/TurningCycles.h"

#include "cycles/common/CycleSteps.h"
#include "cycles/turning/TurningCycleEntries.h"
#include "iso/CycleTable.h"
#include "cycles/common/CycleChannel.h"

// The trapezoidal swell machines nothing: the run ends without an error code of its own.
int32_t Cycle_G278_TrapezoidalSwell(cyc::CycleSteps&) { return -1; }

void InstallTurningCycles() {
  SetCycleRun(260, cyc::RunOn<Cycle_G260_CylindricalTurning>);
  SetCycleRun(261, cyc::RunOn<Cycle_G261_Facing>);
  SetCycleRun(262, cyc::RunOn<Cycle_G262_TaperCylinder>);
  SetCycleRun(264, cyc::RunOn<Cycle_G264_RoundingCylindrical>);
  SetCycleRun(266, cyc::RunOn<Cycle_G266_GroovingRace>);
  SetCycleRun(267, cyc::RunOn<Cycle_G267_Threading>);
  SetCycleRun(268, cyc::RunOn<Cycle_G268_DrillingWithDischarge>);
  SetCycleRun(269, cyc::RunOn<Cycle_G269_Tapping>);
  SetCycleRun(272, cyc::RunOn<Cycle_G272_GrindingTurningContour>);
  SetCycleRun(277, cyc::RunOn<Cycle_G277_ArcSwell>);
  SetCycleRun(278, cyc::RunOn<Cycle_G278_TrapezoidalSwell>);
}
