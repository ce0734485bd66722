// A headless machine for the axes object: the module in channel mode on a fresh CNC object,
// axis parameters applied the way the start-up applies them, and a simulated drive per axis that
// takes the set-point increments and echoes its position counts as feedback on the next tick.
// Each tick is one step of the kernel's manual clock, whose tick hook runs the axes' cycle.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/core/CncFixture.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/rig/PlayedCycle.h"

namespace axes_test {

// Counts of the simulated drives: 1 count = 0.001 mm both ways.
constexpr double kCountsPerMm = 1000.0;

class AxesDriver : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    g_CNC.SetDefaultParams(PAR_AXIS);
    for (int32_t a = 0; a < 8; ++a) {
      SetAxisParameter(a, 1, 1.0);      // motion channel 1
      SetAxisParameter(a, 25, 1.0);     // counts to position: 1 / 1000
      SetAxisParameter(a, 26, 1000.0);
      SetAxisParameter(a, 84, 1000.0);  // position to counts: 1000 / 1
      SetAxisParameter(a, 58, 4800.0);  // maximum speed 80 mm/s
      g_CNC.Plc().SetAnalogDrive(a, 0);  // drive counts
      g_CNC.Plc().SetAxisDirection(a, 1);
    }
    for (int32_t k = 0; k < 6; ++k) input.overrideSelector[k] = input.overrideMax[k] = 100.0;
    input.rapidRamp = 100.0;
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &AxesDriver::OnTick, this, 1);
  }

  void TearDown() override {
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &AxesDriver::OnTick, this, 0);
    CncFixture::TearDown();
  }

  // Init, apply, lock: the start-up's order.
  void Start(double cycleMs = 4.0) {
    ASSERT_EQ(axes().Init_Module(1, cycleMs), 1);
    for (int32_t a = 0; a < 8; ++a) g_CNC.ApplyAxisParams(a);
    axes().SetRoutingLock();
  }

  void SetAxisParameter(int32_t axis, int32_t number, double value) {
    g_CNC.SetParam(PAR_AXIS, axis, number, value);
  }

  // A machine file written in text mode (the compensation tables and the like).
  static void WriteText(const char* path, const std::string& text) {
    FILE* f = krn::fopen(path, "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }

  AXES_Module& axes() { return g_CNC.Axes(); }
  MotionChannel& channel() { return axes().Channel(1); }

  // One real-time tick of the manual clock.
  void Tick() { krn::AdvanceTicks(1); }

  // The tick: the drives follow the increments of the previous tick, then the axes' cycle.
  static int OnTick(void*, void* context) {
    auto* d = static_cast<AxesDriver*>(context);
    for (int32_t a = 0; a < 8; ++a) {
      if (d->axes().GetAxisParam(a, axs::DRIVE_TYPE) != 1.0)
        d->counts[a] += static_cast<int16_t>(d->setPoints[a]);
      d->input.positionCounts[a] = d->counts[a] + d->slip[a];
    }
    PlayAxesCycle(&d->input, &d->output);
    return 1;
  }

  void Ticks(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Tick();
  }

  // Ticks until the queue is empty and the smoothed set-point stands; the number of ticks run.
  int32_t RunToStandstill(int32_t axis, int32_t maxTicks = 20000) {
    int32_t n = 0;
    while (n < maxTicks) {
      Tick();
      ++n;
      if (!axes().IsAxisMoving(axis) && axes().GetAxisFeed(axis) == 0.0) break;
    }
    Ticks(40);  // the smoother's tail
    return n + 40;
  }

  AxesInputRecord input{};
  AxesOutputRecord output;
  int32_t (&setPoints)[8] = output.setPoints;
  double counts[8] = {};
  double slip[8] = {};  // added to a drive's feedback: a drive that lags or slips
};

}  // namespace axes_test
