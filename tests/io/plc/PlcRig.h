// A PLC runtime on a fresh CNC object, driven cycle by cycle as the kernel's real-time cycle
// drives it: the test plays the machine's raw inputs, the axes and channel ISO 1, and each
// Tick() writes the raw inputs, runs one PLC cycle and advances the time base by one tick.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "io/plc/PLC_Module.h"
#include "tests/core/CncFixture.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"

// The axes as the PLC runtime sees them; every call the runtime makes is recorded.
class FakeAxes : public PlcAxesAccess {
 public:
  struct Move {
    int32_t axis;
    double speed, acceleration, deceleration, target;
    int32_t a, b;
  };

  double position[8] = {};
  double followingError[8] = {};
  double commandPosition[8] = {};
  double actualPosition[8] = {};
  int32_t moving[8] = {};
  int32_t inQueue[8] = {};
  int32_t direction[8] = {};
  int32_t positiveLimit[8] = {};
  int32_t negativeLimit[8] = {};
  int32_t coupled[8] = {};
  double settings[8][128] = {};
  std::vector<Move> moves;
  std::vector<int32_t> stops;
  std::vector<int32_t> faults;
  std::vector<int32_t> badAxes;  // every axis outside 0-7 the runtime asked about

  double GetAxisPosition(int32_t a) override { return Ok(a) ? position[a] : 0.0; }
  double GetFollowingError(int32_t a) override { return Ok(a) ? followingError[a] : 0.0; }
  int32_t IsAxisMoving(int32_t a) override { return Ok(a) ? moving[a] : 0; }
  int32_t IsAxisMovingInQueue(int32_t a) override { return Ok(a) ? inQueue[a] : 0; }
  void MoveAxisInChannel(int32_t axis, double speed, double acc, double dec, double target,
                         int32_t a, int32_t b) override {
    if (Ok(axis)) moves.push_back({axis, speed, acc, dec, target, a, b});
  }
  void StopAxisNoWait(int32_t a) override {
    if (Ok(a)) stops.push_back(a);
  }
  void SetAxisParam(int32_t a, int32_t id, double v) override {
    if (Ok(a)) settings[a][id] = v;
  }
  double GetAxisParam(int32_t a, int32_t id) override { return Ok(a) ? settings[a][id] : 0.0; }
  void SetAxisFault(int32_t a) override {
    if (Ok(a)) faults.push_back(a);
  }
  int32_t GetAxisMoveDirection(int32_t a) override { return Ok(a) ? direction[a] : 0; }
  double GetAxisCommandPosition(int32_t a) override { return Ok(a) ? commandPosition[a] : 0.0; }
  double GetAxisActualPosition(int32_t a) override { return Ok(a) ? actualPosition[a] : 0.0; }
  int32_t IsAxisAtPositiveLimit(int32_t a) override { return Ok(a) ? positiveLimit[a] : 0; }
  int32_t IsAxisAtNegativeLimit(int32_t a) override { return Ok(a) ? negativeLimit[a] : 0; }
  int32_t IsAxisCoupled(int32_t a) override { return Ok(a) ? coupled[a] : 0; }

 private:
  bool Ok(int32_t a) {
    if (a >= 0 && a < 8) return true;
    badAxes.push_back(a);
    return false;
  }
};

// Channel ISO 1 (and the PLC channel's resumption) as the PLC runtime sees it.
class FakeChannel : public PlcChannelAccess {
 public:
  int32_t spindleAxis = -1;
  int32_t machineAxis[8] = {0, 1, 2, 3, 4, 5, 6, 7};  // channel index -> machine axis
  int32_t spindleSelect = -1;
  int32_t spindleOptions = 0;
  int32_t gen110 = 0;
  int32_t programActive = 0;
  int32_t cycleStarted = 0;
  int32_t interruptionSaved = 0;
  int32_t executingSlot = -100;
  int32_t corrector = 1;
  double variables[500] = {};
  int32_t resumes = 0;

