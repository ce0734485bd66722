// The milling cycles of the cycle table: free functions over the steps of the channel that
// runs them, registered by InstallMillingCycles (MillingCycles.h).
#pragma once

#include <cstdint>

namespace cyc {
class CycleSteps;
}

// G102-G178; results as in cycles/common/CycleSteps.h.
int32_t Cycle_G102_ShapedDiscDrilling(cyc::CycleSteps& st);
int32_t Cycle_G103_RadiusedGroove(cyc::CycleSteps& st);
int32_t Cycle_G150_TiltedPocket(cyc::CycleSteps& st);
int32_t Cycle_G151_WritingText(cyc::CycleSteps& st);
int32_t Cycle_G161_CircumferenceContouring(cyc::CycleSteps& st);
int32_t Cycle_G162_RectangleContouring(cyc::CycleSteps& st);
int32_t Cycle_G163_ProfileContouring(cyc::CycleSteps& st);
int32_t Cycle_G164_PocketOnProfile(cyc::CycleSteps& st);
int32_t Cycle_G168_RoundMarkHelical(cyc::CycleSteps& st);
int32_t Cycle_G169_DrillingBeeNest(cyc::CycleSteps& st);
int32_t Cycle_G170_DrillingOnLine(cyc::CycleSteps& st);
int32_t Cycle_G171_DrillingGrid(cyc::CycleSteps& st);
int32_t Cycle_G172_DrillingOnCircumference(cyc::CycleSteps& st);
int32_t Cycle_G173_GreekLevelling(cyc::CycleSteps& st);
int32_t Cycle_G174_LinearEyeType(cyc::CycleSteps& st);
int32_t Cycle_G175_CircularEyeType(cyc::CycleSteps& st);
int32_t Cycle_G176_RegularPolygon(cyc::CycleSteps& st);
int32_t Cycle_G177_SpecularContour(cyc::CycleSteps& st);
int32_t Cycle_G178_ProfileRotation(cyc::CycleSteps& st);
