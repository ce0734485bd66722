// The machining-cycle dispatcher: G codes of the cycles turned into calls of their cycles, with
// the modal copy of the drilling cycles.
#include <cstring>

#include "iso/IsoChannel.h"

namespace {

struct CycleEntry {
  int32_t number;
  bool modal;
  int32_t (*run)(IsoChannel&);
};

const CycleEntry kCycles[] = {
    {102, false, [](IsoChannel& c) { return c.Cycle_G102_ShapedDiscDrilling(); }},
    {103, false, [](IsoChannel& c) { return c.Cycle_G103_RadiusedGroove(); }},
    {150, true, [](IsoChannel& c) { return c.Cycle_G150_TiltedPocket(); }},
    {151, false, [](IsoChannel& c) { return c.Cycle_G151_WritingText(); }},
    {161, false, [](IsoChannel& c) { return c.Cycle_G161_CircumferenceContouring(); }},
    {162, false, [](IsoChannel& c) { return c.Cycle_G162_ThreadingWithRotaryTable(); }},
    {163, false, [](IsoChannel& c) { return c.Cycle_G163_ProfileContouring(); }},
    {164, false, [](IsoChannel& c) { return c.Cycle_G164_PocketOnProfile(); }},
    {168, false, [](IsoChannel& c) { return c.Cycle_G168_RoundMarkHelical(); }},
    {169, false, [](IsoChannel& c) { return c.Cycle_G169_DrillingBeeNest(); }},
    {170, false, [](IsoChannel& c) { return c.Cycle_G170_DrillingOnLine(); }},
    {171, false, [](IsoChannel& c) { return c.Cycle_G171_DrillingGrid(); }},
    {172, false, [](IsoChannel& c) { return c.Cycle_G172_DrillingOnCircumference(); }},
    {173, false, [](IsoChannel& c) { return c.Cycle_G173_GreekLevelling(); }},
    {174, false, [](IsoChannel& c) { return c.Cycle_G174_LinearEyeType(); }},
    {175, false, [](IsoChannel& c) { return c.Cycle_G175_CircularEyeType(); }},
    {176, false, [](IsoChannel& c) { return c.Cycle_G176_RegularPolygon(); }},
    {177, false, [](IsoChannel& c) { return c.Cycle_G177_SpecularContour(); }},
    {178, false, [](IsoChannel& c) { return c.Cycle_G178_ProfileRotation(); }},
    {181, true, [](IsoChannel& c) { return c.Cycle_G181_CenteringDrilling(0); }},
    {182, true, [](IsoChannel& c) { return c.Cycle_G182_Threading(); }},
    {183, true, [](IsoChannel& c) { return c.Cycle_G183_DeepDrilling(0); }},
    {184, true, [](IsoChannel& c) { return c.Cycle_G184_Tapping(0); }},
    {185, true, [](IsoChannel& c) { return c.Cycle_G185_Reaming(0); }},
    {186, true, [](IsoChannel& c) { return c.Cycle_G186_Boring(0, 0.0); }},
    {187, true, [](IsoChannel& c) { return c.Cycle_G187_SpiralRectangularPocket(); }},
    {188, true, [](IsoChannel& c) { return c.Cycle_G188_SpiralCircularPocket(); }},
    {191, true, [](IsoChannel& c) { return c.Cycle_G191_CenteringDrilling(); }},
    {193, true, [](IsoChannel& c) { return c.Cycle_G193_DeepDrilling(); }},
    {194, true, [](IsoChannel& c) { return c.Cycle_G194_Tapping(); }},
    {195, true, [](IsoChannel& c) { return c.Cycle_G195_Reaming(); }},
    {196, true, [](IsoChannel& c) { return c.Cycle_G196_Boring(); }},
    {260, false, [](IsoChannel& c) { return c.Cycle_G260_CylindricalTurning(); }},
    {261, false, [](IsoChannel& c) { return c.Cycle_G261_Facing(); }},
    {262, false, [](IsoChannel& c) { return c.Cycle_G262_TaperCylinder(); }},
    {264, false, [](IsoChannel& c) { return c.Cycle_G264_RoundingCylindrical(); }},
    {266, false, [](IsoChannel& c) { return c.Cycle_G266_GroovingRace(); }},
    {267, false, [](IsoChannel& c) { return c.Cycle_G267_Threading(); }},
    {268, false, [](IsoChannel& c) { return c.Cycle_G268_DrillingWithDischarge(); }},
    {269, false, [](IsoChannel& c) { return c.Cycle_G269_Tapping(); }},
    {272, false, [](IsoChannel& c) { return c.Cycle_G272_GrindingTurningContour(); }},
    {277, false, [](IsoChannel& c) { return c.Cycle_G277_ArcSwell(); }},
    {278, false, [](IsoChannel& c) { return c.Cycle_G278_TrapezoidalSwell(); }},
    {281, true, [](IsoChannel& c) { return c.Cycle_G281_DrillingFront(); }},
    {282, true, [](IsoChannel& c) { return c.Cycle_G282_Unsupported(); }},
    {283, true, [](IsoChannel& c) { return c.Cycle_G283_DeepDrillingFront(); }},
    {284, true, [](IsoChannel& c) { return c.Cycle_G284_TappingFront(); }},
    {285, true, [](IsoChannel& c) { return c.Cycle_G285_ReamingFront(); }},
    {286, true, [](IsoChannel& c) { return c.Cycle_G286_BoringFront(); }},
    {289, true, [](IsoChannel& c) { return c.Cycle_G289_LevellingFront(); }},
    {291, true, [](IsoChannel& c) { return c.Cycle_G291_DrillingLateral(); }},
    {292, true, [](IsoChannel& c) { return c.Cycle_G292_Unsupported(); }},
    {293, true, [](IsoChannel& c) { return c.Cycle_G293_DeepDrillingLateral(); }},
    {294, true, [](IsoChannel& c) { return c.Cycle_G294_TappingLateral(); }},
    {295, true, [](IsoChannel& c) { return c.Cycle_G295_ReamingLateral(); }},
    {296, true, [](IsoChannel& c) { return c.Cycle_G296_BoringLateral(); }},
    {299, true, [](IsoChannel& c) { return c.Cycle_G299_LevellingLateral(); }},
};

const CycleEntry* FindCycle(int32_t n) {
  for (const CycleEntry& e : kCycles)
    if (e.number == n) return &e;
  return nullptr;
}

// The standard short codes and the cycle numbers they run as; record 0 becomes `value`.
struct Renumbering {
  int32_t g, cycle;
  double value;
};
const Renumbering kRenumbering[] = {{77, 177, 77.0},  {78, 178, 78.0},  {81, 191, 191.1},
                                    {83, 193, 193.1}, {84, 194, 194.1}, {85, 195, 195.1},
                                    {86, 196, 196.1}};

}  // namespace

