// Couplings, handwheel and special moves of the machine axes: the module's refusals, the
// conversion of the positions from programmed to machine coordinates, and the routing to the
// channel of the axis (channel mode) or to the direct controller (direct mode).
#include <cmath>

#include "core/math/Numbers.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "motion/AXES_Module.h"
#include "motion/AxesHost.h"
#include "motion/AxesPlcFlags.h"

using Channel = MotionChannel;
using Direct = DirectAxisController;

// Special moves are refused in emergency and while any axis stands on a travel limit.
bool AXES_Module::SpecialMoveRefused() { return IsEmergency() || IsAnyAxisOnLimit(); }

// A channel's special move runs on the slots of one channel.
bool AXES_Module::SameChannel(std::initializer_list<int32_t> axes) const {
  // The list must not be empty, since its first element is read unconditionally.
  const int32_t first = *axes.begin();
  // The first pass compares the first axis with itself, so an invalid one is rejected by IsAxis
  // before it can index m_AxisChannel. Axes on channels 0, 0 and 1 give false.
  for (int32_t a : axes)
    if (!IsAxis(a) || m_AxisChannel[a] != m_AxisChannel[first]) return false;
  return true;
}

// ---- Couplings -----------------------------------------------------------------------------------

// A denominator of 0 runs the coupling 1:1.
int32_t AXES_Module::StartAxisCoupling(int32_t slot, int32_t slave, int32_t source, double num,
                                       double den) {
  // Only an emergency refuses a coupling here; an axis on a travel limit does not, in contrast to
  // the special moves that ask SpecialMoveRefused.
  if (slot < 0 || slot >= 4 || !IsAxis(slave) || IsEmergency()) return 0;
  // This request is never started as a move. It names the slave as its single axis so that
  // Prepared can supply the gate for the macro.
  AxesMoveRequest coupling;
  coupling.n = 1;
  coupling.axes[0] = slave;
  // The macro runs before either engine is touched, and a nonzero result abandons the coupling
  // with nothing to undo.
  if (RunPreMoveMacro(Prepared(coupling).gate, {slave}, 0.0) != 0) return 0;
  // Both terms are replaced, not just the denominator: 3/0 becomes 1/1, not 3/1.
  if (den == 0.0) num = den = 1.0;
  if (m_ChannelMode)
    return ChannelOf(slave).StartAxisCoupling(slot, SlotOf(slave), source, num, den);
  return m_Direct.StartCoupling(slot, slave, source, num, den);
}

void AXES_Module::StopAxisCoupling(int32_t slot, int32_t axis) {
  // There is no emergency check, so a coupling can still be released during an emergency.
  if (slot < 0 || slot >= 4 || !IsAxis(axis)) return;
  if (m_ChannelMode)
    ChannelOf(axis).StopAxisCoupling(slot, SlotOf(axis));
  else
    m_Direct.StopCoupling(slot, axis);
}

// ---- Handwheel -----------------------------------------------------------------------------------

// The handwheel counts and the thread move's offsets belong to the tick: a channel thread reads
// and writes them between two ticks, never during one.
double AXES_Module::GetHandwheelDisplacement(int32_t axis) {
  if (!IsAxis(axis)) return 0.0;
  krn::SchedulerGuard rt;
  // The axis's own handwheel source takes precedence, together with its own multiplier and
  // divisor.
  int32_t s = TruncToInt32OrZero(axp::Get(axis, axp::HANDWHEEL_SOURCE));
  double num = axp::Get(axis, axp::HANDWHEEL_MULTIPLIER),
         den = axp::Get(axis, axp::HANDWHEEL_DIVISOR);
  // A source of 0 means the axis has none of its own. All three values then come from the general
  // parameters, so a ratio is never mixed from both sets.
  if (s == 0) {
    s = TruncToInt32OrZero(gen::Get(gen::HANDWHEEL_SOURCE));
    num = gen::Get(gen::HANDWHEEL_MULTIPLIER);
    den = gen::Get(gen::HANDWHEEL_DIVISOR);
  }
  // This also keeps the division at the end from running with a divisor of 0.
  if (s == 0 || den == 0.0) return 0.0;
  double v = 0.0;
  if (m_ChannelMode) {
    const AxesCycleInput* in = ChannelOf(axis).Input();
    // Sources 1 to 4 pick handwheel counts 0 to 3, and -1 to -8 pick feedback 0 to 7, so -3 reads
    // feedback[2]. Any other source, or a channel without input, leaves the displacement at 0.
    if (in != nullptr && s >= 1 && s <= 4) v = in->handwheelCounts[s - 1];
    else if (in != nullptr && s <= -1 && s >= -8) v = in->feedback[-s - 1];
  } else {
    v = m_Direct.GetCouplingSource(s);
  }
  // With 400 counts, a multiplier of 1 and a divisor of 100 the displacement is 4.0.
  return v * num / den;
}

