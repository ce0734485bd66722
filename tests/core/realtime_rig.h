// A CNC object with its machine cycle enabled, on the kernel's manual clock. The test plays the
// remote units (it writes their input record) and the rig records, cycle by cycle, what the
// cycle delivered: the output record sent to the units, the input record handed to the axes,
// whether the axes step and the PLC cycle ran.
#pragma once

#include <cmath>
#include <vector>

#include "io/mlink/MLINK_Module.h"
#include "motion/AXES_Module.h"
#include "tests/core/CncFixture.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/rig/PlayedCycle.h"

class RealTimeRig : public CncFixture {
 protected:
  struct Delivered {
    RemoteOutputRecord toUnits;
    AxesInputRecord toAxes;
    bool axesStepRan;
    bool plcCycleRan;
  };

  void SetUp() override {
    CncFixture::SetUp();
    ManualClockMachine::StartTimeBase();  // GEN 21 at 1 ms
    cnc().ApplyParamFile(PAR_GENERAL);
    plc().Init_Module();
    axes().Init_Module(0, 1.0);  // direct mode, as general parameter 32 at 0 selects
    cnc().StartMachineCycle();
  }

  CNC& cnc() { return g_CNC; }
  PLC_Module& plc() { return g_CNC.Plc(); }
  AXES_Module& axes() { return g_CNC.Axes(); }
  RemoteInputRecord& unit() { return g_CNC.RemoteInput(); }
  // The field-bus driver's status record: each cycle copies it into the CNC's own.
  MLINK_NetStatus& driverStatus() { return g_CNC.MLink().status; }
  int32_t& U(int32_t n) { return PlcProbe::Temporary()[n]; }

  // Runs one real-time cycle and records what it delivered.
  const Delivered& Cycle() {
    int32_t axesSteps = axes().GetCycleCount();
    double plcTime = PlcProbe::ElapsedTime();
    cnc().RealTimeCycle();
    log.push_back({cnc().RemoteOutput(), CncProbe::AxesInput(), axes().GetCycleCount() != axesSteps,
                   PlcProbe::ElapsedTime() != plcTime});
    return log.back();
  }

  void Cycles(int n) {
    for (int i = 0; i < n; ++i) Cycle();
  }

  // A parameter changed and applied, as the parameter screens apply it.
  void SetAppliedGeneral(int32_t number, double value) {
    cnc().SetParam(PAR_GENERAL, 0, number, value);
    cnc().ApplyParamFile(PAR_GENERAL);
  }
  // Only the applied copy: applying the axis would set every one of the axes' settings anew,
  // over those the tests give the axes object directly.
  void SetAppliedAxis(int32_t axis, int32_t number, double value) {
    CncProbe::Params().appliedAxis[axis][number] = value;
    CncProbe::AppliedParamsWritten();
  }
  void SetFlag(int32_t byte, int32_t bit, int32_t value = 1) { plc().SetFlagBit(byte, bit, value); }
  // A whole byte of the physical outputs, bit by bit as the PLC program sets them.
  void SetPhysicalOutputs(int32_t byte, uint8_t value) {
    for (int32_t bit = 0; bit < 8; ++bit) plc().SetPhysicalOutputBit(byte, bit, (value >> bit) & 1);
  }

  // The axes object commands the axis to a machine position and its drive reports the whole
  // counts of the measured one, which one step of the axes reads. Other axes keep the counts
  // they were given last.
  void Place(int32_t axis, double commanded, double measured) {
    axes().SetAxisActualPosition(axis, commanded);
    feedback_[axis] = std::round(measured / axes().DriveCountsToPosition(axis, 1.0));
    AxesInputRecord in = CncProbe::AxesInput();
    for (int32_t a = 0; a < CNC_AXES; ++a) in.positionCounts[a] = feedback_[a];
    AxesOutputRecord out;
    PlayAxesCycle(&in, &out);
  }
  void StandAt(int32_t axis, double position) { Place(axis, position, position); }

  // The kernel's tick drives OnRealTimeTick of the CNC object.
  void HookTick() {
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
  }

  std::vector<Delivered> log;
  double feedback_[CNC_AXES] = {};
};
