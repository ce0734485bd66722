// Turning and grinding cycles: the entry points that the machining-cycle dispatcher calls. Each cycle's own file
// replaces its line here; until then the cycle answers "function not available" (4).
#include "iso/IsoChannel.h"

int32_t IsoChannel::Cycle_G260_CylindricalTurning() { return 4; }
int32_t IsoChannel::Cycle_G261_Facing() { return 4; }
int32_t IsoChannel::Cycle_G262_TaperCylinder() { return 4; }
int32_t IsoChannel::Cycle_G264_RoundingCylindrical() { return 4; }
int32_t IsoChannel::Cycle_G266_GroovingRace() { return 4; }
int32_t IsoChannel::Cycle_G267_Threading() { return 4; }
int32_t IsoChannel::Cycle_G268_DrillingWithDischarge() { return 4; }
int32_t IsoChannel::Cycle_G269_Tapping() { return 4; }
int32_t IsoChannel::Cycle_G272_GrindingTurningContour() { return 4; }
int32_t IsoChannel::Cycle_G277_ArcSwell() { return 4; }
int32_t IsoChannel::Cycle_G278_TrapezoidalSwell() { return 4; }
