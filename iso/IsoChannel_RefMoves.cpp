// Reference-point moves: G28/G29 and the approach to the tool-change position. The axes go to
// machine positions of the AXIS file whatever frame, kinematics, mirror, rotation or scale the
// program has set up; frame and kinematics are switched off for the moves and set up again.
#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

namespace {


}  // namespace

// Frame and both kinematics tables of the channel off; what was on is noted.
void IsoChannel::SuspendFrameAndKinematics(RefMoveState* s) {
  s->machineAxis = GetMachineAxis(0);
  s->frame = 0;
  s->kinematics[0] = s->kinematics[1] = 0;
  if (m_Kind == CH_GRAPHIC || s->machineAxis < 0) return;
  AXES_Module& axes = g_CNC.Axes();
  int32_t k0 = s->machineAxis;
  s->frame = axes.IsFrameActive(k0);
  axes.ResetFrame(k0);
  s->kinematics[0] = axes.GetKinematicsState(0, k0);
  s->kinematics[1] = axes.GetKinematicsState(1, k0);
  axes.DeactivateChannelKinematics(k0);
}

// 0, or 1 when the frame is refused when set up again.
int32_t IsoChannel::ResumeFrameAndKinematics(const RefMoveState& s) {
  if (m_Kind == CH_GRAPHIC || s.machineAxis < 0) return 0;
  AXES_Module& axes = g_CNC.Axes();
  for (int32_t table = 0; table < 2; ++table) {
    if (s.kinematics[table] == 1) axes.PrepareKinematics(table, s.machineAxis);
    if (s.kinematics[table] == 2) axes.ActivateKinematics(table, s.machineAxis);
  }
  if (s.frame && !axes.ApplyFrame(s.machineAxis)) return 1;
  return 0;
}

// Straight-line move of up to five channel axes at once, in the order given.
void IsoChannel::MoveAxesTogether(int32_t n, const int32_t* a, double feed, double ramp,
                                  const double* t) {
  MoveLine(n, a, feed, ramp, ramp, t);
}

int32_t IsoChannel::ExecuteG28G29(BlockWord* block, int32_t code, int32_t wait) {
  if (wait == 1 && !m_ExecutionActive) return EXEC_OK;
  int32_t n = GetWordCount(block) - 1;
  if (n < 1 || n > 5 || (code != 28 && code != 29)) return EXEC_INVALID;
  // Every word must name an axis of the channel before anything moves.
  int32_t axes[5];
  for (int32_t i = 0; i < n; ++i) {
    axes[i] = ChannelAxisOfLetter(block[i + 1].letter);
    if (axes[i] < 0 || GetMachineAxis(axes[i]) < 0) return EXEC_INVALID;
  }
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  RefMoveState state;
  SuspendFrameAndKinematics(&state);
  double feed = m_RapidFeed, ramp = m_RampValue;
  double targets[5], scale[5], offset[5];
  int32_t stopped = 0, kept = 0;
  for (int32_t i = 0; i < n && !stopped; ++i) {
    int32_t a = axes[i];
    double t = axp::Get(GetMachineAxis(a), code == 28 ? axp::G28_POSITION : axp::G29_POSITION) +
               block[i + 1].value;
    targets[i] = MachineToProgramPosition(a, t);
    if (WaitAxisMotionEnd(a, 1)) {
      stopped = 1;
      break;
    }
    scale[i] = m_AxisScale[a], offset[i] = m_AxisOffset[a];
    {
      ConversionChange change(*this);
      m_AxisScale[a] = 1.0, m_AxisOffset[a] = 0.0;
    }
    kept = i + 1;
  }
  if (!stopped) {
    int32_t mirror = m_MirrorState[0], rotation = m_RotationState[0];
    m_MirrorState[0] = m_RotationState[0] = 0;
    MoveAxesTogether(n, axes, feed, ramp, targets);
    m_MirrorState[0] = mirror, m_RotationState[0] = rotation;
  }
  // Scales and offsets come back even when a wait was stopped.
  for (int32_t i = 0; i < kept; ++i) {
    {
      ConversionChange change(*this);
      m_AxisScale[axes[i]] = scale[i], m_AxisOffset[axes[i]] = offset[i];
    }
    if (!stopped && wait == 1 && WaitAxisMotionEnd(axes[i], 1)) stopped = 1;
  }
  if (stopped) return EXEC_STOPPED;
  return ResumeFrameAndKinematics(state);
}

// A listed axis takes part in the tool-change approach when it has a first reference point, is
// supervised, linear, enabled and not in a gantry.
bool IsoChannel::TakesToolChangeApproach(int32_t m) {
  return axp::Get(m, axp::G28_POSITION) != 0.0 &&
         g_CNC.Axes().GetAxisParam(m, axs::FOLLOWING_ALARM) != 0.0 &&
         g_CNC.Axes().GetAxisParam(m, axs::IN_POSITION) != 0.0 &&
         axp::Get(m, axp::DEGREES_PER_REV) == 0.0 && axp::Get(m, axp::DISPLAY_ENABLE) != 0.0 &&
         axp::Get(m, axp::GANTRY_MASTER) == 0.0;
}

// One axis to its first reference point with mirror, rotation and scale suspended.
int32_t IsoChannel::MoveAxisToReference(int32_t j, double feed, double ramp) {
  if (WaitAxisMotionEnd(j, 1)) return 1;
  double scale = m_AxisScale[j], offset = m_AxisOffset[j];
  int32_t mirror = m_MirrorState[0], rotation = m_RotationState[0];
  {
    ConversionChange change(*this);
    m_AxisScale[j] = 1.0, m_AxisOffset[j] = 0.0;
  }
  m_MirrorState[0] = m_RotationState[0] = 0;
  MoveAxis(j, feed, ramp, ramp,
           MachineToProgramPosition(j, axp::Get(GetMachineAxis(j), axp::G28_POSITION)));
  {
    ConversionChange change(*this);
    m_AxisScale[j] = scale, m_AxisOffset[j] = offset;
  }
  m_MirrorState[0] = mirror, m_RotationState[0] = rotation;
  return WaitAxisMotionEnd(j, 1);
}

// Before a tool change (GEN 88 bit 8 and PLC flag 1.7): the axes of the homing order go one
// after the other to their first reference point.
int32_t IsoChannel::MoveToToolChangePosition() {
  if (!(gen::Int(gen::ISO_OPTIONS) & 0x100) || !plcbit::Flag(g_CNC.Plc(), plcbit::kAutoMode))
    return 0;
  if (WaitChannelMotionEnd()) return 1;
  RefMoveState state;
  SuspendFrameAndKinematics(&state);
  double feed = m_RapidFeed, ramp = m_RampValue;
  int32_t places = gen::Int(gen::HOMING_ORDER_COUNT);
  if (places > CHANNEL_AXES) places = CHANNEL_AXES;
  for (int32_t i = 0; i < places; ++i) {
    int32_t k = gen::Int(gen::At(gen::HOMING_ORDER_FIRST, i));
    for (int32_t j = 0; j < m_AxisCount; ++j) {
      int32_t m = GetMachineAxis(j);
      if (m < 0 || m != k || !TakesToolChangeApproach(m)) continue;
      if (MoveAxisToReference(j, feed, ramp)) return 1;
    }
  }
  return ResumeFrameAndKinematics(state);
}
