// The axes object: engines, routing of the machine axes, the real-time step and the status
// operations that the whole machine shares.
#include "motion/AXES_Module.h"

#include <atomic>

#include "motion/AxesHost.h"

namespace {
std::atomic<bool> g_CyclePlayedOutside{false};
}  // namespace

bool AxesCycleRunning() { return GetAxesHost().IsCycleEnabled() || g_CyclePlayedOutside.load(); }

void SetAxesCyclePlayedOutside(bool on) { g_CyclePlayedOutside = on; }

AXES_Module::AXES_Module() = default;

AXES_Module::~AXES_Module() = default;

// Until the axis parameters are applied every axis is routed to channel 0, slot 0.
int32_t AXES_Module::Init_Module(int32_t mode, double cycleMs) {
  m_ChannelMode = mode == 1 ? 1 : 0;
  m_RoutingLocked = 0;
  m_CycleMs = cycleMs;
  for (int32_t a = 0; a < 8; ++a) {
    m_PresetOffset[a] = 0.0;
    m_AxisChannel[a] = m_AxisSlot[a] = m_FeedbackAxis[a] = m_RoutingWord4[a] = 0;
  }
  if (!m_ChannelMode) return m_Direct.Init(cycleMs);
  for (MotionChannel& c : m_Channels) c.Init(cycleMs);
  return 1;
}

void AXES_Module::Stop() {}

// A channel asks the PLC for the stop of its slot's number; the requests of all channels go out
// together.
void AXES_Module::Cycle(const AxesInputRecord* input, AxesOutputRecord* output) {
  output->plcAxisStops = 0;
  if (input != nullptr && m_ChannelMode) {
    BuildChannelInputs(*input);
    for (int32_t c = 0; c < AXES_CHANNELS; ++c) {
      m_Channels[c].Cycle(&m_ChannelInput[c], &m_ChannelOutput[c]);
      output->plcAxisStops |= m_ChannelOutput[c].plcAxisStops;
    }
    for (int32_t a = 0; a < 8; ++a)
      output->setPoints[a] = m_ChannelOutput[m_AxisChannel[a]].setPoints[m_AxisSlot[a]];
  } else if (input != nullptr) {
    CopyCycleInput(*input, m_DirectInput);
    m_Direct.Cycle(&m_DirectInput, output);
  }
  int32_t next = m_CycleCount.load() + 1;
  m_CycleCount = next >= 1000000 ? 0 : next;
}

// The direct controller reads the CNC's record as it stands, in the engines' form.
void AXES_Module::CopyCycleInput(const AxesInputRecord& in, AxesCycleInput& d) {
  for (int32_t a = 0; a < 8; ++a) {
    d.feedback[a] = in.positionCounts[a];
    d.positiveLimitInput[a] = in.positiveLimitInput[a];
    d.negativeLimitInput[a] = in.negativeLimitInput[a];
    d.thermalInput[a] = in.plcAxisWord1[a];
    d.deviationInput[a] = in.plcAxisWord2[a];
    d.balanceInput[a] = in.plcAxisTenths[a];
  }
  for (int32_t h = 0; h < 4; ++h) d.handwheelCounts[h] = in.handwheel[h];
  for (int32_t k = 0; k < 6; ++k) {
    d.selectorOverride[k] = in.overrideSelector[k];
    d.programOverride[k] = in.overrideMax[k];
    d.overrideSubstitute[k] = in.reserved[k];
  }
  d.feedScale = in.rapidRamp;
  d.alternateOverride = 0;
  d.plc = in.plc;
}

