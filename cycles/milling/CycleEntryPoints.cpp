// Milling, pattern and contouring cycles: the entry points that the machining-cycle dispatcher calls. Each cycle's own file
// replaces its line here; until then the cycle answers "function not available" (4).
#include "iso/IsoChannel.h"

int32_t IsoChannel::Cycle_G102_ShapedDiscDrilling() { return 4; }
int32_t IsoChannel::Cycle_G103_RadiusedGroove() { return 4; }
int32_t IsoChannel::Cycle_G150_TiltedPocket() { return 4; }
int32_t IsoChannel::Cycle_G151_WritingText() { return 4; }
int32_t IsoChannel::Cycle_G161_CircumferenceContouring() { return 4; }
int32_t IsoChannel::Cycle_G162_ThreadingWithRotaryTable() { return 4; }
int32_t IsoChannel::Cycle_G163_ProfileContouring() { return 4; }
int32_t IsoChannel::Cycle_G164_PocketOnProfile() { return 4; }
int32_t IsoChannel::Cycle_G168_RoundMarkHelical() { return 4; }
int32_t IsoChannel::Cycle_G169_DrillingBeeNest() { return 4; }
int32_t IsoChannel::Cycle_G170_DrillingOnLine() { return 4; }
int32_t IsoChannel::Cycle_G171_DrillingGrid() { return 4; }
int32_t IsoChannel::Cycle_G172_DrillingOnCircumference() { return 4; }
int32_t IsoChannel::Cycle_G173_GreekLevelling() { return 4; }
int32_t IsoChannel::Cycle_G174_LinearEyeType() { return 4; }
int32_t IsoChannel::Cycle_G175_CircularEyeType() { return 4; }
int32_t IsoChannel::Cycle_G176_RegularPolygon() { return 4; }
int32_t IsoChannel::Cycle_G177_SpecularContour() { return 4; }
int32_t IsoChannel::Cycle_G178_ProfileRotation() { return 4; }
