// The controller's own CycleMachine: each call forwards to the module that does it (the general
// M module, the PLC, the axes object, the ISO module's tool timers, the controller's emergency).
#pragma once

#include "cycles/common/CycleMachine.h"

class CNC;

namespace cyc {

// The reference to the controller is the only data held here, so the object needs no opening or
// closing of its own, but it must not be used after the CNC it was built on is gone.
class EngineCycleMachine : public CycleMachine {
 public:
  // Only binds the reference and calls nothing on the controller. It is explicit so that a CNC
  // passed by mistake does not silently turn into a temporary machine.
  explicit EngineCycleMachine(CNC& cnc) : m_Cnc(cnc) {}

  int32_t SpindleStart(int32_t channel, int32_t direction) override;
  int32_t SpindleStop(int32_t channel) override;
  void ResetSpindle(int32_t channel, int32_t speedMode) override;
  int32_t GearRangeFor(int32_t channel, int32_t speed) override;
  int32_t MFunction(int32_t channel, int32_t code) override;
  int32_t AxisRpm(int32_t axis) override;
  int32_t SpindleRunningDirection() override;
  bool SpindleCommanded(int32_t direction) override;
  void WaitRealTimeCycle() override;
  void PostCycleStop(int32_t channel) override;

  bool Flag(PlcBit bit) override;
  void SetFlag(PlcBit bit, bool on) override;

  double AxisSetting(int32_t axis, axs::Id id) override;
  void SetAxisSetting(int32_t axis, axs::Id id, double value) override;
  bool IsChannelMode() override;
  bool IsAxisMoving(int32_t axis) override;
  double AxisPosition(int32_t axis) override;
  double AxisCommandPosition(int32_t axis) override;
  void ResetAxis(int32_t axis) override;
  void PresetAxisPosition(int32_t axis, double value) override;
  bool EmergencyOrLimit() override;

  // The ratio travels as two numbers: 1 and 3 arrive exactly, while 1/3 in a single double would
  // already be rounded.
  int32_t StartAxisCoupling(int32_t slot, int32_t slave, int32_t source, double num,
                            double den) override;
  // Needs the slot as well as the axis, unlike the other Stop calls here, so the caller must keep
  // the slot it started the coupling with.
  void StopAxisCoupling(int32_t slot, int32_t axis) override;
  int32_t StartLevellingMove(int32_t rotary, int32_t levelled, double first, double angle,
                             double start, double lever) override;
  void StopLevellingMove(int32_t axis) override;
  int32_t StartThreadMillingMove(int32_t a1, int32_t a2, int32_t axial, double c1, double c2,
                                 double startRadius, double radiusNum, double radiusDen,
                                 double pitch) override;
  void StopThreadMillingMove(int32_t axis) override;
  // Thirteen doubles follow direction, so two swapped arguments still compile. The last eight are
  // num and den pairs in the order first, infeed, firstRun, infeedRun; keep that order in the base
  // class, here and at the call.
  int32_t StartTurningThreadMove(int32_t master, int32_t first, int32_t infeed, double turn,
                                 int32_t direction, double masterStart, double threadValue,
                                 double firstFinal, double firstEnd, double infeedTarget,
                                 double firstNum, double firstDen, double infeedNum,
                                 double infeedDen, double firstRunNum, double firstRunDen,
                                 double infeedRunNum, double infeedRunDen) override;
  void StopTurningThreadMove(int32_t axis) override;
  bool IsTurningThreadMoveActive(int32_t axis) override;
  double ThreadMasterOffset(int32_t axis) override;
  void SetThreadMasterOffset(int32_t axis, double value) override;
  void SetThreadSlaveOffset(int32_t axis, double value) override;
  double HandwheelDisplacement(int32_t axis) override;
  bool IsHandwheelEnabled(int32_t axis) override;

  void StartToolTimer(int32_t channel) override;
  void StopToolTimer(int32_t channel) override;

 private:
  CNC& m_Cnc;
};

}  // namespace cyc
