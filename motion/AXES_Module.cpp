// The axes object: engines, routing of the machine axes, the real-time step and the status
// operations that the whole machine shares.
#include "motion/AXES_Module.h"

#include <atomic>

#include "motion/AxesHost.h"

namespace {

std::atomic<bool> g_CyclePlayedOutside{false};

// The words every engine reads alike: handwheels, override selectors and maxima, the rapid ramp's
// scale and the PLC's word.
void CopySharedWords(const AxesInputRecord& in, AxesCycleInput& d) {
  for (int32_t h = 0; h < 4; ++h) d.handwheelCounts[h] = in.handwheel[h];
  for (int32_t k = 0; k < 6; ++k) {
    d.selectorOverride[k] = in.overrideSelector[k];
    d.programOverride[k] = in.overrideMax[k];
  }
  d.feedScale = in.rapidRamp;
  d.plc = in.plc;
}

// Axis a's words of the CNC's record, into slot s of an engine's input.
void CopyAxisWords(const AxesInputRecord& in, int32_t a, AxesCycleInput& d, int32_t s) {
  d.feedback[s] = in.positionCounts[a];
  d.positiveLimitInput[s] = in.positiveLimitInput[a];
  d.negativeLimitInput[s] = in.negativeLimitInput[a];
  d.thermalInput[s] = in.plcAxisWord1[a];
  d.deviationInput[s] = in.plcAxisWord2[a];
  d.balanceInput[s] = in.plcAxisTenths[a];
}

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
  for (int32_t a = 0; a < 8; ++a) CopyAxisWords(in, a, d, a);
  CopySharedWords(in, d);
  for (int32_t k = 0; k < 6; ++k) d.overrideSubstitute[k] = in.reserved[k];
  d.alternateOverride = 0;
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
    CopySharedWords(in, c);
    for (int32_t k = 0; k < 6; ++k) c.overrideSubstitute[k] = states.overrideSubstitute[k];
    c.alternateOverride = states.alternateOverride;
    c.plcInCharge = states.plcInCharge;
  }
  for (int32_t a = 0; a < 8; ++a)
    CopyAxisWords(in, a, m_ChannelInput[m_AxisChannel[a]], m_AxisSlot[a]);
}

// ---- Status ---------------------------------------------------------------------------------------

void AXES_Module::SetEmergency(int32_t on) {
  TellEveryEngine<&MotionChannel::SetEmergency, &DirectAxisController::SetEmergency>(on);
}

int32_t AXES_Module::IsEmergency() {
  return AnyEngine<&MotionChannel::IsEmergency, &DirectAxisController::IsEmergency>();
}

int32_t AXES_Module::IsAnyAxisOnLimit() {
  return AnyEngine<&MotionChannel::IsAnyAxisOnLimit, &DirectAxisController::IsAnyAxisOnLimit>();
}

void AXES_Module::EnableSoftLimits(int32_t on) {
  TellEveryEngine<&MotionChannel::EnableSoftLimits, &DirectAxisController::EnableSoftLimits>(on);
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
