// The interruption point: where a stopped program stood, per channel axis, with its feeds, axis
// limits and motion mode, and the return of the axes to it before the program goes on. While a
// point is saved the channel's waits hold and its travel-limit test is off.
#include <cmath>

#include "core/CNC.h"
#include "core/MATH_Module.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

namespace {

AXES_Module& Axes() { return g_CNC.Axes(); }
PLC_Module& Plc() { return g_CNC.Plc(); }

// GEN 43: machine axes left out of the return.
bool Excluded(int32_t axis) {
  return axis < 0 || axis > 31 || ((gen::Int(gen::RETURN_EXCLUDED_AXES) >> axis) & 1) != 0;
}

constexpr int32_t kReturnTimer = 59;  // U59: the PLC program counts it down after the return

}  // namespace

int32_t IsoChannel::SaveInterruptionPoint() {
  if (!Axes().IsChannelMode() || m_CycleStarted) return 0;
  if (!plcbit::Flag(Plc(), plcbit::kCycleStop) || Plc().GetFlagBit(0, 2)) return 0;
  InterruptionPoint& p = m_Interruption;
  for (int32_t& s : p.axisSaved) s = 0;
  for (int32_t k = 0; k < m_AxisCount && k < CHANNEL_AXES; ++k) {
    int32_t m = GetMachineAxis(k);
    if (m < 0) continue;
    // A coupled or otherwise driven axis could not be brought back safely.
    if ((Axes().IsAxisMoving(m) && !plcbit::Flag(Plc(), plcbit::kCycleStop)) ||
        Axes().IsAxisCoupled(m) || Axes().IsThreadMillingMoveActive(m) ||
        Axes().IsTimedTwoAxisMoveActive(m) || Axes().IsTurningThreadMoveActive(m) ||
        Axes().IsLevellingMoveActive(m)) {
      for (int32_t& s : p.axisSaved) s = 0;
      return 0;
    }
    p.position[k] = Axes().GetAxisPosition(m);
    p.axisSaved[k] = 1;
    p.setting54[k] = Axes().GetAxisParam(m, axs::SW_LIMIT_PLUS);
    p.setting55[k] = Axes().GetAxisParam(m, axs::SW_LIMIT_MINUS);
  }
  m_InterruptionSaved = 1;
  int32_t m0 = GetMachineAxis(0);
  p.frameActive = Axes().IsFrameActive(m0);
  p.kinematics[0] = Axes().GetKinematicsState(0, m0);
  p.kinematics[1] = Axes().GetKinematicsState(1, m0);
  p.cycleStartBit = plcbit::Flag(Plc(), plcbit::kCycleStop);
  p.feedPerRev = m_FeedPerRevActive;
  p.programmedFeed = m_ProgrammedFeed;
  p.feedPerMinute = m_DisplayedFeedPerMinute;
  p.feedPerRevolution = m_ProgrammedFeedPerRev;
  p.wasSuspended = 0;
  if (Axes().IsProgramMode(m0)) {
    Axes().SuspendProgramMode(m0);
  } else {
    p.wasSuspended = Axes().IsProgramModeSuspended(m0);
    Axes().SaveChannelState(m0);
    Axes().StopAxis(m0);
  }
  Axes().ResetFrame(m0);
  Axes().DeactivateChannelKinematics(m0);
  for (int32_t k = 0; k < m_AxisCount && k < CHANNEL_AXES; ++k) {
    int32_t m = GetMachineAxis(k);
    if (m < 0) continue;
    p.setting33[k] = Axes().GetAxisParam(m, axs::REFERENCE_DIAMETER);
    Axes().SetAxisParam(m, axs::REFERENCE_DIAMETER, 0.0);
  }
  if (p.cycleStartBit) {
    Plc().SetFlagBit(3, 0, 0);
    Plc().SetTemporary(kReturnTimer, 1000);
  }
  return 1;
}

void IsoChannel::RequestReturnToInterruption() {
  if (m_InterruptionSaved) m_ReturnRequested = 1;
}

int32_t IsoChannel::IsReturnToInterruptionRequested() const { return m_ReturnRequested; }

namespace {

// The channel axis carried by machine axis m, -1 when none.
int32_t ChannelAxisOf(const IsoChannel& ch, int32_t m) {
  for (int32_t k = 0; k < ch.GetAxisCount() && k < CHANNEL_AXES; ++k)
    if (ch.GetMachineAxis(k) == m) return k;
  return -1;
}

}  // namespace

// The limit on the side away from the saved position keeps a manual move from passing it.
void IsoChannel::PrepareAxisReturn(int32_t a) {
  int32_t k = ChannelAxisOf(*this, a);
  if (!m_InterruptionSaved || Excluded(a) || k < 0 || !m_Interruption.axisSaved[k]) return;
  double saved = m_Interruption.position[k];
  double now = Axes().GetAxisPosition(a);
  if (now < saved)
    Axes().SetAxisParam(a, axs::SW_LIMIT_PLUS, saved);
  else if (now > saved)
    Axes().SetAxisParam(a, axs::SW_LIMIT_MINUS, saved);
}

