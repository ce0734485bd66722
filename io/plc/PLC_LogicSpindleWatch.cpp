// Spindle supervision of the built-in logic: minimum speed, speed deviation, load against the
// tool's limit, overspeed of the spindle and of watched axes, and the standstill flag F 19.2.
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcCycleMath.h"
#include "motion/AxisSettings.h"

using namespace plc;

namespace {

// Program slot whose run suspends the speed and load checks.
constexpr int32_t kSpindleCheckSlot = 6;
// A coupled axis is left out of the overspeed check this long after its coupling ends.
constexpr int64_t kCouplingGraceMs = 500;

}  // namespace

void PLC_Module::SuperviseSpindle(const PlcLogicContext& ctx) {
  uint32_t now = NowMs();
  int32_t gen211 = m_Par.spindleMinOverride;
  if (gen211 >= 0 && gen211 <= 100) U(14) = Narrow(static_cast<int64_t>(U(4)) * gen211 / 100);
  WatchSpindleSpeed(ctx, now);
  WatchSpindleLoad(now);
  WatchOverspeed(ctx, now);
  UpdateSpindleStandstillFlag();
}

// The ramp has ended when U7 holds the command.
bool PLC_Module::IsRampAtTarget() const {
  return static_cast<int64_t>(m_Temporary[7]) == static_cast<int64_t>(m_Temporary[5]) * 100;
}

// The measured speed must stay within GEN 212 percent of the command; GEN 213 ms outside
// sets M 2.4, F 40.2 and F 3.0.
void PLC_Module::WatchSpindleSpeed(const PlcLogicContext& ctx, uint32_t now) {
  int64_t tolerance = m_Par.spindleSpeedTolerance;
  int32_t s2 = ctx.spindleSelect;
  bool watched = tolerance > 0 && !FlagBit(40, 1) && IsRecordAxis(s2) &&
                 m_Axes->GetAxisParam(s2, axs::FOLLOWING_ALARM) == 0.0 && FlagBit(0, 4) &&
                 IsRampAtTarget() && !m_Channel->IsProgramExecuting(kSpindleCheckSlot);
  uint32_t& agreed = m_Logic.speedAgreementMs;
  if (!watched) {
    agreed = now;
    return;
  }
  int64_t c = Abs64(U(7) / 100);
  int64_t speed = Abs64(U(150 + s2));
  if (speed >= c * (100 - tolerance) / 100 && speed <= c * (100 + tolerance) / 100) {
    agreed = now;
  } else if (SinceMs(agreed, now) > m_Par.spindleSpeedTimeoutMs) {
    PutFmd(2, 4, true);
    PutFlag(40, 2, true);
    PutFlag(3, 0, true);
  }
}

// The spindle load U195 against the "S O.LOAD =" limit of the current corrector's tool, for
// longer than its "ALARM ms =", sets M 2.3, F 40.3 and F 3.0.
void PLC_Module::WatchSpindleLoad(uint32_t now) {
  int64_t tool = static_cast<int64_t>(m_Channel->GetCorrector()) - 1;
  int32_t load = U(195);
  uint32_t& agreed = m_Logic.loadAgreementMs;
  bool watched = load >= 1 && tool >= 0 && tool < TOOL_RECORDS && FlagBit(0, 4) &&
                 IsRampAtTarget() && !FlagBit(3, 5) &&
                 !m_Channel->IsProgramExecuting(kSpindleCheckSlot);
  const ToolRecord* record = watched ? g_CNC.GetToolRecord(static_cast<int32_t>(tool)) : nullptr;
  if (record == nullptr || record->S_O_LOAD < 1 || load <= record->S_O_LOAD) {
    agreed = now;
    return;
  }
  if (SinceMs(agreed, now) > record->ALARM_ms) {
    PutFmd(2, 3, true);
    PutFlag(40, 3, true);
    PutFlag(3, 0, true);
  }
}

// 20 % above GEN 40 for the spindles, above GEN 41 for the other watched axes.
void PLC_Module::WatchOverspeed(const PlcLogicContext& ctx, uint32_t now) {
  int32_t gen95 = m_Par.doorManagement;
  if (!((gen95 == 4 && InBit(3, 6)) || (gen95 == 5 && FlagBit(19, 0)))) return;
  int64_t gen40 = m_Par.doorSpindleLimit;
  int64_t gen41 = m_Par.doorFeedLimit;
  int32_t limit1 = Narrow(gen40 + gen40 * 20 / 100);
  int32_t limit2 = Narrow(gen41 + gen41 * 20 / 100);
  for (int32_t a = 0; a < PLC_AXES; ++a) {
    if (!IsAxisOverspeed(ctx, a, limit1, limit2, now)) continue;
    RaiseAlarm(PLC_ALARM_OVERSPEED);
    return;
  }
}

bool PLC_Module::IsAxisOverspeed(const PlcLogicContext& ctx, int32_t axis, int32_t limit1,
                                 int32_t limit2, uint32_t now) {
  if (axis == ctx.spindle || axis == ctx.spindleSelect) {
    if (Abs64(U(150 + axis)) > limit1) return true;
    bool commanded = !FlagBit(2, 4) && (OutBit(0, 4) || OutBit(0, 0));
    return commanded && Abs64(U(5)) > limit1;
  }
  if (m_Axes->GetAxisParam(axis, axs::FOLLOWING_ALARM) == 0.0) return false;
  if (m_Axes->IsAxisCoupled(axis)) {
    m_Logic.coupledMs[axis] = now;
    return false;
  }
  return SinceMs(m_Logic.coupledMs[axis], now) > kCouplingGraceMs &&
         Abs64(U(170 + axis)) > limit2;
}

// F 19.2 while a program is interrupted (F 1.7 without saved positions): the spindle is off
// and either a fault is set or no axis moves. Otherwise it stays 1.
void PLC_Module::UpdateSpindleStandstillFlag() {
  if (FlagBit(1, 7) && m_Channel->IsInterruptionSaved() == 0) {
    bool off = !PhysicalBit(1, 6) && !PhysicalBit(1, 7);
    PutFlag(19, 2, off && (FlagBit(3, 0) || m_Flag[15] == 0));
  } else {
    PutFlag(19, 2, true);
  }
}
