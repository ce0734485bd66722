// The two lubrication cycles of the built-in logic: pump output, running time or travel
// since the last lubrication, pressure supervision and pump on-time.
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcCycleMath.h"
#include "motion/AxisSettings.h"

using namespace plc;

namespace {

// Timers of the lubrication cycles.
constexpr int32_t kPump1OnTimer = 0;
constexpr int32_t kPump2OnTimer = 1;
constexpr int32_t kPump2PressureTimer = 2;
constexpr int32_t kPump1PressureTimer = 4;

}  // namespace

// Lubrication 1 (GEN 140 >= 1): pump O 2.5, pressure input I 3.5 within GEN 143 ms, on for
// GEN 142 ms; a missing pressure switches the pump off and sets M 1.1.
void PLC_Module::RunLubrication1(const PlcLogicContext& ctx) {
  int32_t gen140 = m_Par.axisLubeMode;
  if (gen140 < 1) return;
  if (ctx.layout == 2) PutOut(0, 3, OutBit(2, 5));
  PutFmd(0, 7, InBit(4, 0));
  double& running = m_Logic.lubricationMs[0];
  bool axesMoving = false;
  for (int32_t a = 0; a < 4; ++a) axesMoving |= (m_AxisRecord[a].status & PLC_AXIS_MOVING) != 0;
  if (((gen140 & 3) == 1 && axesMoving) || (gen140 & 3) == 2) running += m_CycleTime;
  bool travelDue = (gen140 & 4) && IsLubricationTravelDue();
  int32_t gen143 = m_Par.axisLubePressureMs;
  if (running > m_Par.axisLubeOffMs || travelDue || FlagBit(6, 0)) {
    PutOut(2, 5, true);
    PutFlag(6, 0, false);
    StartTimer(kPump1PressureTimer, gen143);
    running = 0.0;
    for (int32_t a = 0; a < PLC_AXES; ++a) m_Logic.lubricationTravel[a] = U(PLC_U_TRAVEL + a);
  }
  if (gen143 != 0 && TimerExpired(kPump1PressureTimer)) {
    PutOut(2, 5, false);
    PutFmd(1, 1, true);
  }
  if (TimerExpired(kPump1OnTimer)) PutOut(2, 5, false);
  if (!OutBit(2, 5) || TimerRunning(kPump1OnTimer)) return;
  if (gen143 != 0 && (!TimerRunning(kPump1PressureTimer) || !InBit(3, 5))) return;
  ResetTimer(kPump1PressureTimer);
  StartTimer(kPump1OnTimer, m_Par.axisLubeOnMs);
}

// Travel of GEN 144 × 1000 counts since the last lubrication on a watched linear axis.
bool PLC_Module::IsLubricationTravelDue() {
  int64_t limit = static_cast<int64_t>(m_Par.axisLubeTravel) * 1000;
  for (int32_t a = 0; a < PLC_AXES; ++a) {
    if (m_Axes->GetAxisParam(a, axs::FOLLOWING_ALARM) == 0.0 ||
        m_Par.degreesPerRev[a] != 0)
      continue;
    int64_t travel = static_cast<int64_t>(U(PLC_U_TRAVEL + a)) - m_Logic.lubricationTravel[a];
    if (limit < Abs64(travel)) return true;
  }
  return false;
}

// Lubrication 2 (GEN 145 = h >= 1): pump O 3.1 while the spindle turns, pressure I 3.5 within
// GEN 148 ms (h bit 4: pressure must stay), on for GEN 147 ms; h bit 3 makes a missing
// pressure alarm 8195 instead of M 1.1.
void PLC_Module::RunLubrication2() {
  int32_t h = m_Par.headLubeMode;
  if (h < 1) return;
  PutFmd(0, 7, FmdBit(0, 7) || InBit(3, 4));
  if (TimerExpired(kPump2OnTimer) || !FlagBit(0, 4)) PutOut(3, 1, false);
  double& running = m_Logic.lubricationMs[1];
  if ((h & 7) != 1 || (FlagBit(0, 4) && !OutBit(3, 1))) running += m_CycleTime;
  int32_t gen148 = m_Par.headLubePressureMs;
  if (running > m_Par.headLubeOffMs || FlagBit(6, 1)) {
    running = 0.0;
    PutOut(3, 1, true);
    PutFlag(6, 1, false);
    StartTimer(kPump2PressureTimer, gen148);
  }
  if (gen148 != 0 && OutBit(3, 1)) {
    bool failure = (h & 16) ? (!TimerRunning(kPump2PressureTimer) && !InBit(3, 5))
                            : TimerExpired(kPump2PressureTimer);
    if (failure) {
      PutOut(3, 1, false);
      if (h & 8)
        RaiseAlarm(PLC_ALARM_LUBRICATION);
      else
        PutFmd(1, 1, true);
    }
  }
  if (!OutBit(3, 1) || TimerRunning(kPump2OnTimer)) return;
  if (gen148 != 0 && !(TimerRunning(kPump2PressureTimer) && InBit(3, 5))) return;
  if (!(h & 16)) ResetTimer(kPump2PressureTimer);
  StartTimer(kPump2OnTimer, m_Par.headLubeOnMs);
}
