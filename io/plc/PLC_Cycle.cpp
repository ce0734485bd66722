// One PLC cycle, run by the kernel's real-time cycle on every tick. It runs in the real-time
// context: no lock, no allocation, and loops only over the image sizes set at initialisation.
#include <cmath>
#include <cstring>

#include "io/plc/PLC_Module.h"
#include "io/plc/PlcCycleMath.h"

using namespace plc;

namespace {

uint8_t Rising(uint8_t now, uint8_t before) { return static_cast<uint8_t>((now ^ before) & now); }
uint8_t Falling(uint8_t now, uint8_t before) {
  return static_cast<uint8_t>((now ^ before) & ~now);
}

// Bits `changed to on` and `changed to off` of one status bit against its previous value.
uint8_t StatusEdges(bool now, bool before, uint8_t onBit, uint8_t offBit) {
  if (now == before) return 0;
  return now ? onBit : offBit;
}

}  // namespace

void PLC_Module::Cycle() {
  TakeAppliedParams();
  ConditionInputs();
  EvaluatePanelKeys();
  m_ElapsedTime += m_CycleTime;
  TakeMFunctionRequests();
  CountTimers();
  FormImageEdges();
  FormRecordEdges();
  WatchStandstill();
  RunBuiltinLogic();
  RefreshAxisRecords();
  if (g_CNC.IsPlcSynchronous()) m_Channel->ResumeSyncPlcThread();
  KeepPreviousImages();
  m_FirstCycle = 0;
  ApplyOutputForcing();
}

// The writers of the applied copies hold the real-time lock, so no copy changes within a cycle.
void PLC_Module::TakeAppliedParams() {
  uint32_t version = g_CNC.GetAppliedParamsVersion();
  if (version == m_ParamsVersion) return;
  LoadPlcParams(m_Par);
  m_ParamsVersion = version;
}

// ---- Inputs -------------------------------------------------------------------------------------

void PLC_Module::ConditionInputs() {
  for (int32_t n = 0; n < m_Sizes.hardwareInputs; ++n)
    m_HardwareInput[n] = FilterInput(n, ConditionInput(n));
}

// A byte changes at most once every N cycles, and only to a value it held over the last N
// samples; in between it holds its previous value.
uint8_t PLC_Module::FilterInput(int32_t byte, uint8_t value) {
  uint32_t n = m_FilterSamples < PLC_FILTER_SAMPLES ? m_FilterSamples : PLC_FILTER_SAMPLES;
  if (n == 0 || ProbeBypassesFilter(byte)) return value;
  uint8_t& k = m_FilterIndex[byte];
  if (k >= n) k = 0;  // the window was shortened since the last sample
  uint8_t* samples = m_FilterSample[byte];
  samples[k++] = value;
  if (k < n) return m_HardwareInputPrevious[byte];
  k = 0;
  for (uint32_t i = 1; i < n; ++i)
    if (samples[i] != samples[0]) return m_HardwareInputPrevious[byte];
  return value;
}

// An armed probe that triggers on 0, or whose filter word (U325) is 0, sees its input in the
// cycle it changes, not a filter window later: the touch is latched where the probe met the
// face (a filtered rising edge came two to four cycles late, the axis that much further on).
bool PLC_Module::ProbeBypassesFilter(int32_t byte) const {
  int32_t input = m_Temporary[324];
  if (m_Temporary[323] != 1 || (m_Temporary[326] != 0 && m_Temporary[325] != 0)) return false;
  return input >= 1 && input <= 8 * PLC_INPUT_BYTES && (input - 1) / 8 == byte;
}

// ---- Records and edges --------------------------------------------------------------------------

void PLC_Module::TakeMFunctionRequests() {
  for (int32_t i = 0; i < m_Sizes.mFunctions; ++i) {
    if (m_MFunction[i].request == 0) continue;
    m_MFunction[i].request = 0;
    m_MFunction[i].status |= PLC_RUNNING;
  }
}

// A timer stopped here expires in this cycle, also one started between cycles that ran out
// at once: its previous-cycle copy, cleared by the start, never saw it running.
void PLC_Module::CountTimers() {
  m_TimersRunOut = 0;
  for (int32_t i = 0; i < m_Sizes.timers; ++i) {
    PlcTimer& t = m_Timer[i];
    if (t.remainingMs > 0.0) t.remainingMs -= m_CycleTime;
    if (t.remainingMs <= 0.0) {
      t.remainingMs = 0.0;
      if (t.status & PLC_RUNNING) m_TimersRunOut |= 1u << i;
      t.status &= static_cast<uint8_t>(~PLC_RUNNING);
    }
  }
}

