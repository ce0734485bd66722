// Drilling and canned cycles: the entry points of the channel's cycle table. Each cycle's own
// file replaces its line here; until then the cycle answers "function not available" (4).
#include "cycles/drilling/DrillingCycles.h"

#include <new>

#include "cycles/drilling/CannedCycleManager.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "iso/CycleTable.h"
#include "cycles/common/CycleChannel.h"

namespace {

// A modal cycle of G181 to G185 called by its own G number, not as a short form.
template <int32_t (*F)(cyc::CycleSteps&, int32_t)>
int32_t RunModal(IsoChannel& c) {
  cyc::CycleSteps st(c, cyc::InstalledCycleMachine());
  return F(st, 0);
}

}  // namespace

// The face cycles G28x and their side twins G29x, each one function told its G number and side.
int32_t Cycle_G281_DrillingFront(cyc::CycleSteps& st) {
  return Cycle_G281_G291_Drilling(st, 281, false);
}
int32_t Cycle_G283_DeepDrillingFront(cyc::CycleSteps& st) {
  return Cycle_G283_G293_DeepDrilling(st, 283, false);
}
int32_t Cycle_G284_TappingFront(cyc::CycleSteps& st) {
  return Cycle_G284_G294_Tapping(st, 284, false);
}
int32_t Cycle_G285_ReamingFront(cyc::CycleSteps& st) {
  return Cycle_G285_G295_Reaming(st, 285, false);
}
int32_t Cycle_G286_BoringFront(cyc::CycleSteps& st) {
  return Cycle_G286_G296_Boring(st, 286, false);
}
int32_t Cycle_G289_LevellingFront(cyc::CycleSteps& st) {
  return Cycle_G289_G299_Levelling(st, 289, false);
}
int32_t Cycle_G291_DrillingLateral(cyc::CycleSteps& st) {
  return Cycle_G281_G291_Drilling(st, 291, true);
}
int32_t Cycle_G293_DeepDrillingLateral(cyc::CycleSteps& st) {
  return Cycle_G283_G293_DeepDrilling(st, 293, true);
}
int32_t Cycle_G294_TappingLateral(cyc::CycleSteps& st) {
  return Cycle_G284_G294_Tapping(st, 294, true);
}
int32_t Cycle_G295_ReamingLateral(cyc::CycleSteps& st) {
  return Cycle_G285_G295_Reaming(st, 295, true);
}
int32_t Cycle_G296_BoringLateral(cyc::CycleSteps& st) {
  return Cycle_G286_G296_Boring(st, 296, true);
}
int32_t Cycle_G299_LevellingLateral(cyc::CycleSteps& st) {
  return Cycle_G289_G299_Levelling(st, 299, true);
}
// G282 and G292 name no cycle: -1, a G number without a cycle behind it.
int32_t Cycle_G282_Unsupported(cyc::CycleSteps&) { return -1; }
int32_t Cycle_G292_Unsupported(cyc::CycleSteps&) { return -1; }

void InstallDrillingCycles() {
  SetCycleRun(181, RunModal<Cycle_G181_CenteringDrilling>);
  SetCycleRun(182, cyc::RunOn<Cycle_G182_Threading>);
  SetCycleRun(183, RunModal<Cycle_G183_DeepDrilling>);
  SetCycleRun(184, RunModal<Cycle_G184_Tapping>);
  SetCycleRun(185, RunModal<Cycle_G185_Reaming>);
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
  SetCycleRun(291, cyc::RunOn<Cycle_G291_DrillingLateral>);
  SetCycleRun(282, cyc::RunOn<Cycle_G282_Unsupported>);
  SetCycleRun(292, cyc::RunOn<Cycle_G292_Unsupported>);
  SetCycleRun(283, cyc::RunOn<Cycle_G283_DeepDrillingFront>);
  SetCycleRun(293, cyc::RunOn<Cycle_G293_DeepDrillingLateral>);
  SetCycleRun(284, cyc::RunOn<Cycle_G284_TappingFront>);
  SetCycleRun(294, cyc::RunOn<Cycle_G294_TappingLateral>);
  SetCycleRun(285, cyc::RunOn<Cycle_G285_ReamingFront>);
  SetCycleRun(295, cyc::RunOn<Cycle_G295_ReamingLateral>);
  SetCycleRun(286, cyc::RunOn<Cycle_G286_BoringFront>);
  SetCycleRun(296, cyc::RunOn<Cycle_G296_BoringLateral>);
  SetCycleRun(289, cyc::RunOn<Cycle_G289_LevellingFront>);
  SetCycleRun(299, cyc::RunOn<Cycle_G299_LevellingLateral>);
  SetCannedCyclesFactory([](int32_t kind, IsoChannel* channel) -> CannedCycles* {
    return new (std::nothrow) CannedCycleManager(kind, channel, cyc::InstalledCycleMachine());
  });
}
