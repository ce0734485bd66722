// The spindle warm-up: due decision and the "Cycle Warm-up" sequence.
#include "commissioning/warmup/WarmUpCycle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "commissioning/CommissioningMachine.h"
#include "core/Maintenance.h"
#include "core/OperatorDisplay.h"
#include "ui/program/ScreenThread.h"

namespace {

constexpr int32_t kChannel = 1;
// In the wait loops the emergency and the stop flags are looked at once per poll, so a stop is
// noticed there within about 50 ms.
constexpr DWORD kPollMs = 50;
// A started spindle reaches half its speed within this time of the speed command (the start
// waits for its ramp), or the start did not take.
constexpr int32_t kSettleMs = 3000;

// Repetitions of a step: the absolute count, 0 counting as 1.
int32_t Repetitions(double r) {
  // The cast drops the fraction before the test for 0: 2.9 gives 2, -3 gives 3 and 0.4 gives 1.
  int32_t n = static_cast<int32_t>(std::fabs(r));
  return n == 0 ? 1 : n;
}

// Subtracts unsigned so that the result survives a wrap of the millisecond counter: from
// 2147483640 to -2147483640 gives 16, where a signed subtraction would overflow.
int32_t ElapsedMs(int32_t from, int32_t to) { return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from)); }

}  // namespace

int32_t ChannelWarmUpSpindle::ActiveTool() { return m_Channel.ActiveTool(kChannel); }
int32_t ChannelWarmUpSpindle::ToolChange(int32_t tool) { return m_Channel.ToolChange(kChannel, tool, 0); }
int32_t ChannelWarmUpSpindle::ExecM11(int32_t speed) { return m_Channel.ExecM11(kChannel, speed); }
int32_t ChannelWarmUpSpindle::SpindleStart(int32_t direction) {
  return m_Channel.SpindleStart(kChannel, direction);
}
int32_t ChannelWarmUpSpindle::SpindleStop() { return m_Channel.SpindleStop(kChannel); }
int32_t ChannelWarmUpSpindle::MeasuredRpm() {
  const int32_t axis = m_Channel.SpindleMachineAxis(kChannel);
  // Hold takes this 0 as a standing spindle, so a run phase commanded at 1 rpm or more then ends
  // in WARMUP_START_FAILED.
  return axis >= 0 ? m_Axes.GetAxisRpm(axis) : 0;
}

WarmUpCycle* InstalledWarmUpCycle(CommissioningChannel& channel) {
  return dynamic_cast<WarmUpCycle*>(channel.InstalledWarmUpCheck());
}

WarmUpCycle::WarmUpCycle(CommissioningControl& control, CommissioningAxes& axes, CommissioningChannel& channel,
                         WarmUpSpindle* spindle)
    : m_Control(control), m_Channel(channel), m_Genm(channel, axes), m_Spindle(spindle ? spindle : &m_Genm) {}

// The thread works on this object's members, so a running sequence is stopped and waited for
// before the handle is given up.
WarmUpCycle::~WarmUpCycle() {
  if (m_Thread && m_Running.load()) Stop();
  EndScreenThread(m_Control.Services(), m_Thread);
}

bool WarmUpCycle::CheckDue(int32_t notify) {
  int32_t lastStop = m_Channel.SpindleLastStopTime();
  // A start no older than the last stop means the spindle is in use; the stored level then stays
  // as it was.
  if (m_Channel.SpindleLastStartTime() >= lastStop) return false;
  int32_t idle = m_Control.GetTimeSeconds() - lastStop;
  // The clock can have been set back since the stop; no idle time can be told from that.
  if (idle < 0) return false;
  const WarmUpData& data = m_Channel.WarmUpSettings();
  if (data.enable == 0) {
    m_Level = 0;
    return false;
  }
  int32_t level = 0;
  // Goes from level 4 down, so the highest level whose threshold is passed wins. The comparison is
  // strict: 8.5 hours count as 8, or 28800 s, and the level is due from 28801 s of idle time.
  for (int32_t n = 4; n >= 1 && level == 0; --n) {
    // Whole hours only: a threshold under an hour switches its level off.
    double hours = std::trunc(std::fabs(data.idleHours[n - 1]));
    double threshold = hours * 3600.0;
    if (threshold != 0.0 && idle > threshold) level = n;
  }
  m_Level = level;
  if (level != 0 && notify) GetOperatorDisplay().ShowWarning(40, nullptr);
  return level != 0;
}