void IsoChannel::RestoreAxisReturnSettings(int32_t a) {
  int32_t k = ChannelAxisOf(*this, a);
  if (!m_InterruptionSaved || Excluded(a) || k < 0 || !m_Interruption.axisSaved[k]) return;
  Axes().SetAxisParam(a, axs::SW_LIMIT_PLUS, m_Interruption.setting54[k]);
  Axes().SetAxisParam(a, axs::SW_LIMIT_MINUS, m_Interruption.setting55[k]);
}

// An axis farther than GEN 89 approaches at the speed of AXIS 29 first; the last stretch runs at
// the speed of AXIS 28.
void IsoChannel::ReturnAxisToInterruption(int32_t a) {
  if (!m_InterruptionSaved || Excluded(a)) return;
  RestoreAxisReturnSettings(a);
  int32_t k = ChannelAxisOf(*this, a);
  if (k < 0 || !m_Interruption.axisSaved[k]) return;
  double saved = m_Interruption.position[k];
  double now = Axes().GetAxisPosition(a);
  if (MATH_Module::RoundDecimals(now, 5) == MATH_Module::RoundDecimals(saved, 5)) return;
  if (Axes().GetAxisParam(a, axs::FOLLOWING_ALARM) != 0.0) return;
  double d = saved < now ? -1.0 : 1.0;
  m_FeedPerRevActive = 0;
  double approach = gen::Get(gen::RETURN_APPROACH);
  if (std::fabs(saved - now) > approach) {
    double feed = axp::Get(a, axp::RAPID_JOG_SPEED), ramp = axp::Get(a, axp::RAPID_JOG_RAMP);
    Axes().MoveAxis(a, feed, ramp, ramp, saved - d * approach, -1, 0);
    Axes().MoveAxis(a, feed, ramp, ramp, saved - d * (approach + 0.001), -1, 0);
  }
  double ramp = axp::Get(a, axp::SLOW_JOG_RAMP);
  Axes().MoveAxis(a, axp::Get(a, axp::SLOW_JOG_SPEED), ramp, ramp, saved, -1, 0);
}

// The return runs the axes of GEN 72.. (GEN 71 of them, last first), then every channel axis in
// order; false when a wait for the motion end was interrupted.
bool IsoChannel::ReturnAxesInOrder() {
  int32_t listed = gen::Int(gen::HOMING_ORDER_COUNT);
  if (listed > CHANNEL_AXES) listed = CHANNEL_AXES;
  for (int32_t i = listed - 1; i >= 0; --i) {
    ReturnAxisToInterruption(gen::Int(gen::At(gen::HOMING_ORDER_FIRST, i)));
    if (WaitChannelMotionEnd()) return false;
  }
  for (int32_t k = 0; k < m_AxisCount && k < CHANNEL_AXES; ++k) {
    ReturnAxisToInterruption(GetMachineAxis(k));
    if (WaitChannelMotionEnd()) return false;
  }
  return true;
}

void IsoChannel::ReturnToInterruptionPoint() {
  if (!m_InterruptionSaved || !m_ReturnRequested) return;
  const InterruptionPoint& p = m_Interruption;
  int32_t m0 = GetMachineAxis(0);
  Axes().StopAxis(m0);
  Axes().ResetFrame(m0);
  Axes().DeactivateChannelKinematics(m0);
  Plc().SetFlagBit(0, 5, 0);
  if (m_CoolantRecord != 0) CoolantOn(m_CoolantRecord);
  if (m_SpindleRecord != 0) SpindleStart(m_SpindleRecord);
  if (ReturnAxesInOrder()) {
    for (int32_t t = 0; t < 2; ++t)
      if (p.kinematics[t] == 1) Axes().PrepareKinematics(t, m0);
    if (!Axes().IsProgramModeSuspended(m0) || p.wasSuspended)
      for (int32_t t = 0; t < 2; ++t)
        if (p.kinematics[t] == 2) Axes().ActivateKinematics(t, m0);
    if (p.frameActive) LoadProgramFrames();
    for (int32_t k = 0; k < m_AxisCount && k < CHANNEL_AXES; ++k) {
      int32_t m = GetMachineAxis(k);
      if (m >= 0) Axes().SetAxisParam(m, axs::REFERENCE_DIAMETER, p.setting33[k]);
    }
    m_FeedPerRevActive = p.feedPerRev;
    m_ProgrammedFeed = p.programmedFeed;
    m_DisplayedFeedPerMinute = p.feedPerMinute;
    m_ProgrammedFeedPerRev = p.feedPerRevolution;
    if (p.cycleStartBit) {
      Plc().SetFlagBit(3, 0, 1);
      // The PLC program clears U59; an emergency, an abort or the stop does not wait for it.
      while (Plc().GetTemporary(kReturnTimer) != 0 && !g_CNC.IsEmergency() && !m_AbortRequest &&
             !CNC::IsStopRequested())
        krn::WaitForTicksOrStop(1);
      g_CNC.WaitMs(100);
      CycleStop();
    }
    if (Axes().IsProgramModeSuspended(m0) && !p.wasSuspended) Axes().ResumeProgramMode(m0);
    else Axes().RestoreChannelState(m0);
  }
  m_InterruptionSaved = 0;
  m_ReturnRequested = 0;
}
