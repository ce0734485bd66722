/*
 * Start launches a worker that takes the axes through TrimAxis in turn and then either writes the
 * trimmed offsets back or, after an interruption, reloads the live ones. Control runs through
 * m_Run, an atomic flag that Start sets and that Interrupt or the end of the run clears. The
 * thread handle is static, so instances share it, and both Start and the destructor end the
 * previous thread before they go on.
 */
#include "commissioning/offset/OffsetAdjust.h"

#include <cmath>

#include "commissioning/CommissioningMachine.h"
#include "core/params/AxisParams.h"
#include "motion/AxisSettings.h"
#include "ui/program/ScreenThread.h"

namespace {

double Band(CommissioningAxes& axes, int32_t axis) { return axes.AxisSetting(axis, axs::IN_POSITION); }

}  // namespace

HANDLE OffsetAdjust::s_Thread = 0;

OffsetAdjust::OffsetAdjust(OffsetAdjustView* view, CommissioningControl& control, CommissioningAxes& axes)
    : m_Control(control), m_Axes(axes), m_View(view) {}

OffsetAdjust::~OffsetAdjust() {
  Interrupt();
  EndScreenThread(m_Control.Services(), s_Thread);
}

bool OffsetAdjust::Start() {
  EndScreenThread(m_Control.Services(), s_Thread);
  m_Outcome = kRunning;
  // Set before the thread exists, because TrimAxis gives up as soon as it reads 0.
  m_Run = 1;
  if (!StartScreenThread(m_Control.Services(), s_Thread, &OffsetAdjust::Entry, this, kStackSize, "Offset")) {
    m_Run = 0;
    return false;
  }
  return true;
}

void OffsetAdjust::Wait() {
  if (s_Thread) WaitForSingleObject(s_Thread, INFINITE);
}

unsigned OffsetAdjust::Entry(void* self) {
  static_cast<OffsetAdjust*>(self)->Run();
  return 0;
}

void OffsetAdjust::Run() {
  bool aborted = false;
  for (int32_t a = 0; a < 8 && !aborted; ++a) aborted = !TrimAxis(a);
  int32_t outcome = kInterrupted;
  if (aborted)
    RestoreOffsets();
  else
    outcome = StoreOffsets();
  // The outcome is written before the flag falls, so a caller that sees IsRunning() false after a
  // run reads its final value.
  m_Outcome = outcome;
  m_Run = 0;
  if (m_View) m_View->Ended(outcome);
}

// The drive settles for half a second after each step before the error is read again.
void OffsetAdjust::Settle() {
  // The unsigned subtraction keeps the wait right when the millisecond counter wraps. A machine
  // stop ends it early; Interrupt is noticed only afterwards.
  const int32_t start = m_Control.Services().GetTimeMs();
  while (static_cast<int32_t>(static_cast<uint32_t>(m_Control.Services().GetTimeMs()) - static_cast<uint32_t>(start)) < kSettleMs &&
         !m_Control.IsStopRequested())
    krn::WaitForTicksOrStop(1);
}

// Steps against the error, reversed by a negative gain; the direction turns once per axis when
// the error grows beyond four times its first value.
bool OffsetAdjust::TrimAxis(int32_t a) {
  m_Offset[a] = m_Axes.AxisParam(a, axp::ANALOG_OFFSET);
  const double band = Band(m_Axes, a);
  if (band == 0.0) return true;
  double e0 = std::fabs(m_Axes.GetFollowingError(a));
  if (m_View) m_View->ShowAxis(a, e0);
  // An error of -3 gives a step of -5 with a positive gain and +5 with a negative one.
  double step = kStep;
  if (m_Axes.GetFollowingError(a) < 0.0) step = -step;
  if (m_Axes.AxisParam(a, axp::PID_GAIN) < 0.0) step = -step;
  if (e0 <= band / 5.0) return true;
  for (;;) {
    if (!m_Run || m_Control.IsStopRequested()) return false;
    m_Offset[a] += step;
    m_Axes.SetAxisSetting(a, axs::OUTPUT_OFFSET, m_Offset[a]);
    Settle();
    const double e = std::fabs(m_Axes.GetFollowingError(a));
    if (m_View) m_View->ShowAxis(a, e);
    if (e <= band / 5.0) return true;
    // With a first error of 2 the turn comes above 8; e0 = 0 then switches this test off for the
    // rest of the axis.
    if (e0 != 0.0 && e > 4.0 * e0) {
      step = -step;
      e0 = 0.0;
    }
    Sleep(0);
  }
}

// Each axis's value stored, then the AXIS files saved; a save that fails is reported.
int32_t OffsetAdjust::StoreOffsets() {
  int32_t outcome = kFinished;
  for (int32_t a = 0; a < 8; ++a) {
    if (Band(m_Axes, a) == 0.0) continue;
    m_Axes.SetAxisParam(a, axp::ANALOG_OFFSET, m_Offset[a]);
    // A failed save marks the outcome, but the remaining axes are still stored.
    if (m_Axes.SaveAxisParams() != 1) outcome = kSaveFailed;
  }
  return outcome;
}

void OffsetAdjust::RestoreOffsets() {
  for (int32_t a = 0; a < 8; ++a)
    if (Band(m_Axes, a) != 0.0) m_Axes.SetAxisSetting(a, axs::OUTPUT_OFFSET, m_Axes.AxisParam(a, axp::ANALOG_OFFSET));
}
