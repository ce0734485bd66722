// Milling, pattern and contouring cycles: the entry points of the channel's cycle table. Each
// cycle's own file replaces its line here; until then the cycle answers "function not
// available" (4).
#include "cycles/milling/MillingCycles.h"

#include "cycles/common/CycleSteps.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "iso/CycleTable.h"
#include "cycles/common/CycleChannel.h"


void InstallMillingCycles() {
  SetCycleRun(102, cyc::RunOn<Cycle_G102_ShapedDiscDrilling>);
  SetCycleRun(103, cyc::RunOn<Cycle_G103_RadiusedGroove>);
  SetCycleRun(150, cyc::RunOn<Cycle_G150_TiltedPocket>);
  SetCycleRun(151, cyc::RunOn<Cycle_G151_WritingText>);
  SetCycleRun(161, cyc::RunOn<Cycle_G161_CircumferenceContouring>);
  SetCycleRun(162, cyc::RunOn<Cycle_G162_RectangleContouring>);
  SetCycleRun(163, cyc::RunOn<Cycle_G163_ProfileContouring>);
  SetCycleRun(164, cyc::RunOn<Cycle_G164_PocketOnProfile>);
  SetCycleRun(168, cyc::RunOn<Cycle_G168_RoundMarkHelical>);
  SetCycleRun(169, cyc::RunOn<Cycle_G169_DrillingBeeNest>);
  SetCycleRun(170, cyc::RunOn<Cycle_G170_DrillingOnLine>);
  SetCycleRun(171, cyc::RunOn<Cycle_G171_DrillingGrid>);
  SetCycleRun(172, cyc::RunOn<Cycle_G172_DrillingOnCircumference>);
  SetCycleRun(173, cyc::RunOn<Cycle_G173_GreekLevelling>);
  SetCycleRun(174, cyc::RunOn<Cycle_G174_LinearEyeType>);
  SetCycleRun(175, cyc::RunOn<Cycle_G175_CircularEyeType>);
  SetCycleRun(176, cyc::RunOn<Cycle_G176_RegularPolygon>);
  SetCycleRun(177, cyc::RunOn<Cycle_G177_SpecularContour>);
  SetCycleRun(178, cyc::RunOn<Cycle_G178_ProfileRotation>);
}
