// Drilling and canned cycles: the entry points of the channel's cycle table. Each cycle's own
// file replaces its line here; until then the cycle answers "function not available" (4).
#include "cycles/drilling/DrillingCycles.h"

#include <new>

#include "cycles/drilling/CannedCycleManager.h"
#include "iso/CycleTable.h"
#include "iso/IsoChannel.h"

// G282 and G292 name no cycle: -1, a G number without a cycle behind it.
int32_t IsoChannel::Cycle_G282_Unsupported() { return -1; }
int32_t IsoChannel::Cycle_G292_Unsupported() { return -1; }

void InstallDrillingCycles() {
  SetCycleRun(181, [](IsoChannel& c) { return c.Cycle_G181_CenteringDrilling(0); });
  SetCycleRun(182, [](IsoChannel& c) { return c.Cycle_G182_Threading(); });
  SetCycleRun(183, [](IsoChannel& c) { return c.Cycle_G183_DeepDrilling(0); });
  SetCycleRun(184, [](IsoChannel& c) { return c.Cycle_G184_Tapping(0); });
  SetCycleRun(185, [](IsoChannel& c) { return c.Cycle_G185_Reaming(0); });
  SetCycleRun(186, [](IsoChannel& c) { return c.Cycle_G186_Boring(0, 0.0); });
  SetCycleRun(187, [](IsoChannel& c) { return c.Cycle_G187_SpiralRectangularPocket(); });
  SetCycleRun(188, [](IsoChannel& c) { return c.Cycle_G188_SpiralCircularPocket(); });
  SetCycleRun(191, [](IsoChannel& c) { return c.Cycle_G191_CenteringDrilling(); });
  SetCycleRun(193, [](IsoChannel& c) { return c.Cycle_G193_DeepDrilling(); });
  SetCycleRun(194, [](IsoChannel& c) { return c.Cycle_G194_Tapping(); });
  SetCycleRun(195, [](IsoChannel& c) { return c.Cycle_G195_Reaming(); });
  SetCycleRun(196, [](IsoChannel& c) { return c.Cycle_G196_Boring(); });
  SetCycleRun(281, [](IsoChannel& c) { return c.Cycle_G281_DrillingFront(); });
  SetCycleRun(282, [](IsoChannel& c) { return c.Cycle_G282_Unsupported(); });
  SetCycleRun(283, [](IsoChannel& c) { return c.Cycle_G283_DeepDrillingFront(); });
  SetCycleRun(284, [](IsoChannel& c) { return c.Cycle_G284_TappingFront(); });
  SetCycleRun(285, [](IsoChannel& c) { return c.Cycle_G285_ReamingFront(); });
  SetCycleRun(286, [](IsoChannel& c) { return c.Cycle_G286_BoringFront(); });
  SetCycleRun(289, [](IsoChannel& c) { return c.Cycle_G289_LevellingFront(); });
  SetCycleRun(291, [](IsoChannel& c) { return c.Cycle_G291_DrillingLateral(); });
  SetCycleRun(292, [](IsoChannel& c) { return c.Cycle_G292_Unsupported(); });
  SetCycleRun(293, [](IsoChannel& c) { return c.Cycle_G293_DeepDrillingLateral(); });
  SetCycleRun(294, [](IsoChannel& c) { return c.Cycle_G294_TappingLateral(); });
  SetCycleRun(295, [](IsoChannel& c) { return c.Cycle_G295_ReamingLateral(); });
  SetCycleRun(296, [](IsoChannel& c) { return c.Cycle_G296_BoringLateral(); });
  SetCycleRun(299, [](IsoChannel& c) { return c.Cycle_G299_LevellingLateral(); });
  SetCannedCyclesFactory([](int32_t kind, IsoChannel* channel) -> CannedCycles* {
    return new (std::nothrow) CannedCycleManager(kind, channel);
  });
}
