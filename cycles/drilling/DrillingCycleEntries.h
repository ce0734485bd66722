// The drilling cycles of the cycle table: free functions over the steps of the channel that
// runs them, registered by InstallDrillingCycles (DrillingCycles.h).
#pragma once

#include <cstdint>

namespace cyc {
class CycleSteps;
}

// G181-G188, the short forms G191-G196, the face and side cycles
// G281-G299; results as in cycles/common/CycleSteps.h.
int32_t Cycle_G181_CenteringDrilling(cyc::CycleSteps& st, int32_t shortForm);
int32_t Cycle_G182_Threading(cyc::CycleSteps& st);
int32_t Cycle_G183_DeepDrilling(cyc::CycleSteps& st, int32_t shortForm);
int32_t Cycle_G184_Tapping(cyc::CycleSteps& st, int32_t shortForm);
int32_t Cycle_G185_Reaming(cyc::CycleSteps& st, int32_t shortForm);
int32_t Cycle_G186_Boring(cyc::CycleSteps& st, int32_t shortForm, double feed);
int32_t Cycle_G187_SpiralRectangularPocket(cyc::CycleSteps& st);
int32_t Cycle_G188_SpiralCircularPocket(cyc::CycleSteps& st);
int32_t Cycle_G191_CenteringDrilling(cyc::CycleSteps& st);
int32_t Cycle_G193_DeepDrilling(cyc::CycleSteps& st);
int32_t Cycle_G194_Tapping(cyc::CycleSteps& st);
int32_t Cycle_G195_Reaming(cyc::CycleSteps& st);
int32_t Cycle_G196_Boring(cyc::CycleSteps& st);
// A face cycle G28x (`lateral` false) or its side twin G29x, `number` the G number of the call.
int32_t Cycle_G281_G291_Drilling(cyc::CycleSteps& st, int32_t number, bool lateral);
int32_t Cycle_G283_G293_DeepDrilling(cyc::CycleSteps& st, int32_t number, bool lateral);
int32_t Cycle_G284_G294_Tapping(cyc::CycleSteps& st, int32_t number, bool lateral);
int32_t Cycle_G285_G295_Reaming(cyc::CycleSteps& st, int32_t number, bool lateral);
int32_t Cycle_G286_G296_Boring(cyc::CycleSteps& st, int32_t number, bool lateral);
int32_t Cycle_G289_G299_Levelling(cyc::CycleSteps& st, int32_t number, bool lateral);
// Each of them as the cycle table calls it.
int32_t Cycle_G281_DrillingFront(cyc::CycleSteps& st);
int32_t Cycle_G282_Unsupported(cyc::CycleSteps& st);
int32_t Cycle_G283_DeepDrillingFront(cyc::CycleSteps& st);
int32_t Cycle_G284_TappingFront(cyc::CycleSteps& st);
int32_t Cycle_G285_ReamingFront(cyc::CycleSteps& st);
int32_t Cycle_G286_BoringFront(cyc::CycleSteps& st);
int32_t Cycle_G289_LevellingFront(cyc::CycleSteps& st);
int32_t Cycle_G291_DrillingLateral(cyc::CycleSteps& st);
int32_t Cycle_G292_Unsupported(cyc::CycleSteps& st);
int32_t Cycle_G293_DeepDrillingLateral(cyc::CycleSteps& st);
int32_t Cycle_G294_TappingLateral(cyc::CycleSteps& st);
int32_t Cycle_G295_ReamingLateral(cyc::CycleSteps& st);
int32_t Cycle_G296_BoringLateral(cyc::CycleSteps& st);
int32_t Cycle_G299_LevellingLateral(cyc::CycleSteps& st);