int32_t AXES_Module::IsHandwheelEnabled(int32_t axis) {
  if (!IsAxis(axis)) return 0;
  AxesPlcFlags& plc = GetAxesPlcFlags();
  const bool handwheelMode = plc.IsHandwheelMode();
  // An axis with its own handwheel source needs only handwheel mode; the axis selection in the PLC
  // flags counts just for the shared handwheel below.
  if (axp::Get(axis, axp::HANDWHEEL_SOURCE) != 0.0) return handwheelMode ? 1 : 0;
  if (gen::Get(gen::HANDWHEEL_SOURCE) == 0.0 || gen::Get(gen::HANDWHEEL_DIVISOR) == 0.0 ||
      !handwheelMode)
    return 0;
  // The shared handwheel serves only the axes lettered X, Y and Z, matched to selections 0, 1 and
  // 2. An axis lettered C, for example, is never enabled by it.
  switch (GetAxesHost().GetAxisLetter(axis)) {
    case 'X': return plc.IsHandwheelAxisChosen(0) ? 1 : 0;
    case 'Y': return plc.IsHandwheelAxisChosen(1) ? 1 : 0;
    case 'Z': return plc.IsHandwheelAxisChosen(2) ? 1 : 0;
    default: return 0;
  }
}

// ---- Turning thread ------------------------------------------------------------------------------

int32_t AXES_Module::StartTurningThreadMove(int32_t master, int32_t first, int32_t infeed,
                                            double turn, int32_t direction, double masterStart,
                                            double threadValue, double firstFinal,
                                            double firstEnd, double infeedTarget, double firstNum,
                                            double firstDen, double infeedNum, double infeedDen,
                                            double firstRunNum, double firstRunDen,
                                            double infeedRunNum, double infeedRunDen) {
  if (!IsAxis(master) || !IsAxis(first) || !IsAxis(infeed) || SpecialMoveRefused()) return 0;
  masterStart += m_PresetOffset[master];
  // The end positions come in programmed coordinates, and each is reduced by the offset of its own
  // axis: a firstEnd of 50 with an offset of 10 is sent as 40.
  firstFinal -= m_PresetOffset[first];
  firstEnd -= m_PresetOffset[first];
  infeedTarget -= m_PresetOffset[infeed];
  // Both arrays hold numerator then denominator, first axis before infeed axis. The engines
  // receive them by position only, so this order has to be kept.
  const double ratios[4] = {firstNum, firstDen, infeedNum, infeedDen};
  const double runOut[4] = {firstRunNum, firstRunDen, infeedRunNum, infeedRunDen};
  if (!m_ChannelMode)
    return m_Direct.StartTurningThread(master, first, infeed, turn, direction, masterStart,
                                       threadValue, firstFinal, firstEnd, infeedTarget, ratios,
                                       runOut);
  // Only channel mode needs this check, because the axis numbers are turned into slots of the
  // master's channel; the direct controller takes axis numbers.
  if (!SameChannel({master, first, infeed})) return 0;
  return ChannelOf(master).StartTurningThreadMove(SlotOf(master), SlotOf(first), SlotOf(infeed),
                                                  turn, direction, masterStart, threadValue,
                                                  firstFinal, firstEnd, infeedTarget, ratios,
                                                  runOut);
}

void AXES_Module::StopTurningThreadMove(int32_t axis) {
  StopByMode<&Channel::StopTurningThreadMove, &Direct::StopTurningThread>(axis);
}

int32_t AXES_Module::IsTurningThreadMoveActive(int32_t axis) {
  return ByMode<&Channel::IsTurningThreadMoveActive, &Direct::IsTurningThreadActive>(axis, 0);
}

double AXES_Module::GetThreadMasterOffset(int32_t axis) {
  krn::SchedulerGuard rt;
  // Direct mode has no such offset to show and gives 0.0.
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).m_TurningThread.MasterOffset : 0.0;
}

void AXES_Module::SetThreadMasterOffset(int32_t axis, double value) {
  krn::SchedulerGuard rt;
  // A NaN or infinite value is ignored and the previous offset stays, so it cannot spread into the
  // positions the running thread move computes.
  if (IsAxis(axis) && m_ChannelMode && std::isfinite(value))
    ChannelOf(axis).m_TurningThread.MasterOffset = value;
}