  int32_t GetSpindleAxis() override { return spindleAxis; }
  int32_t GetMachineAxis(int32_t i) override { return (i >= 0 && i < 8) ? machineAxis[i] : -1; }
  int32_t GetSpindleSelect() override { return spindleSelect; }
  int32_t GetSpindleOptions() override { return spindleOptions; }
  int32_t GetGenParam110() override { return gen110; }
  int32_t IsProgramActive() override { return programActive; }
  int32_t IsCycleStarted() override { return cycleStarted; }
  int32_t IsInterruptionSaved() override { return interruptionSaved; }
  int32_t IsProgramExecuting(int32_t slot) override { return slot == executingSlot; }
  double GetVariable(int32_t n) override { return (n >= 0 && n < 500) ? variables[n] : 0.0; }
  void SetVariable(int32_t n, double v) override {
    if (n >= 0 && n < 500) variables[n] = v;
  }
  int32_t GetCorrector() override { return corrector; }
  void ResumeSyncPlcThread() override { ++resumes; }
};

class PlcRig : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    plc().SetAxesAccess(&axes);
    plc().SetChannelAccess(&channel);
    SetCycleTime(1.0);
    // The emergency chain and the spindle-input watch stay out of tests that are not about
    // them: they would react to the all-zero inputs.
    plc().SetLogicOption50(0);
    Gen(92, 3);
  }

  void TearDown() override {
    plc().SetAxesAccess(nullptr);
    plc().SetChannelAccess(nullptr);
    CncFixture::TearDown();
  }

  PLC_Module& plc() { return g_CNC.Plc(); }

  // Cycle time (GEN 21) and tick period, taken as the start-up takes them; the runtime takes
  // the applied value at initialisation.
  void SetCycleTime(double ms) {
    g_CNC.SetParam(PAR_GENERAL, 0, 21, ms);
    g_CNC.CorrectGeneralParams();
    Gen(21, ms);
    plc().Init_Module();
  }

  // A whole flag byte, bit by bit as the PLC programs set flags.
  void SetFlagByte(int32_t byte, uint8_t value) {
    for (int32_t bit = 0; bit < 8; ++bit) plc().SetFlagBit(byte, bit, (value >> bit) & 1);
  }

  // Only the applied copies: a whole apply would also set the logic options, the filter and
  // every axis record anew, over what the tests give the runtime directly.
  void Gen(int32_t n, double v) {
    CncProbe::Params().appliedGeneral[n] = v;
    CncProbe::AppliedParamsWritten();
  }
  void Axis(int32_t a, int32_t n, double v) {
    CncProbe::Params().appliedAxis[a][n] = v;
    CncProbe::AppliedParamsWritten();
  }

  // One tick: the raw inputs reach the image, the PLC cycle runs, time moves on.
  void Tick() {
    for (int32_t byte = 0; byte < PLC_INPUT_BYTES; ++byte)
      plc().SetHardwareInputByte(byte, raw[byte]);
    plc().Cycle();
    ++CncProbe::TickCount();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }

  void Raw(int32_t byte, int32_t bit, bool on) {
    raw[byte] = static_cast<uint8_t>(on ? (raw[byte] | (1u << bit)) : (raw[byte] & ~(1u << bit)));
  }

  // The image as PLC programs see it.
  int32_t I(int32_t byte, int32_t bit) { return plc().GetInputBit(byte, bit); }
  int32_t O(int32_t byte, int32_t bit) { return plc().GetOutputBit(byte, bit); }
  int32_t PO(int32_t byte, int32_t bit) { return plc().GetPhysicalOutputBit(byte, bit); }
  int32_t F(int32_t byte, int32_t bit) { return plc().GetFlagBit(byte, bit); }
  int32_t M(int32_t byte, int32_t bit) { return plc().GetFmdBit(byte, bit); }
  int32_t& U(int32_t n) { return PlcProbe::Temporary()[n]; }
  void SetF(int32_t byte, int32_t bit, int32_t v = 1) { plc().SetFlagBit(byte, bit, v); }
  void SetO(int32_t byte, int32_t bit, int32_t v = 1) { plc().SetOutputBit(byte, bit, v); }
  void SetM(int32_t byte, int32_t bit, int32_t v = 1) { plc().SetFmdBit(byte, bit, v); }

  uint8_t raw[24] = {};
  FakeAxes axes;
  FakeChannel channel;
};