void PLC_Module::FormImageEdges() {
  for (int32_t n = 0; n < m_Sizes.hardwareInputs; ++n) {
    m_HardwareInputRising[n] = Rising(m_HardwareInput[n], m_HardwareInputPrevious[n]);
    m_HardwareInputFalling[n] = Falling(m_HardwareInput[n], m_HardwareInputPrevious[n]);
  }
  for (int32_t n = 0; n < m_Sizes.physicalOutputs; ++n) {
    m_PhysicalOutputRising[n] = Rising(m_PhysicalOutput[n], m_PhysicalOutputPrevious[n]);
    m_PhysicalOutputFalling[n] = Falling(m_PhysicalOutput[n], m_PhysicalOutputPrevious[n]);
    m_PhysicalOutputPrevious[n] = m_PhysicalOutput[n];
  }
  for (int32_t n = 0; n < m_Sizes.logicalOutputs; ++n) {
    m_LogicalOutputRising[n] = Rising(m_LogicalOutput[n], m_LogicalOutputPrevious[n]);
    m_LogicalOutputFalling[n] = Falling(m_LogicalOutput[n], m_LogicalOutputPrevious[n]);
    m_LogicalOutputPrevious[n] = m_LogicalOutput[n];
  }
  // Between the end of the cycle before last and the end of the last one.
  for (int32_t n = 0; n < m_Sizes.flags; ++n) {
    m_FlagRising[n] = Rising(m_FlagSnapshotA[n], m_FlagSnapshotB[n]);
    m_FlagFalling[n] = Falling(m_FlagSnapshotA[n], m_FlagSnapshotB[n]);
  }
}

void PLC_Module::FormRecordEdges() {
  constexpr uint8_t kEdges = PLC_STARTED | PLC_ENDED;
  for (int32_t i = 0; i < m_Sizes.mFunctions; ++i) {
    uint8_t& status = m_MFunction[i].status;
    bool before = m_MFunctionPrevious[i].status & PLC_RUNNING;
    status = static_cast<uint8_t>((status & ~kEdges) |
                                  StatusEdges(status & PLC_RUNNING, before, PLC_STARTED, PLC_ENDED));
  }
  for (int32_t i = 0; i < m_Sizes.timers; ++i) {
    uint8_t& status = m_Timer[i].status;
    bool before = (m_TimerPrevious[i].status & PLC_RUNNING) || ((m_TimersRunOut >> i) & 1);
    status = static_cast<uint8_t>((status & ~kEdges) |
                                  StatusEdges(status & PLC_RUNNING, before, PLC_STARTED, PLC_ENDED));
  }
}

// ---- Axis standstill watch ----------------------------------------------------------------------

void PLC_Module::WatchStandstill() {
  for (int32_t a = 0; a < PLC_AXES; ++a)
    if ((m_Par.standstillAxes >> a) & 1)
      WatchAxisStandstill(a, m_Par.scaleAlarmCounter[a], m_Par.scaleAlarmMs[a]);
}

// An axis whose encoder moves while its counter word stands still drifts on its own. Without
// a usable count ratio (AXIS 26 or 88 of 0) there is no position to watch: a standing axis
// would otherwise never come within 2.0 of its record and raise the alarm.
void PLC_Module::WatchAxisStandstill(int32_t axis, int32_t selector, int32_t timeoutMs) {
  double x = static_cast<double>(m_Temporary[PLC_U_ENCODER_COUNT + axis]) *
             m_Par.unitsPerRev[axis] / m_Par.encoderPpr[axis] *
             m_Par.encoderPulley[axis] /
             m_Par.screwPulleyEncoder[axis];
  if (!std::isfinite(x)) return;
  int32_t counter = selector < PLC_TEMPORARIES - 179 ? m_Temporary[179 + selector] : 0;
  uint32_t now = NowMs();
  PlcStandstillWatch& w = m_Standstill[axis];
  if (std::fabs(x - w.position) <= 2.0) {
    w.timeMs = now;
  } else if (w.position == 0.0 || counter != w.counter) {
    w = PlcStandstillWatch{now, x, counter};
  } else if (SinceMs(w.timeMs, now) > timeoutMs) {
    m_Temporary[188] = axis;
    RaiseAlarm(PLC_ALARM_STANDSTILL);
    w.position = x;
    w.counter = counter;
  }
}

// ---- End of the cycle ---------------------------------------------------------------------------

void PLC_Module::KeepPreviousImages() {
  std::memcpy(m_HardwareInputPrevious, m_HardwareInput, sizeof m_HardwareInput);
  std::memcpy(m_InputPrevious, m_Input, sizeof m_Input);
  std::memcpy(m_FlagSnapshotB, m_FlagSnapshotA, sizeof m_FlagSnapshotA);
  std::memcpy(m_FlagSnapshotA, m_Flag, sizeof m_Flag);
  for (int32_t i = 0; i < m_Sizes.timers; ++i) m_TimerPrevious[i] = m_Timer[i];
  for (int32_t i = 0; i < m_Sizes.mFunctions; ++i) m_MFunctionPrevious[i] = m_MFunction[i];
}

void PLC_Module::ApplyOutputForcing() {
  for (int32_t n = 0; n < m_Sizes.physicalOutputs; ++n) MergeOutputForcing(n);
}

// A fault found by the runtime: its code in U3 unless one is there already, and F8.
void PLC_Module::RaiseAlarm(int32_t code) {
  if (m_Temporary[PLC_U_ALARM] == 0) m_Temporary[PLC_U_ALARM] = code;
  PutFlag(0, 7, true);
}
