// The spindle warm-up: due decision and the "Cycle Warm-up" sequence.
#include "commissioning/warmup/WarmUpCycle.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "core/MachineTime.h"
#include "core/Maintenance.h"
#include "core/OperatorDisplay.h"
#include "iso/IsoModule.h"

namespace {

constexpr int32_t kChannel = 1;
constexpr DWORD kPollMs = 50;

WarmUpData& Data() { return *g_CNC.GetMaintenance()->GetWarmUpData(); }

// Repetitions of a step: the absolute count, 0 counting as 1.
int32_t Repetitions(double r) {
  int32_t n = static_cast<int32_t>(std::fabs(r));
  return n == 0 ? 1 : n;
}

int32_t ElapsedMs(int32_t from, int32_t to) { return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from)); }

}  // namespace

int32_t WarmUpSpindle::ActiveTool() { return g_CNC.Iso().Channel(kChannel).GetActiveTool(); }
int32_t WarmUpSpindle::ToolChange(int32_t tool) { return g_CNC.Genm().ToolChange(kChannel, tool, 0); }
int32_t WarmUpSpindle::ExecM11(int32_t speed) { return g_CNC.Genm().ExecM11(kChannel, speed); }
int32_t WarmUpSpindle::SpindleStart(int32_t direction) {
  return g_CNC.Genm().SpindleStart(kChannel, direction);
}
int32_t WarmUpSpindle::SpindleStop() { return g_CNC.Genm().SpindleStop(kChannel); }

WarmUpCycle* InstalledWarmUpCycle() { return dynamic_cast<WarmUpCycle*>(g_CNC.GetWarmUpCheck()); }

WarmUpCycle::WarmUpCycle(WarmUpSpindle* spindle) : m_Spindle(spindle ? spindle : &m_Genm) {}

WarmUpCycle::~WarmUpCycle() {
  if (!m_Thread) return;
  if (m_Running.load()) Stop();
  WaitForSingleObject(m_Thread, INFINITE);
  g_CNC.UnregisterThread(m_Thread);
  CloseHandle(m_Thread);
}

bool WarmUpCycle::CheckDue(int32_t notify) {
  MachineTime& times = g_CNC.Time();
  int32_t lastStop = times.GetSpindleLastAbsStopTime();
  if (times.GetSpindleLastAbsStartTime() >= lastStop) return false;
  int32_t idle = g_CNC.GetTimeSeconds() - lastStop;
  if (idle < 0) return false;
  const WarmUpData& data = Data();
  if (data.enable == 0) {
    m_Level = 0;
    return false;
  }
  int32_t level = 0;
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
  status.finished = 1;
  SetStatus(status);
}

void WarmUpCycle::SetWaitFlags(uint8_t wait, uint8_t armed) {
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
  if (m_WaitArmed == 1) m_WaitFlag = 0;
}

const WarmUpProgram* WarmUpCycle::GetProgram(int32_t level) {
  if (level < 1 || level > WARMUP_LEVELS) return nullptr;
  return &Data().programs[level - 1];
}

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
  m_Running = 1;
  m_FirstStartTime = 0;
  if (m_Thread) {
    WaitForSingleObject(m_Thread, INFINITE);
    g_CNC.UnregisterThread(m_Thread);
    CloseHandle(m_Thread);
    m_Thread = 0;
  }
  m_Thread = _beginthreadex(nullptr, 32768, &WarmUpCycle::Entry, this, 0, nullptr);
  if (m_Thread)
    g_CNC.RegisterThread(m_Thread, "Cycle Warm-up");
  else
    m_Running = 0;
  return true;
}

void WarmUpCycle::Stop() {
  m_StopRequested = 1;
  m_RunEnable = 0;
  if (m_Thread) WaitForSingleObject(m_Thread, INFINITE);
  m_RunEnable = 1;
}

void WarmUpCycle::EndWithStop() {
  m_StopRequested = 1;
  m_RunEnable = 0;
  if (m_Thread != 0 && g_CNC.EndStoppedThread(m_Thread, "Cycle Warm-up")) m_Thread = 0;
  if (m_Thread == 0) m_RunEnable = 1;
}

unsigned WarmUpCycle::Entry(void* cycle) { return static_cast<WarmUpCycle*>(cycle)->Run(); }

