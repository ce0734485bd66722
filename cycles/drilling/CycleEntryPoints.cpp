// Drilling and canned cycles: the entry points that the machining-cycle dispatcher calls. Each cycle's own file
// replaces its line here; until then the cycle answers "function not available" (4).
#include "iso/IsoChannel.h"

int32_t IsoChannel::Cycle_G181_CenteringDrilling(int32_t /*shortForm*/) { return 4; }
int32_t IsoChannel::Cycle_G182_Threading() { return 4; }
int32_t IsoChannel::Cycle_G183_DeepDrilling(int32_t /*shortForm*/) { return 4; }
int32_t IsoChannel::Cycle_G184_Tapping(int32_t /*shortForm*/) { return 4; }
int32_t IsoChannel::Cycle_G185_Reaming(int32_t /*shortForm*/) { return 4; }
int32_t IsoChannel::Cycle_G186_Boring(int32_t /*shortForm*/, double /*feed*/) { return 4; }
int32_t IsoChannel::Cycle_G187_SpiralRectangularPocket() { return 4; }
int32_t IsoChannel::Cycle_G188_SpiralCircularPocket() { return 4; }
int32_t IsoChannel::Cycle_G191_CenteringDrilling() { return 4; }
int32_t IsoChannel::Cycle_G193_DeepDrilling() { return 4; }
int32_t IsoChannel::Cycle_G194_Tapping() { return 4; }
int32_t IsoChannel::Cycle_G195_Reaming() { return 4; }
int32_t IsoChannel::Cycle_G196_Boring() { return 4; }
int32_t IsoChannel::Cycle_G281_DrillingFront() { return 4; }
int32_t IsoChannel::Cycle_G282_Unsupported() { return 4; }
int32_t IsoChannel::Cycle_G283_DeepDrillingFront() { return 4; }
int32_t IsoChannel::Cycle_G284_TappingFront() { return 4; }
int32_t IsoChannel::Cycle_G285_ReamingFront() { return 4; }
int32_t IsoChannel::Cycle_G286_BoringFront() { return 4; }
int32_t IsoChannel::Cycle_G289_LevellingFront() { return 4; }
int32_t IsoChannel::Cycle_G291_DrillingLateral() { return 4; }
int32_t IsoChannel::Cycle_G292_Unsupported() { return 4; }
int32_t IsoChannel::Cycle_G293_DeepDrillingLateral() { return 4; }
int32_t IsoChannel::Cycle_G294_TappingLateral() { return 4; }
int32_t IsoChannel::Cycle_G295_ReamingLateral() { return 4; }
int32_t IsoChannel::Cycle_G296_BoringLateral() { return 4; }
int32_t IsoChannel::Cycle_G299_LevellingLateral() { return 4; }