void WarmUpCycle::GetStatus(int32_t out[10]) {
  WarmUpStatus status;
  GetStatus(&status);
  std::memcpy(out, &status, sizeof status);
}

WarmUpStatus* WarmUpCycle::GetStatus(WarmUpStatus* out) {
  std::lock_guard<std::mutex> lock(m_Lock);
  *out = m_Status;
  return out;
}

void WarmUpCycle::SetStatus(const WarmUpStatus& status) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Status = status;
}

void WarmUpCycle::ResetStatus() {
  WarmUpStatus status{};
  // Everything else is 0, and state 0 is WARMUP_RUNNING, so only `finished` tells an idle cycle
  // from a running one here.
  status.finished = 1;
  SetStatus(status);
}

void WarmUpCycle::SetWaitFlags(uint8_t wait, uint8_t armed) {
  // Both flags change under one lock, so the waiting sequence cannot read a new one beside an old
  // one.
  std::lock_guard<std::mutex> lock(m_Lock);
  m_WaitFlag = wait;
  m_WaitArmed = armed;
}

void WarmUpCycle::GetWaitFlags(uint8_t* wait, uint8_t* armed) {
  std::lock_guard<std::mutex> lock(m_Lock);
  *wait = m_WaitFlag;
  *armed = m_WaitArmed;
}

void WarmUpCycle::ClearWaitIfArmed() {
  std::lock_guard<std::mutex> lock(m_Lock);
  // An OK given while no tool change waits has no effect. The armed flag stays set; the cleared
  // wait flag alone lets Run go on.
  if (m_WaitArmed == 1) m_WaitFlag = 0;
}

const WarmUpProgram* WarmUpCycle::GetProgram(int32_t level) {
  if (level < 1 || level > WARMUP_LEVELS) return nullptr;
  return &m_Channel.WarmUpSettings().programs[level - 1];
}

// Publishes the totals before the first step. The step list ends at the first zero speed or after
// WARMUP_STEPS entries. Times are cut to whole seconds before they are multiplied: 3 repetitions
// of 90.7 s run and 30.2 s pause give 3 x 90 + 3 x 30 = 360 s.
void WarmUpCycle::PrepareStatus(int32_t level) {
  ResetStatus();
  WarmUpStatus status{};
  const WarmUpProgram* program = GetProgram(level);
  if (!program) {
    status.state = WARMUP_NOT_FOUND;
    SetStatus(status);
    return;
  }
  uint32_t total = 0;
  int32_t steps = 0;
  for (; steps < WARMUP_STEPS && program->speed[steps] != 0.0; ++steps) {
    uint32_t n = static_cast<uint32_t>(Repetitions(program->repetitions[steps]));
    total += static_cast<uint32_t>(std::trunc(std::fabs(program->runTime[steps]))) * n +
             static_cast<uint32_t>(std::trunc(std::fabs(program->pauseTime[steps]))) * n;
  }
  if (steps == 0) {
    status.state = WARMUP_NO_STEP;
  } else {
    status.totalSeconds = total;
    status.stepCount = steps;
  }
  SetStatus(status);
}

bool WarmUpCycle::Start(int32_t level) {
  if (m_Running.load()) return false;
  m_Level = level;
  if (level == 0) return false;
  // Set before the thread exists: set afterwards, it could overwrite the 0 of a sequence that had
  // already ended, and the cycle would count as running for good.
  m_Running = 1;
  m_FirstStartTime = 0;
  // The handle of the previous, ended sequence is still held and has to be given up before
  // m_Thread is filled again.
  EndScreenThread(m_Control.Services(), m_Thread);
  if (!StartScreenThread(m_Control.Services(), m_Thread, &WarmUpCycle::Entry, this, 32768, "Cycle Warm-up"))
    m_Running = 0;
  return true;
}

// Blocks the caller until Run has returned, including its spindle stop. The enable flag is set
// again here because a stop during the wait for the operator's OK leaves Run early, without
// restoring it, and the next sequence would then run no step.
void WarmUpCycle::Stop() {
  m_StopRequested = 1;
  m_RunEnable = 0;
  if (m_Thread) WaitForSingleObject(m_Thread, INFINITE);
  m_RunEnable = 1;
}

