// Tool change (M6) and the tool in the spindle, kept in GEN 112 (ISO 1) and GEN 542 (ISO 2) so
// that it survives a restart.
#include <optional>

#include "core/GenmSupport.h"
#include "core/params/GeneralParams.h"

using namespace genm;

namespace {

constexpr int32_t kSlotM06 = 6;

bool ValidTool(int32_t tool) { return tool >= 0 && tool <= TOOL_RECORDS; }

// The tool timer runs while the spindle turns in a program run outside a macro.
bool ToolTimerApplies(IsoChannel& ch) {
  return (Out(0, 0) || Out(0, 4)) && !ch.IsInMacroCall() && ch.IsProgramActive();
}

// The channel's frame set and kinematics, parked for the change and restored after it.
struct ParkedTransforms {
  int32_t axis = -1;
  int32_t frameActive = 0;
  int32_t kinematics[2] = {0, 0};

  void Park(IsoChannel& ch) {
    axis = ch.GetMachineAxis(0);
    frameActive = Axes().IsFrameActive(axis);
    Axes().ResetFrame(axis);
    for (int32_t t = 0; t < 2; ++t) kinematics[t] = Axes().GetKinematicsState(t, axis);
    Axes().DeactivateChannelKinematics(axis);
  }

  void Restore() {
    for (int32_t t = 0; t < 2; ++t) {
      if (kinematics[t] == 1) Axes().PrepareKinematics(t, axis);
      if (kinematics[t] == 2) Axes().ActivateKinematics(t, axis);
    }
    if (frameActive) Axes().ApplyFrame(axis);
  }
};

// The parameter that keeps the tool in the spindle of a channel; the PLC and graphic channels
// keep none.
std::optional<gen::Number> ToolParamOf(int32_t channel) {
  if (channel == CH_ISO1) return gen::SPINDLE_TOOL_ISO1;
  if (channel == CH_ISO2) return gen::SPINDLE_TOOL_ISO2;
  return std::nullopt;
}

}  // namespace

int32_t GENM_Module::ToolChange(int32_t channel, int32_t tool, int32_t nextTool) {
  if (channel == CH_GRAPHIC) return 0;
  GenmLockGuard lock(Lock(GENM_LOCK_TOOL));
  IsoChannel& ch = Channel(channel);
  if (ToolTimerApplies(ch))
    StopToolTimer(channel);
  else
    ClearToolTimer(channel);
  ParkedTransforms parked;
  parked.Park(ch);
  double p105 = tool, p106 = nextTool;
  int32_t macro = MacroHandshake(channel, kSlotM06, &p105, &p106);
  int32_t result = 0;
  if (macro == GENM_MACRO_ERROR || macro == GENM_MACRO_DONE) {
    result = macro == GENM_MACRO_ERROR ? 2 : 0;
    parked.Restore();
    // The tool the macro put in the spindle is stored too, so that it survives a restart.
    if (result == 0 && ValidTool(tool)) SetChannelToolNumber(channel, tool);
  } else {
    result = ToolChangeBuiltin(channel, tool);
    ResetSpindle(channel, 1);
    parked.Restore();
    if (result != 2)
      SetChannelToolNumber(channel, tool);
    else
      SetFmd(1, 0, 1);
  }
  if (ToolTimerApplies(ch)) StartToolTimer(channel);
  return result;
}

// Without a macro the change is a manual one: coolant off and the cycle stops for the operator.
int32_t GENM_Module::ToolChangeBuiltin(int32_t channel, int32_t tool) {
  if (tool == Channel(channel).GetActiveTool()) return 0;
  CoolantOff(channel);
  return ValidTool(tool) ? 1 : 2;
}

void GENM_Module::SetChannelToolNumber(int32_t channel, int32_t tool) {
  IsoChannel& ch = Channel(channel);
  if (ValidTool(tool)) SetChannelTool(ch, tool);
  const std::optional<gen::Number> param = ToolParamOf(channel);
  if (!param) return;
  g_CNC.SetParam(PAR_GENERAL, 0, *param, tool);
  g_CNC.SaveParamFile(PAR_GENERAL);
  g_CNC.ApplyParamFile(PAR_GENERAL);
}

int32_t GENM_Module::GetChannelToolNumber(int32_t channel) {
  const std::optional<gen::Number> param = ToolParamOf(channel);
  if (!param) return 0;
  int32_t tool = gen::Int(*param);
  return ValidTool(tool) ? tool : 0;
}
