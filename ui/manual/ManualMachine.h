// What the manual screen and its controls read and command on the machine itself, and nothing
// else: the PLC image, the axes by machine axis number, the parameters and tool records, the
// time base, the screen's worker thread. What they read and command of an ISO channel is the
// channel view's (ManualChannel.h). The screens of the folder take it at construction (the
// registry hands it from the frame's ScreenViews); the controller's forwards are
// EngineScreenMachine's, a test's ScreenMachineFake's. GUI thread, and the screen's worker.
#pragma once

#include <cstdint>

#include "ui/frame/SharedViews.h"

struct MachineSnapshot;
struct Plane3DData;
struct ToolRecord;

class ManualMachine
    : public ParamWriteView,
      public SoftPotView,
      public TimeBaseView,
      public ThreadRegistryView {
 public:
  virtual ~ManualMachine() = default;

  // ---- One refresh of a channel (MachineSnapshot.h), with the machine axes of the rows ----
  virtual void TakeSnapshot(int32_t channel, const int32_t* rowMachineAxes, int32_t rows,
                            MachineSnapshot& out) = 0;

  // ---- The PLC image: inputs, flags, the words (U), the panel's mode word ----
  virtual int32_t GetInputBit(int32_t byte, int32_t bit) = 0;
  virtual int32_t GetFlagBit(int32_t byte, int32_t bit) = 0;
  virtual void SetFlagBit(int32_t byte, int32_t bit, int32_t value) = 0;
  virtual int32_t GetFlagByte(int32_t byte) = 0;
  virtual int32_t GetTemporary(int32_t index) = 0;
  virtual int32_t GetModeWord() = 0;

  // ---- Axes by machine axis number: settings (motion/AxisSettings.h), state, moves, couplings
  // ----
  virtual double GetAxisParam(int32_t axis, int32_t id) = 0;
  virtual void SetAxisParam(int32_t axis, int32_t id, double value) = 0;
  virtual int32_t IsChannelMode() = 0;
  virtual double GetAxisPosition(int32_t axis) = 0;
  virtual double GetFollowingError(int32_t axis) = 0;
  virtual int32_t IsAxisMoving(int32_t axis) = 0;
  virtual void StopAxis(int32_t axis) = 0;
  virtual int32_t ResetAxis(int32_t axis) = 0;
  virtual double LimitFeedForOpenGuard(double feed) = 0;
  virtual int32_t StartAxisCoupling(int32_t slot, int32_t slave, int32_t source, double num,
                                    double den) = 0;
  virtual void StopAxisCoupling(int32_t slot, int32_t axis) = 0;
  virtual char GetAxisLetter(int32_t axis) = 0;
  // The 3D plane's measured points, and its rotations from them (1 found); the channel's plane
  // saved and its frame turned by them.
  virtual Plane3DData* GetPlane3DData() = 0;
  virtual int32_t Plane3DFromPoints(double& rotX, double& rotY) = 0;
  virtual int32_t SavePlane3D(int32_t channel) = 0;
  virtual int32_t AddFrameTransform(int32_t channel, int32_t list, double tx, double ty, double tz,
                                    double rx, double ry, double rz) = 0;

  // ---- A parameter file applied, and tool records (0-based) ----
  virtual void ApplyParamFile(int32_t file) = 0;
  virtual ToolRecord* GetToolRecord(int32_t record) = 0;
  virtual int32_t SaveToolFile(int32_t record) = 0;

  // ---- The machine's state and commands ----
  virtual int32_t IsEmergency() = 0;
  virtual void StopAllSpindles() = 0;
  // The manual screen's M16 on the channel.
  virtual void ExecM16FromManual(int32_t channel) = 0;
  // The machining cycle behind a cycle key (10001..10010), 0 when none.
  virtual int32_t GetCycleGNumberForKey(int32_t key) = 0;
};
