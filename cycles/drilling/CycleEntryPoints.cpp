// Drilling and canned cycles: the entry points of the channel's cycle table. Each cycle's own
// file replaces its line here; until then the cycle answers "function not available" (4).
#include "cycles/drilling/DrillingCycles.h"

#include <new>

#include "cycles/drilling/CannedCycleManager.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "iso/CycleTable.h"
#include "iso/IsoChannel.h"

// G282 and G292 name no cycle: -1, a G number without a cycle behind it.
int32_t Cycle_G282_Unsupported(cyc::CycleSteps&) { return -1; }
int32_t Cycle_G292_Unsupported(cyc::CycleSteps&) { return -1; }

void InstallDrillingCycles() {
  SetCycleRun(181, [](IsoChannel& c) {
    cyc::CycleSteps st(c, cyc::InstalledCycleMachine());
    return Cycle_G181_CenteringDrilling(st, 0);
  });
  SetCycleRun(182, cyc::RunOn<Cycle_G182_Threading>);
  SetCycleRun(183, [](IsoChannel& c) {
    cyc::CycleSteps st(c, cyc::InstalledCycleMachine());
    return Cycle_G183_DeepDrilling(st, 0);
  });
  SetCycleRun(184, [](IsoChannel& c) {
    cyc::CycleSteps st(c, cyc::InstalledCycleMachine());
    return Cycle_G184_Tapping(st, 0);
  });
  SetCycleRun(185, [](IsoChannel& c) {
    cyc::CycleSteps st(c, cyc::InstalledCycleMachine());
    return Cycle_G185_Reaming(st, 0);
  });
  SetCycleRun(186, [](IsoChannel& c) {
    cyc::CycleSteps st(c, cyc::InstalledCycleMachine());
    return Cycle_G186_Boring(st, 0, 0.0);
  });
  SetCycleRun(187, cyc::RunOn<Cycle_G187_SpiralRectangularPocket>);
  SetCycleRun(188, cyc::RunOn<Cycle_G188_SpiralCircularPocket>);
  SetCycleRun(191, cyc::RunOn<Cycle_G191_CenteringDrilling>);
  SetCycleRun(193, cyc::RunOn<Cycle_G193_DeepDrilling>);
  SetCycleRun(194, cyc::RunOn<Cycle_G194_Tapping>);
  SetCycleRun(195, cyc::RunOn<Cycle_G195_Reaming>);
  SetCycleRun(196, cyc::RunOn<Cycle_G196_Boring>);
  SetCycleRun(281, cyc::RunOn<Cycle_G281_DrillingFront>);
  SetCycleRun(282, cyc::RunOn<Cycle_G282_Unsupported>);
  SetCycleRun(283, cyc::RunOn<Cycle_G283_DeepDrillingFront>);
  SetCycleRun(284, cyc::RunOn<Cycle_G284_TappingFront>);
  SetCycleRun(285, cyc::RunOn<Cycle_G285_ReamingFront>);
  SetCycleRun(286, cyc::RunOn<Cycle_G286_BoringFront>);
  SetCycleRun(289, cyc::RunOn<Cycle_G289_LevellingFront>);
  SetCycleRun(291, cyc::RunOn<Cycle_G291_DrillingLateral>);
  SetCycleRun(292, cyc::RunOn<Cycle_G292_Unsupported>);
  SetCycleRun(293, cyc::RunOn<Cycle_G293_DeepDrillingLateral>);
  SetCycleRun(294, cyc::RunOn<Cycle_G294_TappingLateral>);
  SetCycleRun(295, cyc::RunOn<Cycle_G295_ReamingLateral>);
  SetCycleRun(296, cyc::RunOn<Cycle_G296_BoringLateral>);
  SetCycleRun(299, cyc::RunOn<Cycle_G299_LevellingLateral>);
  SetCannedCyclesFactory([](int32_t kind, IsoChannel* channel) -> CannedCycles* {
    return new (std::nothrow) CannedCycleManager(kind, channel, cyc::InstalledCycleMachine());
  });
}