void WarmUpCycle::EndWithStop() {
  m_StopRequested = 1;
  m_RunEnable = 0;
  if (m_Thread != 0 && m_Control.EndStoppedThread(m_Thread, "Cycle Warm-up")) m_Thread = 0;
  // While the thread has not ended the flag stays 0, so that it still finds the stop when it next
  // looks.
  if (m_Thread == 0) m_RunEnable = 1;
}

unsigned WarmUpCycle::Entry(void* cycle) { return static_cast<WarmUpCycle*>(cycle)->Run(); }

bool WarmUpCycle::Hold(WarmUpStatus& st, int32_t phaseStart, int32_t limitMs, int32_t startMs,
                       double speed, bool& failed) {
  // A pause passes 0 and so skips the check of the measured speed.
  bool turning = speed < 1.0;
  const int32_t checkMs = std::min(limitMs, kSettleMs);
  while (m_RunEnable.load()) {
    if (m_Control.IsEmergency() || krn::IsStopRequested()) {
      st.state = WARMUP_STOPPED;
      SetStatus(st);
      m_RunEnable = 0;
      failed = true;
      return false;
    }
    int32_t now = m_Control.Services().GetTimeMs();
    const int32_t elapsed = ElapsedMs(phaseStart, now);
    // Once seen turning, the spindle is not checked again in this phase. At 6000 rpm commanded,
    // 3000 rpm in either direction is enough.
    turning = turning || std::abs(m_Spindle->MeasuredRpm()) >= speed / 2.0;
    // Tested before the time limit, so a step shorter than kSettleMs cannot pass with a standing
    // spindle: a 2 s step is judged at 2000 ms.
    if (!turning && elapsed >= checkMs) {
      // Commanded and started, the spindle stands: no step of it ran.
      st.finished = 1;
      st.state = WARMUP_START_FAILED;
      SetStatus(st);
      m_RunEnable = 0;
      failed = true;
      return false;
    }
    if (elapsed > limitMs) return true;
    st.elapsedSeconds = static_cast<uint32_t>(ElapsedMs(startMs, now) / 1000);
    SetStatus(st);
    krn::SleepOrStop(kPollMs);
  }
  return false;
}

