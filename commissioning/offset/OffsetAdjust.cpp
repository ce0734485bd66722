#include "commissioning/offset/OffsetAdjust.h"

#include <cmath>

#include "commissioning/CommissioningMachine.h"
#include "core/params/AxisParams.h"
#include "motion/AxisSettings.h"

namespace {

CommissioningMachine& Machine() { return InstalledCommissioningMachine(); }

double Band(int32_t axis) { return Machine().AxisSetting(axis, axs::IN_POSITION); }

}  // namespace

HANDLE OffsetAdjust::s_Thread = 0;

OffsetAdjust::OffsetAdjust(OffsetAdjustView* view) : m_View(view) {}

OffsetAdjust::~OffsetAdjust() {
  Interrupt();
  Wait();
  if (!s_Thread) return;
  Machine().Services().UnregisterThread(s_Thread);
  CloseHandle(s_Thread);
  s_Thread = 0;
}

bool OffsetAdjust::Start() {
  if (s_Thread) {
    WaitForSingleObject(s_Thread, INFINITE);
    Machine().Services().UnregisterThread(s_Thread);
    CloseHandle(s_Thread);
    s_Thread = 0;
  }
  m_Outcome = kRunning;
  m_Run = 1;
  s_Thread = _beginthreadex(nullptr, kStackSize, &OffsetAdjust::Entry, this, 0, nullptr);
  if (!s_Thread) {
    m_Run = 0;
    return false;
  }
  Machine().Services().RegisterThread(s_Thread, "Offset");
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
  m_Outcome = outcome;
  m_Run = 0;
  if (m_View) m_View->Ended(outcome);
}

// The drive settles for half a second after each step before the error is read again.
void OffsetAdjust::Settle() {
  const int32_t start = Machine().Services().GetTimeMs();
  while (static_cast<int32_t>(static_cast<uint32_t>(Machine().Services().GetTimeMs()) - static_cast<uint32_t>(start)) < kSettleMs &&
         !Machine().IsStopRequested())
    krn::WaitForTicksOrStop(1);
}

// Steps against the error, reversed by a negative gain; the direction turns once per axis when
// the error grows beyond four times its first value.
bool OffsetAdjust::TrimAxis(int32_t a) {
  m_Offset[a] = Machine().AxisParam(a, axp::ANALOG_OFFSET);
  const double band = Band(a);
  if (band == 0.0) return true;
  double e0 = std::fabs(Machine().GetFollowingError(a));
  if (m_View) m_View->ShowAxis(a, e0);
  double step = kStep;
  if (Machine().GetFollowingError(a) < 0.0) step = -step;
  if (Machine().AxisParam(a, axp::PID_GAIN) < 0.0) step = -step;
  if (e0 <= band / 5.0) return true;
  for (;;) {
    if (!m_Run || Machine().IsStopRequested()) return false;
    m_Offset[a] += step;
    Machine().SetAxisSetting(a, axs::OUTPUT_OFFSET, m_Offset[a]);
    Settle();
    const double e = std::fabs(Machine().GetFollowingError(a));
    if (m_View) m_View->ShowAxis(a, e);
    if (e <= band / 5.0) return true;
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
    if (Band(a) == 0.0) continue;
    Machine().SetAxisParam(a, axp::ANALOG_OFFSET, m_Offset[a]);
    if (Machine().SaveAxisParams() != 1) outcome = kSaveFailed;
  }
  return outcome;
}

void OffsetAdjust::RestoreOffsets() {
  for (int32_t a = 0; a < 8; ++a)
    if (Band(a) != 0.0) Machine().SetAxisSetting(a, axs::OUTPUT_OFFSET, Machine().AxisParam(a, axp::ANALOG_OFFSET));
}