void AXES_Module::SetThreadSlaveOffset(int32_t axis, double value) {
  krn::SchedulerGuard rt;
  // The slave offset of this interface is the channel's InfeedOffset.
  if (IsAxis(axis) && m_ChannelMode && std::isfinite(value))
    ChannelOf(axis).m_TurningThread.InfeedOffset = value;
}

// ---- Levelling -----------------------------------------------------------------------------------

int32_t AXES_Module::StartLevellingMove(int32_t rotary, int32_t levelled, double first,
                                        double angle, double start, double lever) {
  if (!IsAxis(rotary) || !IsAxis(levelled) || SpecialMoveRefused()) return 0;
  // The positions first and start belong to the levelled axis and the angle to the rotary one, so
  // each takes that axis's offset. The lever is passed on unconverted.
  first -= m_PresetOffset[levelled];
  start -= m_PresetOffset[levelled];
  angle -= m_PresetOffset[rotary];
  if (!m_ChannelMode) return m_Direct.StartLevelling(rotary, levelled, first, angle, start, lever);
  if (!SameChannel({rotary, levelled})) return 0;
  return ChannelOf(rotary).StartLevellingMove(SlotOf(rotary), SlotOf(levelled), first, angle,
                                              start, lever);
}

void AXES_Module::StopLevellingMove(int32_t axis) {
  StopByMode<&Channel::StopLevellingMove, &Direct::StopLevelling>(axis);
}

int32_t AXES_Module::IsLevellingMoveActive(int32_t axis) {
  return ByMode<&Channel::IsLevellingMoveActive, &Direct::IsLevellingActive>(axis, 0);
}

// ---- Thread milling ------------------------------------------------------------------------------

int32_t AXES_Module::StartThreadMillingMove(int32_t a1, int32_t a2, int32_t axial, double c1,
                                            double c2, double startRadius, double radiusNum,
                                            double radiusDen, double pitch) {
  if (!IsAxis(a1) || !IsAxis(a2) || !IsAxis(axial) || SpecialMoveRefused()) return 0;
  // Direct mode has no frames, so the centre values lose only the preset offset. Radius and pitch
  // are lengths and stay as they are.
  if (!m_ChannelMode)
    return m_Direct.StartThreadMilling(a1, a2, axial, c1 - m_PresetOffset[a1],
                                       c2 - m_PresetOffset[a2], startRadius, radiusNum,
                                       radiusDen, pitch);
  if (!SameChannel({a1, a2, axial})) return 0;
  // Under an active frame the offset of a frame axis is added and taken off again, so a c1 of 80
  // with an offset of 30 stays 80. Without a frame it becomes 50.
  c1 = AddFrameOffset(a1, c1) - m_PresetOffset[a1];
  c2 = AddFrameOffset(a2, c2) - m_PresetOffset[a2];
  return ChannelOf(axial).StartThreadMillingMove(SlotOf(a1), SlotOf(a2), SlotOf(axial), c1, c2,
                                                 startRadius, radiusNum, radiusDen, pitch);
}

void AXES_Module::StopThreadMillingMove(int32_t axis) {
  StopByMode<&Channel::StopThreadMillingMove, &Direct::StopThreadMilling>(axis);
}

int32_t AXES_Module::IsThreadMillingMoveActive(int32_t axis) {
  return ByMode<&Channel::IsThreadMillingMoveActive, &Direct::IsThreadMillingActive>(axis, 0);
}

// ---- Timed two-axis move (channel mode only) -----------------------------------------------------

int32_t AXES_Module::StartTimedTwoAxisMove(int32_t leading, int32_t following, double travel,
                                           double q0, double q1, double f1, double f2) {
  // Direct mode is refused along with invalid axes, emergency and travel limits; the caller sees 0
  // in each case.
  if (!IsAxis(leading) || !IsAxis(following) || SpecialMoveRefused() || !m_ChannelMode) return 0;
  if (!SameChannel({leading, following})) return 0;
  // None of the values is converted with a preset offset here.
  return ChannelOf(leading).StartTimedTwoAxisMove(SlotOf(leading), SlotOf(following), travel, q0,
                                                  q1, f1, f2);
}

void AXES_Module::StopTimedTwoAxisMove(int32_t axis) {
  // The stop names no slot and so addresses the channel as a whole, while IsTimedTwoAxisMoveActive
  // asks about the slot of one axis.
  if (IsAxis(axis) && m_ChannelMode) ChannelOf(axis).StopTimedTwoAxisMove();
}

int32_t AXES_Module::IsTimedTwoAxisMoveActive(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).IsTimedTwoAxisMoveActive(SlotOf(axis))
                                         : 0;
}