unsigned WarmUpCycle::Run() {
  SetWaitFlags(0, 0);
  m_StopRequested = 0;
  const int32_t level = m_Level.load();
  PrepareStatus(level);
  WarmUpStatus st;
  GetStatus(&st);
  const WarmUpProgram* program = GetProgram(level);
  if (!program) {
    st.state = WARMUP_NOT_FOUND;
    st.finished = 1;
    SetStatus(st);
    m_Running = 0;
    return 0;
  }
  // An empty program still goes through the tool change and the loop, which ends at its first zero
  // speed; the flag selects the closing state.
  const bool empty = st.state == WARMUP_NO_STEP;
  st.finished = 0;
  SetStatus(st);

  const WarmUpData& data = m_Channel.WarmUpSettings();
  if (data.toolNumber != 0 && data.toolNumber != m_Spindle->ActiveTool()) {
    if (m_Spindle->ToolChange(data.toolNumber) == 2) {
      st.state = WARMUP_TOOL_FAILED;
      st.finished = 1;
      SetStatus(st);
      m_Running = 0;
      return 0;
    }
    // Armed before WARMUP_WAIT_OK is published, since an OK that came before the flags were set
    // would be ignored and then waited for again.
    SetWaitFlags(1, 1);
    st.state = WARMUP_WAIT_OK;
    SetStatus(st);
    for (;;) {
      uint8_t wait = 0, armed = 0;
      GetWaitFlags(&wait, &armed);
      if (m_Control.IsEmergency() || !m_RunEnable.load() || krn::IsStopRequested()) {
        st.state = WARMUP_STOPPED;
        st.finished = 1;
        SetStatus(st);
        m_Running = 0;
        return 0;
      }
      if (!wait || !armed) break;
      krn::SleepOrStop(kPollMs);
    }
  }
  SetWaitFlags(0, 0);
  st.state = WARMUP_RUNNING;
  SetStatus(st);
  // Taken after the tool change and the OK, so neither counts as elapsed time.
  const int32_t startMs = m_Control.Services().GetTimeMs();

  bool failed = false;
  for (int32_t i = 0; m_RunEnable.load(); ++i) {
    if (m_Control.IsEmergency()) {
      st.state = WARMUP_STOPPED;
      m_RunEnable = 0;
      failed = true;
      break;
    }
    // A program that fills all the steps has no zero speed to end it.
    if (i >= WARMUP_STEPS) {
      st.finished = 1;
      SetStatus(st);
      m_RunEnable = 0;
      break;
    }
    const int32_t n = Repetitions(program->repetitions[i]);
    for (int32_t rep = 0; rep < n && m_RunEnable.load(); ++rep) {
      int32_t stepStart = m_Control.Services().GetTimeMs();
      double s = std::fabs(program->speed[i]);
      if (s == 0.0) {  // the list has ended
        st.finished = 1;
        SetStatus(st);
        m_RunEnable = 0;
        break;
      }
      // Only the amount is limited; the sign of the programmed speed still gives the direction.
      // With -8000 and a limit of 6000 the spindle turns at 6000 rpm in reverse.
      if (std::fabs(data.speedLimit) < s) s = std::fabs(data.speedLimit);
      st.currentStep = i + 1;
      st.commandedSpeed = s;
      SetStatus(st);
      if (m_Spindle->ExecM11(static_cast<int32_t>(s)) != 0) {
        st.finished = 1;
        failed = true;
        st.state = WARMUP_SPEED_FAILED;
        SetStatus(st);
        m_RunEnable = 0;
      }
      // No spindle start after a failed speed command.
      if (m_RunEnable.load() && m_Spindle->SpindleStart(program->speed[i] < 0.0 ? -1 : 1) != 0) {
        st.finished = 1;
        failed = true;
        st.state = WARMUP_START_FAILED;
        SetStatus(st);
        m_RunEnable = 0;
      }
      // Keeps the time of the first successful start only, for the report at the end.
      if (m_FirstStartTime == 0 && m_RunEnable.load()) m_FirstStartTime = m_Control.GetTimeSeconds();
      const int32_t runMs = static_cast<int32_t>(std::fabs(program->runTime[i]) * 1000.0);
      // The phase is timed from before the speed command, so the ramp counts as run time. After a
      // failed command or start the enable flag is 0 and Hold returns false at once.
      if (!Hold(st, stepStart, runMs, startMs, m_RunEnable.load() ? s : 0.0, failed)) break;
      // Without a pause the spindle keeps turning into the next repetition or step.
      if (program->pauseTime[i] != 0.0) {
        int32_t pauseStart = m_Control.Services().GetTimeMs();
        if (m_Spindle->SpindleStop() != 0) {
          st.finished = 1;
          failed = true;
          st.state = WARMUP_STOP_FAILED;
          SetStatus(st);
          m_RunEnable = 0;
          break;
        }
        const int32_t pauseMs = static_cast<int32_t>(std::fabs(program->pauseTime[i]) * 1000.0);
        if (!Hold(st, pauseStart, pauseMs, startMs, 0.0, failed)) break;
      }
      Sleep(0);
    }
    Sleep(0);
  }

  // Reached from every exit of the loop, so the spindle is also stopped after a failure or an
  // emergency. A failed stop replaces the earlier state.
  if (m_Spindle->SpindleStop() != 0) {
    st.finished = 1;
    failed = true;
    st.state = WARMUP_STOP_FAILED;
    SetStatus(st);
  }
  st.elapsedSeconds = static_cast<uint32_t>(ElapsedMs(startMs, m_Control.Services().GetTimeMs()) / 1000);
  st.finished = 1;
  // After a failure the state already names the cause and must not be overwritten.
  if (!failed) {
    if (m_StopRequested.load()) {
      st.state = WARMUP_STOPPED;
    } else if (empty) {
      // A level without a program ran nothing: say so, but restart the idle time all the
      // same, or the spindle would stay locked out for good.
      st.state = WARMUP_NO_STEP;
      m_Channel.OnSpindleStop();
    } else {
      st.state = WARMUP_COMPLETE;
      GetOperatorDisplay().ClearMessageLine();
      GetOperatorDisplay().ShowWarningText(L"Warm-up complete successfully!");
      // The whole warm-up is reported as one start, at the time of its first step, followed by a
      // stop. An interrupted or failed one reports neither here.
      m_Channel.OnSpindleStart(m_FirstStartTime);
      m_Channel.OnSpindleStop();
    }
  }
  // The final status is out before m_Running falls, so whoever sees the cycle idle reads the
  // result and not the last progress.
  SetStatus(st);
  m_Running = 0;
  m_RunEnable = 1;
  return 0;
}
