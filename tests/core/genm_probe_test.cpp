// The touch-probe move in channel mode on a headless machine: simulated drives echo the axes'
// set-points, the test plays the probe input and the real-time capture.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "motion/AXES_Module.h"
#include "tests/core/genm_rig.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/rig/Play.h"

namespace {

class GenmProbeTest : public GenmRig {
 protected:
  void SetUp() override {
    GenmRig::SetUp();
    g_CNC.SetDefaultParams(PAR_AXIS);
    for (int a = 0; a < 8; ++a) {
      Axis(a, 1, 1.0);  // motion channel 1
      Axis(a, 25, 1.0);
      Axis(a, 26, 1000.0);
      Axis(a, 84, 1000.0);
      Axis(a, 58, 4800.0);
      g_CNC.Plc().SetAnalogDrive(a, 0);
      g_CNC.Plc().SetAxisDirection(a, 1);
      Axis(a, 8, 0.0);  // no software limits
      Axis(a, 9, 0.0);
    }
    for (int k = 0; k < 6; ++k) input_.overrideSelector[k] = input_.overrideMax[k] = 100.0;
    input_.rapidRamp = 100.0;
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &GenmProbeTest::OnTick, this, 1);
    ASSERT_EQ(g_CNC.Axes().Init_Module(1, 1.0), 1);
    for (int a = 0; a < 8; ++a) g_CNC.ApplyAxisParams(a);
    g_CNC.Axes().SetRoutingLock();
    g_CNC.StartMachineCycle();  // the axes' waits follow this hook's ticks
  }

  // The drives follow the previous increments, the axes' cycle runs, the time base counts.
  static int OnTick(void*, void* context) {
    auto* t = static_cast<GenmProbeTest*>(context);
    PlayedDrives{t->input_, t->output_, t->counts_}.Follow();
    PlayAxesCycle(&t->input_, &t->output_);
    CncProbe::TickCount().fetch_add(1);
    return 1;
  }

  // Ticks (the motion's own waits do not count as GENM polls) until the condition holds.
  bool TickUntil(const std::function<bool()>& cond, int maxTicks = 20000) {
    for (int t = 0; t < maxTicks && !cond(); ++t) {
      krn::AdvanceTicks(1);
      for (int i = 0; i < 200; ++i) std::this_thread::yield();
    }
    return cond();
  }

  double Position() { return g_CNC.Axes().GetAxisPosition(0); }

  AxesInputRecord input_{};
  AxesOutputRecord output_;
  double counts_[8] = {};
};

// The axis is positioned from the position captured when the input rose (#400 of ISO 1), not
// from where it came to rest; the capture takes the input unfiltered.
TEST_F(GenmProbeTest, ProbeMovePositionsFromTheCapturedPosition) {
  Gen(175, 1);
  Gen(176, 10);
  Gen(177, 0);
  Gen(178, 600.0);
  Gen(179, 120.0);
  Axis(0, 33, 20.0);
  Axis(0, 130, 2.0);
  U(325) = 1;  // the filter word an earlier arming by a program left
  Start([this] { return genm().TouchProbeMove(0, 1); });
  ASSERT_TRUE(TickUntil([this] { return Position() > 3.0; }));
  In(10, 0);  // the probe touches
  ASSERT_TRUE(TickUntil([this] { return Position() < 2.5; }));
  In(10, 0, 0);  // backed off
  ASSERT_TRUE(TickUntil([this] { return U(323) == 1; }));
  EXPECT_EQ(U(324), 81);  // input 10.0
  EXPECT_EQ(U(327), 1);   // axis 0
  EXPECT_EQ(U(325), 0);   // the contact's byte unfiltered: seen in the cycle it closes
  ASSERT_TRUE(TickUntil([this] { return Position() > 2.8; }));
  ch(1).SetVariable(400, 2.75);
  U(323) = 2;  // the real-time side captured at 2.75
  ASSERT_TRUE(TickUntil([this] { return Done(); }));
  EXPECT_EQ(Finish(10), 0);
  TickUntil([this] { return !g_CNC.Axes().IsAxisMoving(0); });
  EXPECT_NEAR(Position(), 0.75, 1e-3);
  EXPECT_EQ(U(323), 0);
}

// A search whose input never comes ends at the end of its travel, as no contact; a refused move
// is an interruption.
TEST_F(GenmProbeTest, ASearchWithoutATouchEndsAtItsTravelAsNoContact) {
  Gen(175, 1);
  Gen(176, 10);
  Gen(177, 0);
  Gen(178, 600.0);
  Axis(0, 33, 4.0);
  Start([this] { return genm().TouchProbeMove(0, 1); });
  ASSERT_TRUE(TickUntil([this] { return Done(); }));
  EXPECT_EQ(Finish(10), GENM_Module::kProbeNoContact);
  EXPECT_NEAR(Position(), 4.0, 1e-3);
  g_CNC.SetEmergency(1);  // no move is started in the emergency
  Start([this] { return genm().TouchProbeMove(0, 1); });
  ASSERT_TRUE(TickUntil([this] { return Done(); }));
  EXPECT_EQ(Finish(10), 1);
  g_CNC.SetEmergency(0);
}

}  // namespace
