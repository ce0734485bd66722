// Milling, pattern and contouring cycles: the entry points of the channel's cycle table. Each
// cycle's own file replaces its line here; until then the cycle answers "function not
// available" (4).
#include "cycles/milling/MillingCycles.h"

#include "iso/CycleTable.h"
#include "iso/IsoChannel.h"


void InstallMillingCycles() {
  SetCycleRun(102, [](IsoChannel& c) { return c.Cycle_G102_ShapedDiscDrilling(); });
  SetCycleRun(103, [](IsoChannel& c) { return c.Cycle_G103_RadiusedGroove(); });
  SetCycleRun(150, [](IsoChannel& c) { return c.Cycle_G150_TiltedPocket(); });
  SetCycleRun(151, [](IsoChannel& c) { return c.Cycle_G151_WritingText(); });
  SetCycleRun(161, [](IsoChannel& c) { return c.Cycle_G161_CircumferenceContouring(); });
  SetCycleRun(162, [](IsoChannel& c) { return c.Cycle_G162_RectangleContouring(); });
  SetCycleRun(163, [](IsoChannel& c) { return c.Cycle_G163_ProfileContouring(); });
  SetCycleRun(164, [](IsoChannel& c) { return c.Cycle_G164_PocketOnProfile(); });
  SetCycleRun(168, [](IsoChannel& c) { return c.Cycle_G168_RoundMarkHelical(); });
  SetCycleRun(169, [](IsoChannel& c) { return c.Cycle_G169_DrillingBeeNest(); });
  SetCycleRun(170, [](IsoChannel& c) { return c.Cycle_G170_DrillingOnLine(); });
  SetCycleRun(171, [](IsoChannel& c) { return c.Cycle_G171_DrillingGrid(); });
  SetCycleRun(172, [](IsoChannel& c) { return c.Cycle_G172_DrillingOnCircumference(); });
  SetCycleRun(173, [](IsoChannel& c) { return c.Cycle_G173_GreekLevelling(); });
  SetCycleRun(174, [](IsoChannel& c) { return c.Cycle_G174_LinearEyeType(); });
  SetCycleRun(175, [](IsoChannel& c) { return c.Cycle_G175_CircularEyeType(); });
  SetCycleRun(176, [](IsoChannel& c) { return c.Cycle_G176_RegularPolygon(); });
  SetCycleRun(177, [](IsoChannel& c) { return c.Cycle_G177_SpecularContour(); });
  SetCycleRun(178, [](IsoChannel& c) { return c.Cycle_G178_ProfileRotation(); });
}