// G500 to G1099 are the machine builder's macros, run by the macro screens' runner.
int32_t IsoChannel::CallMacroGCode(int32_t /*n*/) { return EXEC_NOT_AVAILABLE; }

int32_t IsoChannel::DispatchCycle() {
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  int32_t n = TruncInt(m_BlockWords[0].value);
  if (n >= 500 && n <= 1099) return CallMacroGCode(n);
  for (const Renumbering& r : kRenumbering) {
    if (r.g != n) continue;
    n = r.cycle;
    m_BlockWords[0].value = r.value;
  }
  const CycleEntry* e = FindCycle(n);
  if (e == nullptr) return EXEC_INVALID;
  if (n == 164 || n == 272) return DispatchProfileCycle(*e->run);
  if (e->modal) {
    std::memcpy(m_ModalBlockWords, m_BlockWords, sizeof m_ModalBlockWords);
    int32_t r = m_ExecutionActive == 1 ? e->run(*this) : 0;
    m_MotionCode = 0;
    m_ActiveCycle = n;
    return r;
  }
  // Mirror and rotation only set channel state that a block search must carry.
  if (m_ExecutionActive == 1 || n == 177 || n == 178) return e->run(*this);
  return EXEC_OK;
}

// Cycles on a profile: the first pass collects the profile program's elements, the second
// runs the cycle on them. Calling the profile program comes with the sub-program calls.
int32_t IsoChannel::DispatchProfileCycle(int32_t (*run)(IsoChannel&)) {
  if (RunsLineByLine()) return EXEC_INVALID;
  if (m_ExecutionActive == 0) return EXEC_OK;
  if (m_ProfileCollection == 0) {
    if (GetWordCount(m_BlockWords) < 2 || m_BlockWords[1].letter != 'P') return EXEC_INVALID;
    return EXEC_NOT_AVAILABLE;
  }
  m_ProfileCollection = 0;
  return run(*this);
}
