// Channel waits: every wait runs the channel's service step on each turn and ends early on an
// emergency, an axis on a travel limit or an abort; and the switching of look-ahead program
// mode. On the graphic channel nothing waits. Between two turns a wait on the machine blocks
// until the next tick; a wait for the operator until the channel is signalled, or a few ticks.
#include <cmath>
#include <cstdlib>

#include "core/CNC.h"
#include "core/OperatorDisplay.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoChannel.h"
#include "core/OperatorDisplay.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

namespace {

AXES_Module& Axes() { return g_CNC.Axes(); }

}  // namespace

// Ticks between two turns of a wait for the operator (cycle start, step): cycle start, hold,
// step and abort signal the channel; emergency and travel limits are seen within them.
const uint32_t IsoChannel::kOperatorWaitTicks = 10;

namespace {

int32_t Elapsed(int32_t start) {
  return static_cast<int32_t>(static_cast<uint32_t>(g_CNC.GetTimeMs()) -
                              static_cast<uint32_t>(start));
}

}  // namespace

int32_t IsoChannel::IsAxisLimitReached() {
  return (Axes().IsAnyAxisOnLimit() && !m_InterruptionSaved) ? 1 : 0;
}

// Inside a system program (an M macro, the PLC program) the abort flag does not end a wait; the
// program's stop ends every wait.
int32_t IsoChannel::AbortTest() { return AbortTestOn(IsAxisLimitReached()); }

// The abort test on a limit state read by the caller.
int32_t IsoChannel::AbortTestOn(int32_t limitReached) {
  if (g_CNC.IsEmergency() || limitReached || CNC::IsStopRequested()) {
    Abort();
    return 1;
  }
  return (m_AbortRequest && !m_ExecPos.inMacro) ? 1 : 0;
}

// The caller's condition did not hold: a turn, then the next tick.
int32_t IsoChannel::WaitTurn() {
  ServiceStep();
  if (AbortTest()) return 1;
  WaitForWork(1);
  return 0;
}

int32_t IsoChannel::WaitCycleStart() {
  for (;;) {
    ServiceStep();
    if ((m_Kind != CH_GRAPHIC && (g_CNC.IsEmergency() || IsAxisLimitReached())) ||
        CNC::IsStopRequested()) {
      Abort();
      return 1;
    }
    if (m_AbortRequest && !m_ExecPos.inMacro) return 1;
    if (m_CycleStarted || m_StepRequest) {
      if (!m_CycleStarted) m_StepRequest = 0;
      if (m_ToolChangeWaiting) EndToolChangeMessage();
      return 0;
    }
    WaitForWork(kOperatorWaitTicks);
  }
}

int32_t IsoChannel::Dwell(int32_t ms) {
  if (m_Kind == CH_GRAPHIC || ms <= 0) return 0;
  int32_t start = g_CNC.GetTimeMs();
  for (;;) {
    if (Elapsed(start) >= ms) return 0;
    if (WaitTurn()) return 1;
  }
}

int32_t IsoChannel::WaitAxisMotionEnd(int32_t axis, int32_t flag) {
  if (m_Kind == CH_GRAPHIC) return 0;
  if (flag == 0 && m_WaitMode != 2) return WaitAxisMotionEndOne(axis, 0);
  for (int32_t k = 0; k < CHANNEL_AXES; ++k) {
    int32_t m = GetMachineAxis(k);
    bool inGroup = m >= 0 && axp::Get(m, axp::GANTRY_MASTER) == static_cast<double>(-1 - axis);
    if (k != axis && !inGroup) continue;
    if (WaitAxisMotionEndOne(k, flag)) return 1;
  }
  g_CNC.WaitAxesCycle(&m_StopRequest);
  return 0;
}

int32_t IsoChannel::WaitAxisMotionEndOne(int32_t axis, int32_t flag) {
  int32_t m = GetMachineAxis(axis);
  if (m < 0) return 0;
  if (m == gen::Int(gen::OSCILLATION_AXIS) && g_CNC.Plc().GetFlagBit(13, 0)) return 0;
  while (ServicePlanner(m, flag) == 1) {
    if (AxisMotionEnded(m, flag)) return 0;
    ServiceStep();
    // The limit is read before the motion: the tick that ends a move on its own end, a target
    // on a limit, may come between the two reads; the move has then ended, not been stopped.
    const int32_t limitReached = IsAxisLimitReached();
    if (limitReached && AxisMotionEnded(m, flag) &&
        std::fabs(Axes().GetAxisTargetPosition(m) - Axes().GetAxisCommandPosition(m)) <= 1e-6)
      return 0;
    if (AbortTestOn(limitReached)) return 1;
    WaitForWork(1);
  }
  // The CNC's message line: warning 34 "Axis Command Not Accepted".
  GetOperatorDisplay().ShowWarning(34, nullptr);
  g_CNC.SetMessageShown(1);
  m_RefusalWarning = 34;
  Abort();
  return 1;
}

// The end-of-motion test of one axis's wait.
bool IsoChannel::AxisMotionEnded(int32_t m, int32_t flag) {
  // While a program stands interrupted the waits hold until the return is asked for.
  bool busy = m_MRequestCode >= 1 || m_ImmediateLineState >= 1 || m_ReturnRequested;
  if (m_InterruptionSaved && !busy) return false;
  if (flag == 1 || m_WaitMode == 2)
    return !Axes().IsAxisMoving(m) && !Axes().IsAxisOutOfPosition(m) &&
           Axes().GetQueuedSegmentCount(m) == 0;
  if (m_WaitMode == 1) return !Axes().IsAxisMoving(m);
  if (m_WaitMode == 0) return true;
  return !Axes().IsQueueNearlyFull(m);
}

