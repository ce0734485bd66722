// The time base in seconds and the machine-time services of the CNC object.
#include "core/CNC.h"
#include "core/WarmUpCheck.h"

namespace {

// Seconds from 1970-01-01 to 2001-01-01 (UTC).
constexpr int64_t kEpoch2001 = 978307200;

}  // namespace

// Seconds since 1 January 2001 of the program clock, counted on the true calendar so that the
// stamps never run backwards at the end of a leap year.
int32_t CNC::GetTimeSeconds() {
  int64_t s = krn::LocalEpochSeconds() - kEpoch2001;
  if (s < 0) return 0;
  if (s > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(s);
}

int32_t CNC::InitMachineTime() {
  m_MachineTime.Restart(GetTimeSeconds());
  int32_t loaded = m_MachineTime.Load();
  int32_t saved = m_MachineTime.Save();
  return (loaded == 1 && saved == 1) ? 1 : 0;
}

int32_t CNC::IsWarmUpDue() {
  if (m_MachineTime.GetSpindleLastAbsStartTime() >= m_MachineTime.GetSpindleLastAbsStopTime())
    return 0;
  WarmUpCheck* warmUp = GetWarmUpCheck();
  return (warmUp && warmUp->CheckDue(1)) ? 1 : 0;
}

int32_t CNC::IsWarmUpRunning() {
  WarmUpCheck* warmUp = GetWarmUpCheck();
  return (warmUp && warmUp->IsRunning()) ? 1 : 0;
}
