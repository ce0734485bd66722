// The open-loop drive test and its "OPEN LOOP" supervision thread.
#include "commissioning/drivetest/OpenLoopTest.h"

#include <utility>

#include "commissioning/CommissioningMachine.h"
#include "io/plc/PlcBits.h"
#include "motion/AxisSettings.h"
#include "ui/program/ScreenThread.h"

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
  EndScreenThread(m_Control.Services(), m_Thread);
}

double OpenLoopTest::GetSaved(int32_t axis, int32_t id) const {
  const int32_t i = SavedIndex(id);
  return axis >= 0 && axis < 8 && i >= 0 ? m_Saved[axis][i] : 0.0;
}

bool OpenLoopTest::Start(std::function<void()> onPowerOutput) {
  m_Control.PostPowerOff(1);
  for (int32_t tries = 0; m_Plc.PhysicalOutput(plcbit::kMachineOnOutput);) {
    if (!krn::SleepOrStop(100) || ++tries >= 20) return false;
  }
  // Only one supervision at a time; an earlier one that does not end soon refuses the start.
  if (m_Thread && WaitForSingleObject(m_Thread, kPreviousTestWaitMs) != WAIT_OBJECT_0) return false;
  EndScreenThread(m_Control.Services(), m_Thread);
  CommissioningAxes& axes = m_Axes;
  for (int32_t axis = 0; axis < 8; ++axis) {
    for (int32_t i = 0; i < 11; ++i) m_Saved[axis][i] = axes.AxisSetting(axis, kOpenLoopIds[i]);
    axes.SetAxisSetting(axis, axs::PID_GAIN, 0.0);
    axes.SetAxisSetting(axis, axs::FOLLOWING_ALARM, 1000000.0);
    for (axs::Id id : {axs::PID_DERIVATIVE, axs::PID_INTEGRAL, axs::PID_INTEGRAL_LIMIT})
      axes.SetAxisSetting(axis, id, 0.0);
    axes.SetAxisSetting(axis, axs::FEED_FORWARD, 100.0);
    for (axs::Id id : {axs::SPEED_FEED_FORWARD, axs::ACCEL_FEED_FORWARD, axs::BACKLASH})
      axes.SetAxisSetting(axis, id, 0.0);
  }
  m_Control.PostInternalEmergency();
  m_Control.PostPowerOn(1);
  m_OnPowerOutput = std::move(onPowerOutput);
  // The arming time counts from the start, not from the thread's first look, which may come late.
  m_StartUs = krn::NowUs();
  m_Running = 1;
  m_Stop = 0;
  if (!StartScreenThread(m_Control.Services(), m_Thread, &OpenLoopTest::Entry, this, 32768, "OPEN LOOP")) {
    End();
    m_Running = 0;
    return false;
  }
  return true;
}

// The supervision: one look per kernel tick. Not armed (output 1.4) within the time limit, the
// test ends and the settings go back.
unsigned OpenLoopTest::Entry(void* test) { return static_cast<OpenLoopTest*>(test)->Supervise(); }

unsigned OpenLoopTest::Supervise() {
  bool armed = false;
  const int64_t start = m_StartUs;
  CommissioningPlc& plc = m_Plc;
  for (;;) {
    if (m_Stop.load() || krn::IsStopRequested()) break;
    if (m_Control.IsEmergency() && armed) {
      End();
      break;
    }
    if (plc.Output(plcbit::kPowerOutput)) {
      if (m_OnPowerOutput) m_OnPowerOutput();
      break;
    }
    if (plc.Output(plcbit::kMachineOnOutput)) armed = true;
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
  m_Control.PostPowerOff(1);
  krn::SleepOrStop(500);
  CommissioningAxes& axes = m_Axes;
  for (int32_t axis = 0; axis < 8; ++axis)
    for (axs::Id id : kRestoreOrder)
      axes.SetAxisSetting(axis, id, m_Saved[axis][SavedIndex(id)]);
}