int32_t IsoChannel::ServicePlanner(int32_t axis, int32_t flush) {
  if (!Axes().IsProgramMode(axis)) return 1;
  int32_t r = (flush == 1 || m_WaitMode != 3) ? Axes().FlushPlanner(axis) : Axes().PollPlanner(axis);
  return r == 0 ? 0 : 1;
}

int32_t IsoChannel::WaitChannelMotionEnd() {
  if (m_Kind == CH_GRAPHIC) {
    m_LookAheadMode = 0;
    m_CurrentPathRecord.moveValue = 0.0;
    UpdateSimulation();
    return 0;
  }
  int32_t m0 = GetMachineAxis(0);
  if (m0 < 0) return 0;
  double motionChannel = Axes().GetAxisParam(m0, axs::CHANNEL);
  for (int32_t a = 0; a < m_AxisCount; ++a) {
    int32_t m = GetMachineAxis(a);
    if (m < 0 || Axes().GetAxisParam(m, axs::CHANNEL) != motionChannel) continue;
    if (WaitAxisMotionEnd(a, 1)) return 1;
  }
  SuspendProgramMode(m0);
  return 0;
}

// Brings the channel's kinematics back to the states noted before program mode changed.
void IsoChannel::RestoreKinematics(int32_t m, const int32_t state[2], bool leaveOnFailure,
                                   int32_t* ok) {
  for (int32_t table = 0; table < 2 && *ok; ++table) {
    if (state[table] == 1 && !Axes().PrepareKinematics(table, m)) *ok = 0;
    if (state[table] == 2 && !Axes().ActivateKinematics(table, m)) {
      if (leaveOnFailure) Axes().LeaveProgramMode(m);
      *ok = 0;
    }
  }
}

int32_t IsoChannel::EnterProgramMode(int32_t m, int32_t parameter, int32_t force) {
  if (m_Kind == CH_GRAPHIC) {
    if (m_LookAheadCode == 27) m_LookAheadMode = 1;
    m_CurrentPathRecord.moveValue = 0.0;
    UpdateSimulation();
    return 1;
  }
  if (m_PatternWords[0] == 1) return 1;
  if (force != 1 && !(Axes().IsProgramModeSuspended(m) && !m_ExecPos.inMacro)) return 1;
  const int32_t state[2] = {Axes().GetKinematicsState(0, m), Axes().GetKinematicsState(1, m)};
  Axes().DeactivateChannelKinematics(m);
  if (!Axes().LeaveProgramMode(m)) return 0;
  if (!Axes().EnterProgramMode(m, m_AxisCount, m_WorkRampValue, m_RampValue, parameter)) return 0;
  int32_t ok = 1;
  RestoreKinematics(m, state, true, &ok);
  return ok;
}

int32_t IsoChannel::SuspendProgramMode(int32_t m) {
  if (m_Kind == CH_GRAPHIC) {
    m_LookAheadMode = 0;
    m_CurrentPathRecord.moveValue = 0.0;
    UpdateSimulation();
    return 1;
  }
  if (!Axes().IsProgramMode(m)) return 1;
  const int32_t state[2] = {Axes().GetKinematicsState(0, m), Axes().GetKinematicsState(1, m)};
  Axes().DeactivateChannelKinematics(m);
  Axes().SuspendProgramMode(m);
  int32_t ok = 1;
  RestoreKinematics(m, state, false, &ok);
  return 1;
}

void IsoChannel::SetLastMoveFeed(double feed) { RecordCommandedFeed(feed); }

int32_t IsoChannel::WaitSpindleAtSpeed(double feed) {
  PLC_Module& plc = g_CNC.Plc();
  if (m_Kind == CH_GRAPHIC || feed == m_RapidFeed || !plcbit::Flag(plc, plcbit::kAutoMode) ||
      m_InterruptionSaved || m_ExecPos.inMacro)
    return 0;
  int32_t gen88 = gen::Int(gen::ISO_OPTIONS);
  if (!(gen88 & 0x10) && !(gen88 & 0x8000)) return 0;
  int32_t spindle = m_SpindleSelect >= 0 ? m_SpindleSelect : m_SpindleAxis;
  int32_t sm = GetMachineAxis(spindle);
  if (sm < 0 || axp::Get(sm, axp::DEGREES_PER_REV) == 0.0 ||
      Axes().GetAxisParam(sm, axs::FOLLOWING_ALARM) != 0.0)
    return 0;
  bool commanded = ((gen88 & 0x8000) && plc.GetTemporary(5) != 0) || plc.GetOutputBit(0, 4) ||
                   plc.GetOutputBit(0, 0);
  if (!commanded || plc.GetFlagBit(0, 2)) return 0;
  for (;;) {
    int64_t s = plc.GetTemporary(5);
    int64_t tolerance = s * 20 / 100;
    int64_t v = std::llabs(static_cast<int64_t>(plc.GetTemporary(150 + sm)));
    if (v >= s - tolerance && v <= s + tolerance) {
      m_WaitingForSpindle = 0;
      return 0;
    }
    m_WaitingForSpindle = 1;
    if (WaitTurn()) {
      m_WaitingForSpindle = 0;
      return 1;
    }
  }
}
