/*
 * Gives the machining cycles their access to the machine by passing each request to the part of
 * the CNC object that handles it. Spindle and M function calls go to Genm, flags and outputs to
 * the PLC, axis settings and coupled moves to Axes, and the tool timers to Iso. The class adds
 * little logic: it turns integer answers into bool, picks PLC bits by direction and joins several
 * stop conditions into one. Coupled moves come as start and stop pairs, which the caller has to
 * match up.
 */
#include "app/EngineCycleMachine.h"

#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"

namespace cyc {

int32_t EngineCycleMachine::SpindleStart(int32_t channel, int32_t direction) {
  return m_Cnc.Genm().SpindleStart(channel, direction);
}

int32_t EngineCycleMachine::SpindleStop(int32_t channel) {
  return m_Cnc.Genm().SpindleStop(channel);
}

void EngineCycleMachine::ResetSpindle(int32_t channel, int32_t speedMode) {
  m_Cnc.Genm().ResetSpindle(channel, speedMode);
}

// Runs ExecM11 with the speed and returns its result, so do not take this for a plain look-up when
// moving or repeating the call.
int32_t EngineCycleMachine::GearRangeFor(int32_t channel, int32_t speed) {
  return m_Cnc.Genm().ExecM11(channel, speed);
}

int32_t EngineCycleMachine::MFunction(int32_t channel, int32_t code) {
  return m_Cnc.Genm().ExecMFunction(channel, code);
}

int32_t EngineCycleMachine::AxisRpm(int32_t axis) { return m_Cnc.GetAxisRpm(axis); }

// Both outputs sit in one byte, read once.
int32_t EngineCycleMachine::SpindleRunningDirection() {
  // One read can serve both directions only while both bits lie in the same byte. If the bit table
  // ever separates them, the build stops here and no wrong byte gets tested.
  static_assert(plcbit::kSpindleRunsM3.byte == plcbit::kSpindleRunsM4.byte);
  const int32_t outputs = m_Cnc.Plc().GetOutputByte(plcbit::kSpindleRunsM3.byte);
  // M3 is tested first, so it wins if both bits are set. With bits 2 and 3, for example, a byte of
  // 12 gives 1, a byte of 8 gives -1 and a byte of 0 gives 0.
  if (outputs & (1 << plcbit::kSpindleRunsM3.bit)) return 1;
  return (outputs & (1 << plcbit::kSpindleRunsM4.bit)) ? -1 : 0;
}

// Asks about the command outputs, not the running outputs that SpindleRunningDirection reads. A
// direction of 0 is treated like a negative one and tests the M4 output, so it is no way to ask
// whether the spindle is stopped.
bool EngineCycleMachine::SpindleCommanded(int32_t direction) {
  return plcbit::Output(m_Cnc.Plc(),
                        direction > 0 ? plcbit::kSpindleM3Output : plcbit::kSpindleM4Output);
}

void EngineCycleMachine::WaitRealTimeCycle() { m_Cnc.WaitAxesCycle(); }

void EngineCycleMachine::PostCycleStop(int32_t channel) { m_Cnc.PostCycleStop(channel); }

bool EngineCycleMachine::Flag(PlcBit bit) { return plcbit::Flag(m_Cnc.Plc(), bit); }

// The PLC call takes byte and bit as separate numbers and the state as 1 or 0, hence the
// unpacking.
void EngineCycleMachine::SetFlag(PlcBit bit, bool on) {
  m_Cnc.Plc().SetFlagBit(bit.byte, bit.bit, on ? 1 : 0);
}

double EngineCycleMachine::AxisSetting(int32_t axis, axs::Id id) {
  return m_Cnc.Axes().GetAxisParam(axis, id);
}

void EngineCycleMachine::SetAxisSetting(int32_t axis, axs::Id id, double value) {
  m_Cnc.Axes().SetAxisParam(axis, id, value);
}

bool EngineCycleMachine::IsChannelMode() { return m_Cnc.Axes().IsChannelMode() != 0; }

bool EngineCycleMachine::IsAxisMoving(int32_t axis) {
  return m_Cnc.Axes().IsAxisMoving(axis) != 0;
}

double EngineCycleMachine::AxisPosition(int32_t axis) { return m_Cnc.Axes().GetAxisPosition(axis); }

// Reads the commanded position, while AxisPosition above reads the other value the axes module
// keeps; choose deliberately between them.
double EngineCycleMachine::AxisCommandPosition(int32_t axis) {
  return m_Cnc.Axes().GetAxisCommandPosition(axis);
}

void EngineCycleMachine::ResetAxis(int32_t axis) { m_Cnc.Axes().ResetAxis(axis); }

void EngineCycleMachine::PresetAxisPosition(int32_t axis, double value) {
  m_Cnc.Axes().PresetAxisPosition(axis, value);
}

// True as soon as one of three conditions holds: an emergency, a limit on any axis, or a stop
// request from krn. The limit test has no channel argument, so an axis the cycle does not use can
// also make this true.
bool EngineCycleMachine::EmergencyOrLimit() {
  return m_Cnc.IsEmergency() || m_Cnc.Axes().IsAnyAxisOnLimit() || krn::IsStopRequested();
}

int32_t EngineCycleMachine::StartAxisCoupling(int32_t slot, int32_t slave, int32_t source,
                                              double num, double den) {
  return m_Cnc.Axes().StartAxisCoupling(slot, slave, source, num, den);
}

// Needs the slot as well as the axis, unlike the other stop calls here, so the caller must
// remember the slot it gave to StartAxisCoupling.
void EngineCycleMachine::StopAxisCoupling(int32_t slot, int32_t axis) {
  m_Cnc.Axes().StopAxisCoupling(slot, axis);
}

int32_t EngineCycleMachine::StartLevellingMove(int32_t rotary, int32_t levelled, double first,
                                               double angle, double start, double lever) {
  return m_Cnc.Axes().StartLevellingMove(rotary, levelled, first, angle, start, lever);
}

void EngineCycleMachine::StopLevellingMove(int32_t axis) { m_Cnc.Axes().StopLevellingMove(axis); }

int32_t EngineCycleMachine::StartThreadMillingMove(int32_t a1, int32_t a2, int32_t axial,
                                                   double c1, double c2, double startRadius,
                                                   double radiusNum, double radiusDen,
                                                   double pitch) {
  return m_Cnc.Axes().StartThreadMillingMove(a1, a2, axial, c1, c2, startRadius, radiusNum,
                                             radiusDen, pitch);
}

void EngineCycleMachine::StopThreadMillingMove(int32_t axis) {
  m_Cnc.Axes().StopThreadMillingMove(axis);
}

// After the five leading arguments come thirteen doubles in a row, which the compiler cannot tell
// apart. Each ratio is passed as numerator and then denominator, first axis before infeed, and the
// run ratios follow the plain ones in the same order.
int32_t EngineCycleMachine::StartTurningThreadMove(
    int32_t master, int32_t first, int32_t infeed, double turn, int32_t direction,
    double masterStart, double threadValue, double firstFinal, double firstEnd,
    double infeedTarget, double firstNum, double firstDen, double infeedNum, double infeedDen,
    double firstRunNum, double firstRunDen, double infeedRunNum, double infeedRunDen) {
  return m_Cnc.Axes().StartTurningThreadMove(master, first, infeed, turn, direction, masterStart,
                                             threadValue, firstFinal, firstEnd, infeedTarget,
                                             firstNum, firstDen, infeedNum, infeedDen,
                                             firstRunNum, firstRunDen, infeedRunNum,
                                             infeedRunDen);
}

void EngineCycleMachine::StopTurningThreadMove(int32_t axis) {
  m_Cnc.Axes().StopTurningThreadMove(axis);
}

bool EngineCycleMachine::IsTurningThreadMoveActive(int32_t axis) {
  return m_Cnc.Axes().IsTurningThreadMoveActive(axis) != 0;
}

double EngineCycleMachine::ThreadMasterOffset(int32_t axis) {
  return m_Cnc.Axes().GetThreadMasterOffset(axis);
}

void EngineCycleMachine::SetThreadMasterOffset(int32_t axis, double value) {
  m_Cnc.Axes().SetThreadMasterOffset(axis, value);
}

void EngineCycleMachine::SetThreadSlaveOffset(int32_t axis, double value) {
  m_Cnc.Axes().SetThreadSlaveOffset(axis, value);
}

double EngineCycleMachine::HandwheelDisplacement(int32_t axis) {
  return m_Cnc.Axes().GetHandwheelDisplacement(axis);
}

// Compares with exactly 1, where the other queries accept any value but 0. An answer of 2 would
// therefore count as not enabled here.
bool EngineCycleMachine::IsHandwheelEnabled(int32_t axis) {
  return m_Cnc.Axes().IsHandwheelEnabled(axis) == 1;
}

// The timer belongs to the Iso module and is chosen by channel number, so StopToolTimer must be
// given the same number.
void EngineCycleMachine::StartToolTimer(int32_t channel) { m_Cnc.Iso().StartToolTimer(channel); }

void EngineCycleMachine::StopToolTimer(int32_t channel) { m_Cnc.Iso().StopToolTimer(channel); }

}  // namespace cyc
