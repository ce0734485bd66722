// What the service folder's I/O test screens (keyboard, encoders, analogue inputs and outputs,
// jog, handwheels, digital I/O, flags, FMD bits, timers, M functions, CAN devices) read and
// command on the machine, and nothing else. The system screens take ServiceSystemMachine, the
// PLC screens ServicePlcMachine. The screens take it at construction (the registry hands it from
// the frame's ScreenViews); the controller's forwards are EngineScreenMachine's, a test's
// ScreenMachineFake's.
#pragma once

#include <cstdint>

struct CanNode;

class ServiceMachine {
 public:
  virtual ~ServiceMachine() = default;

  // ---- The PLC image: inputs, flags, FMD bits, outputs and their forcing, the words (U) ----
  virtual int32_t GetInputBit(int32_t byte, int32_t bit) = 0;
  virtual int32_t GetHardwareInputBit(int32_t byte, int32_t bit) = 0;
  virtual int32_t GetFlagBit(int32_t byte, int32_t bit) = 0;
  virtual void SetFlagBit(int32_t byte, int32_t bit, int32_t value) = 0;
  virtual int32_t GetFmdBit(int32_t byte, int32_t bit) = 0;
  virtual void SetFmdBit(int32_t byte, int32_t bit, int32_t value) = 0;
  virtual int32_t GetPhysicalOutputBit(int32_t byte, int32_t bit) = 0;
  virtual void ForceInputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value) = 0;
  virtual void ForceOutputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value) = 0;
  virtual int32_t IsInputForced(int32_t byte, int32_t bit) = 0;
  virtual int32_t GetOutputForce(int32_t byte, int32_t bit) = 0;
  virtual int32_t GetTemporary(int32_t index) = 0;
  virtual void SetTemporary(int32_t index, int32_t value) = 0;

  // ---- The PLC's timers and M functions ----
  virtual void StartTimer(int32_t index, int32_t ms) = 0;
  virtual void ResetTimer(int32_t index) = 0;
  virtual int32_t GetTimerValue(int32_t index) = 0;
  virtual int32_t GetTimerStatus(int32_t index) = 0;
  virtual void PresetMFunction(int32_t index, int32_t value) = 0;
  virtual void ResetMFunction(int32_t index) = 0;
  virtual uint32_t GetMFunctionValue(int32_t index) = 0;
  virtual int32_t GetMFunctionStatus(int32_t index) = 0;

  // ---- Axes by machine axis number ----
  virtual char GetAxisLetter(int32_t axis) = 0;
  virtual double GetAxisPosition(int32_t axis) = 0;
  virtual double GetFollowingError(int32_t axis) = 0;
  virtual double GetCorrectionTotal(int32_t axis) = 0;
  virtual int32_t GetAxisRpm(int32_t axis) = 0;

  // ---- The CAN buses: their parameters and nodes ----
  virtual double GetParam(int32_t file, int32_t index, int32_t number) = 0;
  virtual void CopyCanNodes(CanNode* nodes) = 0;  // CAN_NODES of them
  virtual void ResetCanNodeMaxTimes() = 0;
};