bool WarmUpCycle::Hold(WarmUpStatus& st, int32_t phaseStart, int32_t limitMs, int32_t startMs,
                       bool& failed) {
  while (m_RunEnable.load()) {
    if (g_CNC.IsEmergency() || krn::IsStopRequested()) {
      st.state = WARMUP_STOPPED;
      SetStatus(st);
      m_RunEnable = 0;
      failed = true;
      return false;
    }
    int32_t now = g_CNC.GetTimeMs();
    if (ElapsedMs(phaseStart, now) > limitMs) return true;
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
  const bool empty = st.state == WARMUP_NO_STEP;
  st.finished = 0;
  SetStatus(st);

  const WarmUpData& data = Data();
  if (data.toolNumber != 0 && data.toolNumber != m_Spindle->ActiveTool()) {
    if (m_Spindle->ToolChange(data.toolNumber) == 2) {
      st.state = WARMUP_TOOL_FAILED;
      st.finished = 1;
      SetStatus(st);
      m_Running = 0;
      return 0;
    }
    SetWaitFlags(1, 1);
    st.state = WARMUP_WAIT_OK;
    SetStatus(st);
    for (;;) {
      uint8_t wait = 0, armed = 0;
      GetWaitFlags(&wait, &armed);
      if (g_CNC.IsEmergency() || !m_RunEnable.load() || krn::IsStopRequested()) {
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
  const int32_t startMs = g_CNC.GetTimeMs();

  bool failed = false;
  for (int32_t i = 0; m_RunEnable.load(); ++i) {
    if (g_CNC.IsEmergency()) {
      m_RunEnable = 0;
      failed = true;
      break;
    }
    if (i >= WARMUP_STEPS) {
      st.finished = 1;
      SetStatus(st);
      m_RunEnable = 0;
      break;
    }
    const int32_t n = Repetitions(program->repetitions[i]);
    for (int32_t rep = 0; rep < n && m_RunEnable.load(); ++rep) {
      int32_t stepStart = g_CNC.GetTimeMs();
      double s = std::fabs(program->speed[i]);
      if (s == 0.0) {  // the list has ended
        st.finished = 1;
        SetStatus(st);
        m_RunEnable = 0;
        break;
      }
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
      if (m_FirstStartTime == 0 && m_RunEnable.load()) m_FirstStartTime = g_CNC.GetTimeSeconds();
      const int32_t runMs = static_cast<int32_t>(std::fabs(program->runTime[i]) * 1000.0);
      if (!Hold(st, stepStart, runMs, startMs, failed)) break;
      if (program->pauseTime[i] != 0.0) {
        int32_t pauseStart = g_CNC.GetTimeMs();
        if (m_Spindle->SpindleStop() != 0) {
          st.finished = 1;
          failed = true;
          st.state = WARMUP_STOP_FAILED;
          SetStatus(st);
          m_RunEnable = 0;
          break;
        }
        const int32_t pauseMs = static_cast<int32_t>(std::fabs(program->pauseTime[i]) * 1000.0);
        if (!Hold(st, pauseStart, pauseMs, startMs, failed)) break;
      }
      Sleep(0);
    }
    Sleep(0);
  }

  if (m_Spindle->SpindleStop() != 0) {
    st.finished = 1;
    failed = true;
    st.state = WARMUP_STOP_FAILED;
    SetStatus(st);
  }
  st.elapsedSeconds = static_cast<uint32_t>(ElapsedMs(startMs, g_CNC.GetTimeMs()) / 1000);
  st.finished = 1;
  if (!failed) {
    if (m_StopRequested.load()) {
      st.state = WARMUP_STOPPED;
    } else if (empty) {
      // A level without a program ran nothing: say so, but restart the idle time all the
      // same, or the spindle would stay locked out for good.
      st.state = WARMUP_NO_STEP;
      g_CNC.Time().OnSpindleStop();
    } else {
      st.state = WARMUP_COMPLETE;
      GetOperatorDisplay().ClearMessageLine();
      GetOperatorDisplay().ShowWarningText(L"Warm-up complete successfully!");
      g_CNC.Time().OnSpindleStart(m_FirstStartTime);
      g_CNC.Time().OnSpindleStop();
    }
  }
  SetStatus(st);
  m_Running = 0;
  m_RunEnable = 1;
  return 0;
}
