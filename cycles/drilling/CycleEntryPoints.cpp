// Drilling and canned cycles: the entry points of the channel's cycle table. Each cycle's own
// file replaces its line here; until then the cycle answers "function not available" (4).
#include "cycles/drilling/DrillingCycles.h"

#include <new>

#include "cycles/drilling/CannedCycleManager.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "iso/CycleTable.h"
#include "iso/IsoChannel.h"

namespace {

// G282 and G292 name no cycle: -1, a G number without a cycle behind it.
int32_t Cycle_G282_G292_Unsupported(cyc::CycleSteps&) { return -1; }

// A modal cycle of G181 to G185 called by its own G number, not as a short form.
template <int32_t (*F)(cyc::CycleSteps&, int32_t)>
int32_t RunModal(IsoChannel& c) {
  cyc::CycleSteps st(c, cyc::InstalledCycleMachine());
  return F(st, 0);
}

// A face cycle G28x or its side twin G29x: one function, told the G number and the side.
template <auto F, int32_t G>
int32_t RunFaceOrSide(IsoChannel& c) {
  cyc::CycleSteps st(c, cyc::InstalledCycleMachine());
  return F(st, G, G >= 290);
}

}  // namespace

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
  SetCycleRun(281, RunFaceOrSide<Cycle_G281_G291_Drilling, 281>);
  SetCycleRun(291, RunFaceOrSide<Cycle_G281_G291_Drilling, 291>);
  SetCycleRun(282, cyc::RunOn<Cycle_G282_G292_Unsupported>);
  SetCycleRun(292, cyc::RunOn<Cycle_G282_G292_Unsupported>);
  SetCycleRun(283, RunFaceOrSide<Cycle_G283_G293_DeepDrilling, 283>);
  SetCycleRun(293, RunFaceOrSide<Cycle_G283_G293_DeepDrilling, 293>);
  SetCycleRun(284, RunFaceOrSide<Cycle_G284_G294_Tapping, 284>);
  SetCycleRun(294, RunFaceOrSide<Cycle_G284_G294_Tapping, 294>);
  SetCycleRun(285, RunFaceOrSide<Cycle_G285_G295_Reaming, 285>);
  SetCycleRun(295, RunFaceOrSide<Cycle_G285_G295_Reaming, 295>);
  SetCycleRun(286, RunFaceOrSide<Cycle_G286_G296_Boring, 286>);
  SetCycleRun(296, RunFaceOrSide<Cycle_G286_G296_Boring, 296>);
  SetCycleRun(289, RunFaceOrSide<Cycle_G289_G299_Levelling, 289>);
  SetCycleRun(299, RunFaceOrSide<Cycle_G289_G299_Levelling, 299>);
  SetCannedCyclesFactory([](int32_t kind, IsoChannel* channel) -> CannedCycles* {
    return new (std::nothrow) CannedCycleManager(kind, channel, cyc::InstalledCycleMachine());
  });
}
