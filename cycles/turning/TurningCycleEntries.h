// The turning cycles of the cycle table: free functions over the steps of the channel that
// runs them, registered by InstallTurningCycles (TurningCycles.h).
#pragma once

#include <cstdint>

namespace cyc {
class CycleSteps;
}

// G260-G278; results as in cycles/common/CycleSteps.h.
int32_t Cycle_G260_CylindricalTurning(cyc::CycleSteps& st);
int32_t Cycle_G261_Facing(cyc::CycleSteps& st);
int32_t Cycle_G262_TaperCylinder(cyc::CycleSteps& st);
int32_t Cycle_G264_RoundingCylindrical(cyc::CycleSteps& st);
int32_t Cycle_G266_GroovingRace(cyc::CycleSteps& st);
int32_t Cycle_G267_Threading(cyc::CycleSteps& st);
int32_t Cycle_G268_DrillingWithDischarge(cyc::CycleSteps& st);
int32_t Cycle_G269_Tapping(cyc::CycleSteps& st);
int32_t Cycle_G272_GrindingTurningContour(cyc::CycleSteps& st);
int32_t Cycle_G277_ArcSwell(cyc::CycleSteps& st);
int32_t Cycle_G278_TrapezoidalSwell(cyc::CycleSteps& st);
