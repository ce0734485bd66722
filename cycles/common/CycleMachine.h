// What a machining cycle commands on the machine beyond its channel: the spindle and the M
// functions of the channel's machine logic, the PLC flags that tell it what the cycle does, the
// axis settings a cycle borrows and gives back, the axes' couplings and special moves (levelling,
// thread milling, lathe threading with the handwheel's corrections), the tool timers and the
// emergency. Every cycle reaches the machine through the one CycleMachine its CycleSteps hands
// out (CycleSteps::Machine); the controller's own forwards to its modules (EngineCycleMachine,
// app/), a test of one cycle hands CycleSteps a fake.
//
// Channels are named by their kind (CH_ISO1 ...), axes by their machine axis number.
#pragma once

#include <cstdint>

#include "io/plc/PlcBits.h"
#include "motion/AxisSettings.h"

namespace cyc {

class CycleMachine {
 public:
  virtual ~CycleMachine() = default;

  // ---- Spindle and M functions of a channel: 0 done, anything else refused ----
  virtual int32_t SpindleStart(int32_t channel, int32_t direction) = 0;
  virtual int32_t SpindleStop(int32_t channel) = 0;
  // The spindle put back under speed control (speedMode 1) or made a positioned axis (0).
  virtual void ResetSpindle(int32_t channel, int32_t speedMode) = 0;
  // The gear range for `speed` (M11).
  virtual int32_t GearRangeFor(int32_t channel, int32_t speed) = 0;
  // A machine function of the channel's logic: 1 oriented spindle stop, 2 its release, 3 the
  // cycle-start request, others as the cycle names them.
  virtual int32_t MFunction(int32_t channel, int32_t code) = 0;
  // The speed the real-time cycle measured on a machine axis, revolutions per minute.
  virtual int32_t AxisRpm(int32_t axis) = 0;
  // The way the spindle-running outputs show the spindle turning: 1 clockwise (M3, output 0.4
  // first), -1 counter-clockwise (M4, output 0.0), 0 standing.
  virtual int32_t SpindleRunningDirection() = 0;
  // The direction output of the spindle is on: 1 clockwise (output 1.6), -1 counter (1.7).
  virtual bool SpindleCommanded(int32_t direction) = 0;
  // Until the axes have run one more real-time cycle (the outputs show the last command).
  virtual void WaitRealTimeCycle() = 0;
  // The channel's cycle stop, as the operator's key gives it.
  virtual void PostCycleStop(int32_t channel) = 0;

  // ---- PLC flags by name (io/plc/PlcBits.h) ----
  virtual bool Flag(PlcBit bit) = 0;
  virtual void SetFlag(PlcBit bit, bool on) = 0;

  // ---- Axis settings and the axes' state ----
  virtual double AxisSetting(int32_t axis, axs::Id id) = 0;
  virtual void SetAxisSetting(int32_t axis, axs::Id id, double value) = 0;
  // The axes interpolate per motion channel (else each axis on its own controller).
  virtual bool IsChannelMode() = 0;
  virtual bool IsAxisMoving(int32_t axis) = 0;
  virtual double AxisPosition(int32_t axis) = 0;
  virtual double AxisCommandPosition(int32_t axis) = 0;
  virtual void ResetAxis(int32_t axis) = 0;
  virtual void PresetAxisPosition(int32_t axis, double value) = 0;
  // An emergency, an axis on a travel limit, or the program's stop: the cycle aborts its channel.
  virtual bool EmergencyOrLimit() = 0;

  // ---- Couplings and the axes' own moves: a start answers 0 when refused ----
  // `slave` follows `source` (-(n+1): the counter of axis n) by num / den in coupling `slot`.
  virtual int32_t StartAxisCoupling(int32_t slot, int32_t slave, int32_t source, double num,
                                    double den) = 0;
  virtual void StopAxisCoupling(int32_t slot, int32_t axis) = 0;
  virtual int32_t StartLevellingMove(int32_t rotary, int32_t levelled, double first, double angle,
                                     double start, double lever) = 0;
  virtual void StopLevellingMove(int32_t axis) = 0;
  virtual int32_t StartThreadMillingMove(int32_t a1, int32_t a2, int32_t axial, double c1,
                                         double c2, double startRadius, double radiusNum,
                                         double radiusDen, double pitch) = 0;
  virtual void StopThreadMillingMove(int32_t axis) = 0;
  virtual int32_t StartTurningThreadMove(int32_t master, int32_t first, int32_t infeed,
                                         double turn, int32_t direction, double masterStart,
                                         double threadValue, double firstFinal, double firstEnd,
                                         double infeedTarget, double firstNum, double firstDen,
                                         double infeedNum, double infeedDen, double firstRunNum,
                                         double firstRunDen, double infeedRunNum,
                                         double infeedRunDen) = 0;
  virtual void StopTurningThreadMove(int32_t axis) = 0;
  virtual bool IsTurningThreadMoveActive(int32_t axis) = 0;
  virtual double ThreadMasterOffset(int32_t axis) = 0;
  virtual void SetThreadMasterOffset(int32_t axis, double value) = 0;
  virtual void SetThreadSlaveOffset(int32_t axis, double value) = 0;
  // The handwheel's travel on an axis, and whether the handwheel moves it now.
  virtual double HandwheelDisplacement(int32_t axis) = 0;
  virtual bool IsHandwheelEnabled(int32_t axis) = 0;

  // ---- Work timers of the channel's active tool ----
  virtual void StartToolTimer(int32_t channel) = 0;
  virtual void StopToolTimer(int32_t channel) = 0;
};

}  // namespace cyc