// Each channel sees its own axes in slot order; the shared words are copied to every channel,
// its decisions from its own states.
void AXES_Module::BuildChannelInputs(const AxesInputRecord& in) {
  for (int32_t ch = 0; ch < AXES_CHANNELS; ++ch) {
    AxesCycleInput& c = m_ChannelInput[ch];
    const AxesChannelStates& states = in.channel[ch];
    for (int32_t s = 0; s < 8; ++s) {
      c.feedback[s] = 0.0;
      c.positiveLimitInput[s] = c.negativeLimitInput[s] = 0;
      c.thermalInput[s] = c.deviationInput[s] = 0;
      c.balanceInput[s] = 0.0;
    }
    for (int32_t h = 0; h < 4; ++h) c.handwheelCounts[h] = in.handwheel[h];
    for (int32_t k = 0; k < 6; ++k) {
      c.selectorOverride[k] = in.overrideSelector[k];
      c.programOverride[k] = in.overrideMax[k];
      c.overrideSubstitute[k] = states.overrideSubstitute[k];
    }
    c.feedScale = in.rapidRamp;
    c.alternateOverride = states.alternateOverride;
    c.plcInCharge = states.plcInCharge;
    c.plc = in.plc;
  }
  for (int32_t a = 0; a < 8; ++a) {
    AxesCycleInput& c = m_ChannelInput[m_AxisChannel[a]];
    const int32_t s = m_AxisSlot[a];
    c.thermalInput[s] = in.plcAxisWord1[a];
    c.deviationInput[s] = in.plcAxisWord2[a];
    c.positiveLimitInput[s] = in.positiveLimitInput[a];
    c.negativeLimitInput[s] = in.negativeLimitInput[a];
    c.balanceInput[s] = in.plcAxisTenths[a];
    c.feedback[s] = in.positionCounts[a];
  }
}

// ---- Status ---------------------------------------------------------------------------------------

void AXES_Module::SetEmergency(int32_t on) {
  if (!m_ChannelMode) {
    m_Direct.SetEmergency(on);
    return;
  }
  for (MotionChannel& c : m_Channels) c.SetEmergency(on);
}

int32_t AXES_Module::IsEmergency() {
  if (!m_ChannelMode) return m_Direct.IsEmergency() ? 1 : 0;
  for (MotionChannel& c : m_Channels)
    if (c.IsEmergency()) return 1;
  return 0;
}

int32_t AXES_Module::IsAnyAxisOnLimit() {
  if (!m_ChannelMode) return m_Direct.IsAnyAxisOnLimit();
  for (MotionChannel& c : m_Channels)
    if (c.IsAnyAxisOnLimit()) return 1;
  return 0;
}

void AXES_Module::EnableSoftLimits(int32_t on) {
  if (!m_ChannelMode) {
    m_Direct.EnableSoftLimits(on);
    return;
  }
  for (MotionChannel& c : m_Channels) c.EnableSoftLimits(on);
}

int32_t AXES_Module::AreSoftLimitsEnabled() {
  return m_ChannelMode ? m_Channels[0].AreSoftLimitsEnabled() : m_Direct.AreSoftLimitsEnabled();
}

int32_t AXES_Module::IsAxisFault(int32_t axis) {
  if (!IsAxis(axis)) return 0;
  if (!m_ChannelMode) return (m_Direct.GetAxisStatus(axis) & 1) ? 1 : 0;
  return ChannelOf(axis).IsAxisFault(SlotOf(axis));
}

int32_t AXES_Module::IsAxisStepFault(int32_t axis) {
  if (!IsAxis(axis)) return 0;
  if (!m_ChannelMode) return (m_Direct.GetAxisStatus(axis) & DIRECT_STEP_FAULT) ? 1 : 0;
  return ChannelOf(axis).IsAxisStepFault(SlotOf(axis));
}

void AXES_Module::SetAxisFault(int32_t axis) {
  if (!IsAxis(axis)) return;
  if (!m_ChannelMode)
    m_Direct.SetAxisStatus(axis, m_Direct.GetAxisStatus(axis) | 1);
  else
    ChannelOf(axis).SetAxisFault(SlotOf(axis));
}

void AXES_Module::ResetAxisFault(int32_t axis) {
  if (!IsAxis(axis)) return;
  if (!m_ChannelMode)
    m_Direct.ResetAxis(axis);
  else
    ChannelOf(axis).ResetAxisFault(SlotOf(axis));
}

int32_t AXES_Module::IsAxisAtPositiveLimit(int32_t axis) {
  if (!IsAxis(axis)) return 0;
  if (!m_ChannelMode) return m_Direct.IsAxisAtPositiveLimit(axis);
  return ChannelOf(axis).IsAxisAtPositiveLimit(SlotOf(axis));
}

int32_t AXES_Module::IsAxisAtNegativeLimit(int32_t axis) {
  if (!IsAxis(axis)) return 0;
  if (!m_ChannelMode) return m_Direct.IsAxisAtNegativeLimit(axis);
  return ChannelOf(axis).IsAxisAtNegativeLimit(SlotOf(axis));
}

// Homing of all axes runs here once it is built; until then the run ends at once.
