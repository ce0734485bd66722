// The open-loop drive test and its "OPEN LOOP" supervision thread.
#include "commissioning/drivetest/OpenLoopTest.h"

#include <utility>

#include "core/CNC.h"
#include "io/plc/PlcBits.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

namespace {

// The open-loop settings, in the order they are saved, and the order they are put back.
constexpr axs::Id kOpenLoopIds[11] = {
    axs::PID_GAIN,           axs::PID_DERIVATIVE,  axs::PID_INTEGRAL,
    axs::PID_INTEGRAL_LIMIT, axs::FEED_FORWARD,    axs::SPEED_FEED_FORWARD,
    axs::ACCEL_FEED_FORWARD, axs::FOLLOWING_ALARM, axs::COUNTS_NUMERATOR,
    axs::OUTPUT_OFFSET,      axs::BACKLASH};
constexpr axs::Id kRestoreOrder[11] = {
    axs::FOLLOWING_ALARM, axs::ACCEL_FEED_FORWARD, axs::FEED_FORWARD,       axs::SPEED_FEED_FORWARD,
    axs::PID_DERIVATIVE,  axs::PID_INTEGRAL,       axs::PID_INTEGRAL_LIMIT, axs::PID_GAIN,
    axs::BACKLASH,        axs::COUNTS_NUMERATOR,   axs::OUTPUT_OFFSET};
// A new test waits this long for an earlier supervision thread before it gives up.
constexpr DWORD kPreviousTestWaitMs = 1000;

int32_t SavedIndex(int32_t id) {
  for (int32_t i = 0; i < 11; ++i)
    if (kOpenLoopIds[i] == id) return i;
  return -1;
}

}  // namespace

void OpenLoopTest::StopSupervision() {
  if (!m_Thread) return;
  m_Stop = 1;
  WaitForSingleObject(m_Thread, INFINITE);
  g_CNC.UnregisterThread(m_Thread);
  CloseHandle(m_Thread);
  m_Thread = 0;
}

double OpenLoopTest::GetSaved(int32_t axis, int32_t id) const {
  const int32_t i = SavedIndex(id);
  return axis >= 0 && axis < 8 && i >= 0 ? m_Saved[axis][i] : 0.0;
}

bool OpenLoopTest::Start(std::function<void()> onPowerOutput) {
  g_CNC.PostEvent10012(1);
  for (int32_t tries = 0; plcbit::PhysicalOutput(g_CNC.Plc(), plcbit::kMachineOnOutput);) {
    if (!krn::SleepOrStop(100) || ++tries >= 20) return false;
  }
  // Only one supervision at a time; an earlier one that does not end soon refuses the start.
  if (m_Thread) {
    if (WaitForSingleObject(m_Thread, kPreviousTestWaitMs) != WAIT_OBJECT_0) return false;
    g_CNC.UnregisterThread(m_Thread);
    CloseHandle(m_Thread);
    m_Thread = 0;
  }
  AXES_Module& axes = g_CNC.Axes();
  for (int32_t axis = 0; axis < 8; ++axis) {
    for (int32_t i = 0; i < 11; ++i) m_Saved[axis][i] = axes.GetAxisParam(axis, kOpenLoopIds[i]);
    axes.SetAxisParam(axis, axs::PID_GAIN, 0.0);
    axes.SetAxisParam(axis, axs::FOLLOWING_ALARM, 1000000.0);
    for (axs::Id id : {axs::PID_DERIVATIVE, axs::PID_INTEGRAL, axs::PID_INTEGRAL_LIMIT})
      axes.SetAxisParam(axis, id, 0.0);
    axes.SetAxisParam(axis, axs::FEED_FORWARD, 100.0);
    for (axs::Id id : {axs::SPEED_FEED_FORWARD, axs::ACCEL_FEED_FORWARD, axs::BACKLASH})
      axes.SetAxisParam(axis, id, 0.0);
  }
  g_CNC.PostInternalEmergency();
  g_CNC.PostEvent10011(1);
  m_OnPowerOutput = std::move(onPowerOutput);
  // The arming time counts from the start, not from the thread's first look, which may come late.
  m_StartUs = krn::NowUs();
  m_Running = 1;
  m_Stop = 0;
  m_Thread = _beginthreadex(nullptr, 32768, &OpenLoopTest::Entry, this, 0, nullptr);
  if (!m_Thread) {
    End();
    m_Running = 0;
    return false;
  }
  g_CNC.RegisterThread(m_Thread, "OPEN LOOP");
  return true;
}

// The supervision: one look per kernel tick. Not armed (output 1.4) within the time limit, the
// test ends and the settings go back.
unsigned OpenLoopTest::Entry(void* test) { return static_cast<OpenLoopTest*>(test)->Supervise(); }

unsigned OpenLoopTest::Supervise() {
  bool armed = false;
  const int64_t start = m_StartUs;
  PLC_Module& plc = g_CNC.Plc();
  for (;;) {
    if (m_Stop.load() || krn::IsStopRequested()) break;
    if (g_CNC.IsEmergency() && armed) {
      End();
      break;
    }
    if (plcbit::Output(plc, plcbit::kPowerOutput)) {
      if (m_OnPowerOutput) m_OnPowerOutput();
      break;
    }
    if (plcbit::Output(plc, plcbit::kMachineOnOutput)) armed = true;
    if (!armed && krn::NowUs() - start >= int64_t{kArmSeconds} * 1'000'000) {
      End();
      break;
    }
    krn::WaitForTicksOrStop(1);
  }
  m_Running = 0;
  return 0;
}

void OpenLoopTest::End() {
  g_CNC.PostEvent10012(1);
  krn::SleepOrStop(500);
  AXES_Module& axes = g_CNC.Axes();
  for (int32_t axis = 0; axis < 8; ++axis)
    for (axs::Id id : kRestoreOrder)
      axes.SetAxisParam(axis, id, m_Saved[axis][SavedIndex(id)]);
}
