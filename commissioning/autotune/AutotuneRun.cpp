#include "commissioning/autotune/AutotuneRun.h"

#include <cmath>

#include "commissioning/CommissioningMachine.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "motion/AxisSettings.h"
#include "ui/program/ScreenThread.h"

namespace {

constexpr int32_t kChannel = 1;
constexpr int32_t kOutputBytes = 20;

int32_t ElapsedMs(int32_t from, int32_t to) {
  return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

// The gains and the following-error alarm: what a run keeps at 0 on every axis.
constexpr int32_t kGainIds[] = {axs::PID_GAIN,     axs::FOLLOWING_ALARM,    axs::PID_DERIVATIVE,
                                axs::PID_INTEGRAL, axs::PID_INTEGRAL_LIMIT, axs::FEED_FORWARD,
                                axs::SPEED_FEED_FORWARD, axs::ACCEL_FEED_FORWARD};

}  // namespace

const int32_t AutotuneRun::kBackup[kBackupIds] = {
    axs::PID_GAIN,         axs::PID_DERIVATIVE,   axs::PID_INTEGRAL,      axs::PID_INTEGRAL_LIMIT,
    axs::FEED_FORWARD,     axs::SPEED_FEED_FORWARD, axs::ACCEL_FEED_FORWARD, axs::FOLLOWING_ALARM,
    axs::COUNTS_NUMERATOR, axs::OUTPUT_OFFSET,    axs::BACKLASH};

HANDLE AutotuneRun::s_threadHandle = 0;

AutotuneRun::AutotuneRun(AutotuneSettings* settings, AutotuneReport* owner, CommissioningControl& control,
                         CommissioningAxes& axes, CommissioningChannel& channel, CommissioningPlc& plc,
                         CommissioningTrace& trace)
    : m_Control(control),
      m_Axes(axes),
      m_Channel(channel),
      m_Plc(plc),
      m_Trace(trace),
      m_Settings(settings),
      m_Owner(owner),
      m_Analysis(control, axes, trace) {}

AutotuneRun::~AutotuneRun() {
  if (!m_OwnsThread || !s_threadHandle) return;
  Abort();
  EndScreenThread(m_Control.Services(), s_threadHandle);
}

// ---- Start -------------------------------------------------------------------------------------

void AutotuneRun::DecodeOutput(int32_t n, int32_t* byte, int32_t* bit) {
  *bit = n % 8 - 1;
  *byte = (n + 7 - *bit) / 8;
}

void AutotuneRun::BackUpAxes() {
  for (int32_t a = 0; a < 8; ++a) {
    for (int32_t k = 0; k < kBackupIds; ++k) m_Backup[a].values[k] = m_Axes.AxisSetting(a, kBackup[k]);
    if (a == m_Settings->axis) {
      m_Settings->results[TUNE_FEEDBACK_SCALE] = m_Backup[a].values[B_SCALE];
      m_Settings->results[TUNE_OFFSET] = m_Backup[a].values[B_OFFSET];
    }
    for (int32_t id : kGainIds) m_Axes.SetAxisSetting(a, id, 0.0);
    m_Axes.SetAxisSetting(a, axs::BACKLASH, 0.0);
  }
}

bool AutotuneRun::StartAutotuning() {
  if (IsRunning()) return false;
  const int32_t axis = m_Settings->axis;
  if (axis < 0 || axis > 7) return false;
  m_PowerFound = m_Plc.Output(plcbit::kMachineOnOutput) && m_Plc.Output(plcbit::kPowerOutput);
  BackUpAxes();
  DecodeOutput(m_Settings->enableOutput, &m_EnableByte, &m_EnableBit);
  m_BrakeByte = m_BrakeBit = -1;
  if (m_Settings->brakeOutput != 0) {
    DecodeOutput(m_Settings->brakeOutput, &m_BrakeByte, &m_BrakeBit);
    if (m_BrakeByte < 1) m_BrakeByte = 1;
    if (m_BrakeBit < 0) m_BrakeBit = 0;
  }
  EnableOutput(0);
  // Cleared here, not by the thread: an abort asked for as soon as the run starts is kept.
  m_AbortRequested = 0;
  m_RunActive = 1;
  EndScreenThread(m_Control.Services(), s_threadHandle);
  m_OwnsThread = StartScreenThread(m_Control.Services(), s_threadHandle, &AutotuneRun::AutotuneThreadEntry, this,
                                   kStackSize, "AUTOTUNING");
  if (!m_OwnsThread) {
    // Nothing runs to restore the axes: they get back what they had, the enable its logic.
    for (int32_t a = 0; a < 8; ++a) RestoreAxis(a, false);
    ReleaseOutput(m_EnableByte, m_EnableBit);
    m_RunActive = 0;
    return false;
  }
  return true;
}

unsigned AutotuneRun::AutotuneThreadEntry(void* run) {
  static_cast<AutotuneRun*>(run)->RunSequence();
  return 0;
}

// ---- Main sequence -----------------------------------------------------------------------------

void AutotuneRun::Post(int16_t status, int32_t data1, int32_t data2) {
  if (m_Owner) m_Owner->PostAutotuneStatus(status, data1, data2);
}

void AutotuneRun::ResetFlags() {
  m_Analysis.idealPositions.clear();
  m_Analysis.realPositions.clear();
  m_GainsCleared = m_SpindlePrepared = m_AxisZeroed = 0;
  m_FfjAllowed = m_KdAllowed = m_OutputsEnabled = m_FfvSettled = 0;
  for (bool& ran : m_Ran) ran = false;
}

const wchar_t* AutotuneRun::ResultText(bool success, int32_t code) {
  if (success) return L"AUTOTUNING: END SUCCESSFULLY";
  switch (code) {
    case kAbort: return L"AUTOTUNING: ABORT";
    case kOvershoot: return L"AUTOTUNING: OVERSHOOT ERROR";
    case kMaxSpeedError: return L"AUTOTUNING: ERROR MAX SPEED";
    case kLimitError: return L"AUTOTUNING: ERROR LIMIT";
    default: return L" ";
  }
}

int32_t AutotuneRun::RunSequence() {
  m_Settings->runEnd = 0;
  m_Phase = 0;
  Post(kStatusBusy, 0, 0);
  m_ErrorCode = kAbort;
  m_ErrorValue = -1;
  ResetFlags();
  bool result = false;
  if (WaitForMachine()) {
    for (int32_t a = 0; a < 8; ++a)
      for (int32_t id : kGainIds) m_Axes.SetAxisSetting(a, id, 0.0);
    Set(axs::OVERRIDE, 0.0);
    RunPhases(result);
  }
  EndSequence(result);
  m_RunActive = 0;
  return 0;
}

// The machine logic's answer to event 10011: machine on (1.4), its settle time, then the drive
// power (1.0). No time-out of its own: only the outputs, an abort or the program's stop end it.
bool AutotuneRun::WaitForMachine() {
  m_Control.PostPowerOn(kChannel);
  CommissioningPlc& plc = m_Plc;
  const int32_t settle = static_cast<int32_t>(m_Axes.GeneralParam(gen::DRIVE_ENABLE_WAIT_MS));
  bool armed = false;
  int32_t armedAt = 0;
  for (;;) {
    if (m_AbortRequested || krn::IsStopRequested()) {
      bool ignored = false;
      AbortPhase(ignored);
      return false;
    }
    if (armed && ElapsedMs(armedAt, m_Control.Services().GetTimeMs()) > settle && plc.Output(plcbit::kPowerOutput)) {
      m_Control.WaitMs(500);
      return true;
    }
    if (!armed && plc.Output(plcbit::kMachineOnOutput)) {
      armed = true;
      armedAt = m_Control.Services().GetTimeMs();
    }
    krn::WaitForTicksOrStop(1);
  }
}

void AutotuneRun::RunPhase(int32_t phase, bool& result) {
  m_Phase = phase;
  Post(static_cast<int16_t>(phase), 0, 0);
  ClearAxisGains();
  PrepareSpindle();
  m_Ran[phase] = true;
  switch (phase) {
    case PHASE_AXIS_IN_PHASE: result = PhaseAxisInPhase(); break;
    case PHASE_OFFSET: result = PhaseOffsetAdjustment(); break;
    case PHASE_KV: result = PhaseKv(); break;
    case PHASE_FFV: result = PhaseFfv(); break;
    case PHASE_FFA: result = PhaseFfa(); break;
    case PHASE_FFJ: result = PhaseFfj(); break;
    case PHASE_KD: result = PhaseKd(); break;
    default: result = PhaseDriveLoop(); break;
  }
}

// False when the sequence goes to its end before the last phase.
bool AutotuneRun::RunPhases(bool& result) {
  AutotuneSettings& s = *m_Settings;
  double* r = s.results;
  // After an enabled phase, run or not: a failure or an abort ends the phases.
  auto checked = [&](int32_t phase) {
    if (!result || m_AbortRequested) {
      AbortPhase(result);
      return phase == PHASE_FFJ || phase == PHASE_KD;
    }
    return true;
  };
  auto enabled = [&](int32_t phase) { return s.PhaseEnable(phase) == 1; };
  if (s.PhaseEnable(PHASE_DRIVE_LOOP) != 0) {
    RunPhase(PHASE_DRIVE_LOOP, result);
    return checked(PHASE_DRIVE_LOOP);
  }
  if (enabled(PHASE_AXIS_IN_PHASE)) {
    RunPhase(PHASE_AXIS_IN_PHASE, result);
    if (!checked(PHASE_AXIS_IN_PHASE)) return false;
  }
  if (enabled(PHASE_OFFSET)) {
    if (Get(axs::IN_POSITION) != 0.0)
      RunPhase(PHASE_OFFSET, result);
    else
      result = true;
    if (!checked(PHASE_OFFSET)) return false;
  }
  if (enabled(PHASE_KV)) {
    RunPhase(PHASE_KV, result);
    if (!checked(PHASE_KV)) return false;
  } else {
    r[TUNE_KV] = Backup(B_KV);
  }
  if (enabled(PHASE_FFV)) {
    RunPhase(PHASE_FFV, result);
    if (!checked(PHASE_FFV) || m_FfvSettled) return false;
  } else if (!m_Ran[PHASE_KV]) {
    r[TUNE_FFV] = Backup(B_FFV);
  }
  if (enabled(PHASE_FFA)) {
    RunPhase(PHASE_FFA, result);
    if (!checked(PHASE_FFA)) return false;
  } else if (!m_Ran[PHASE_KV] && !m_Ran[PHASE_FFV]) {
    r[TUNE_FFA] = Backup(B_FFA);
    r[TUNE_ALARM] = Backup(B_ALARM);
  }
  const bool before6 = m_Ran[PHASE_KV] || m_Ran[PHASE_FFV] || m_Ran[PHASE_FFA];
  if (enabled(PHASE_FFJ)) {
    if (m_FfjAllowed) RunPhase(PHASE_FFJ, result);
    checked(PHASE_FFJ);
  } else if (!before6) {
    r[TUNE_FFJ] = Backup(B_FFJ);
  }
  if (enabled(PHASE_KD)) {
    if (m_KdAllowed) RunPhase(PHASE_KD, result);
    checked(PHASE_KD);
  } else if (!before6 && !m_Ran[PHASE_FFJ]) {
    r[TUNE_KD] = Backup(B_KD);
  }
  return true;
}

// Every way out ends here: the axis stopped, the outputs back to the machine logic, every
// axis's settings as they were at the start.
void AutotuneRun::EndSequence(bool result) {
  AutotuneSettings& s = *m_Settings;
  const int32_t axis = s.axis;
  // What ended it, before the end sequence changes anything. An emergency first: the tuning
  // screen asks for the abort when it sees one.
  s.runEndPhase = m_Phase;
  s.runEndCause = m_Control.IsEmergency() == 1 ? TUNE_END_EMERGENCY : (m_AbortRequested ? TUNE_END_ABORT : TUNE_END_PHASE);
  s.PhaseEnable(PHASE_DRIVE_LOOP) = 0;
  m_Axes.StopAxis(axis);
  WaitStandstill();
  EnableOutput(0);
  ReleaseSpindle();
  ReleaseDriveOutputs();
  Set(axs::OVERRIDE, m_Axes.AxisParam(axis, axp::POTENTIOMETER));
  for (int32_t a = 0; a < 8; ++a) {
    m_Axes.ResetAxis(a);
    RestoreAxis(a, a == axis && s.spindleAxis == 1);
  }
  if (s.results[TUNE_ALARM] == 0.0) s.results[TUNE_ALARM] = Backup(B_ALARM);
  if (result) {
    bool tuned = false;
    for (int32_t p = PHASE_KV; p <= PHASE_KD; ++p) tuned = tuned || m_Ran[p];
    if (!tuned) {
      s.results[TUNE_KD] = Backup(B_KD);
      s.results[TUNE_KI] = Backup(B_KI);
      s.results[TUNE_KIL] = Backup(B_KIL);
    }
    s.runEnd = 1;
    Post(kStatusDone, 0, 0);
  } else {
    s.runEnd = m_ErrorCode;
    Post(kStatusFailed, m_ErrorCode, m_ErrorValue);
  }
}

// In the order the drive needs them: the alarm first, the gains, the feedback and offset last.
void AutotuneRun::RestoreAxis(int32_t axis, bool keepAlarm) {
  static constexpr int32_t kOrder[] = {B_ALARM, B_FFJ, B_FFV, B_FFA, B_KD,    B_KI,
                                       B_KIL,   B_KV,  B_BACKLASH, B_SCALE, B_OFFSET};
  for (int32_t slot : kOrder) {
    if (slot == B_ALARM && keepAlarm) continue;
    m_Axes.SetAxisSetting(axis, kBackup[slot], m_Backup[axis].values[slot]);
  }
}

// ---- Helpers of the sequence and the phases ----------------------------------------------------

double AutotuneRun::Get(int32_t id) { return m_Axes.AxisSetting(m_Settings->axis, id); }
void AutotuneRun::Set(int32_t id, double value) { m_Axes.SetAxisSetting(m_Settings->axis, id, value); }

bool AutotuneRun::Stopped() {
  return m_Control.IsEmergency() == 1 || m_AbortRequested || krn::IsStopRequested();
}

void AutotuneRun::ClearAxisGains() {
  if (m_GainsCleared) return;
  for (int32_t id : {axs::PID_GAIN, axs::PID_DERIVATIVE, axs::PID_INTEGRAL, axs::PID_INTEGRAL_LIMIT,
                     axs::SPEED_FEED_FORWARD, axs::ACCEL_FEED_FORWARD, axs::FEED_FORWARD,
                     axs::FOLLOWING_ALARM})
    Set(id, 0.0);
  m_GainsCleared = 1;
}

void AutotuneRun::PrepareSpindle() {
  if (m_Settings->spindleAxis != 1 || m_SpindlePrepared) return;
  m_Channel.ResetSpindle(kChannel, 0);
  Backup(B_ALARM) = Get(axs::FOLLOWING_ALARM);
  m_SpindlePrepared = 1;
}

void AutotuneRun::ReleaseSpindle() {
  if (m_Settings->spindleAxis == 1 && m_SpindlePrepared) m_Channel.ResetSpindle(kChannel, 1);
}

// Outputs beyond the image or on a multiple of 8 address nothing.
void AutotuneRun::ForceOutput(int32_t byte, int32_t bit, int32_t value) {
  if (byte < 0 || byte >= kOutputBytes || bit < 0 || bit > 7) return;
  m_Plc.ForceOutputBit(1, PlcBit{byte, bit}, value);
}

void AutotuneRun::ReleaseOutput(int32_t byte, int32_t bit) {
  if (byte < 0 || byte >= kOutputBytes || bit < 0 || bit > 7) return;
  m_Plc.ForceOutputBit(0, PlcBit{byte, bit}, 0);
}

// A negative wait releases the brake that long before the drive is enabled; otherwise the drive
// holds the axis for the wait before the brake lets go.
void AutotuneRun::EnableDriveOutputs() {
  if (m_OutputsEnabled) return;
  const int32_t w = m_Settings->brakeWaitMs;
  const bool brake = m_BrakeByte != -1 && m_BrakeBit != -1;
  if (w < 0) {
    if (brake) {
      ForceOutput(m_BrakeByte, m_BrakeBit, 1);
      m_Control.WaitMs(-w);
    }
    EnableOutput(1);
  } else {
    EnableOutput(1);
    if (brake) {
      m_Control.WaitMs(w);
      ForceOutput(m_BrakeByte, m_BrakeBit, 1);
    }
  }
  m_OutputsEnabled = 1;
}

// The power stop undoes the run's own power start only: a machine the run found on (machine on
// and power) stays on, its drives back under the machine logic's enable and given the settle time
// of the power start before the axes are reset on them. A power stop there left every drive off
// without a word, and the next jog ran into the following-error alarm.
void AutotuneRun::ReleaseDriveOutputs() {
  if (!m_PowerFound) m_Control.PostPowerOff(kChannel);
  m_Control.WaitMs(200);
  ReleaseOutput(m_EnableByte, m_EnableBit);
  if (m_BrakeByte != -1 && m_BrakeBit != -1) ReleaseOutput(m_BrakeByte, m_BrakeBit);
  if (m_PowerFound) m_Control.WaitMs(static_cast<int32_t>(m_Axes.GeneralParam(gen::DRIVE_ENABLE_WAIT_MS)));
}

void AutotuneRun::AbortPhase(bool& result) {
  result = false;
  m_Axes.StopAxis(m_Settings->axis);
  EnableOutput(0);
}

// Standstill when the measured speed over 100 ms is at most 0.5 % of the tuning speed; the speed
// is signed, so a motion towards smaller positions counts as standstill.
bool AutotuneRun::WaitStandstill() {
  const int32_t axis = m_Settings->axis;
  double previous = m_Axes.GetAxisActualPosition(axis);
  for (;;) {
    if (Stopped()) {
      m_Axes.StopAxis(axis);
      EnableOutput(0);
      return false;
    }
    m_Control.WaitMs(100);
    const double p = m_Axes.GetAxisActualPosition(axis);
    const double speed = (p - previous) / 100.0 * 60000.0;
    const double share = m_Settings->maxSpeed != 0.0 ? speed / m_Settings->maxSpeed * 100.0 : 0.0;
    if (share <= 0.5) {
      m_Axes.StopAxis(axis);
      return true;
    }
    previous = p;
    Sleep(0);
  }
}

void AutotuneRun::ZeroAxis(int32_t force) {
  if (force != 1 && !(force == 0 && !m_AxisZeroed)) return;
  m_Axes.ResetAxis(m_Settings->axis);
  m_Axes.PresetAxisPosition(m_Settings->axis, 0.0);
  m_AxisZeroed = 1;
}
