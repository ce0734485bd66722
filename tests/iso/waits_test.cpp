// Channel waits: the dwell, the cycle-start wait, the spindle wait, and how they end.
#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"
#include "tests/rig/PlayedCycle.h"
#include "tests/rig/SpindleSetup.h"
#include "tests/rig/WaitedTicks.h"

namespace {

class Waits : public Iso1Fixture {
 protected:
  int Dwell(int ms) {
    int r = -1;
    WithTicks([&] { r = ch->Dwell(ms); });
    return r;
  }
};

TEST_F(Waits, DwellRunsOnTheTimeBase) {
  EXPECT_EQ(ch->Dwell(0), 0);
  EXPECT_EQ(Open(3, 1).Dwell(500), 0);
  int start = g_CNC.GetTimeMs();
  EXPECT_EQ(Dwell(50), 0);
  EXPECT_GE(g_CNC.GetTimeMs() - start, 50);
}

TEST_F(Waits, AbortEndsWaitsOutsideSystemProgramsOnly) {
  ch->Abort();
  EXPECT_EQ(Dwell(20), 1);
  ch->SetExecutionPosition(0, 6, 1, 2, 0, nullptr, 0, 0);
  EXPECT_EQ(Dwell(20), 0);
  // The cycle started again with the abort still pending: the emergency stops it.
  ch->CycleStart();
  g_CNC.Plc().SetFlagBit(4, 6, 0);
  ASSERT_EQ(ch->IsCycleStarted(), 1);
  g_CNC.SetEmergency(1);
  EXPECT_EQ(Dwell(20), 1);
  EXPECT_EQ(ch->IsCycleStarted(), 0);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(4, 6), 1);
}

TEST_F(Waits, CycleStartWait) {
  ch->CycleStart();
  EXPECT_EQ(ch->WaitCycleStart(), 0);
  ch->CycleStop();
  // The single-block key: the first press leaves the continuous run, the second asks a step.
  ch->HoldOrStep();
  ch->HoldOrStep();
  ASSERT_EQ(IsoChannelProbe::Run(*ch).m_StepRequest, 1);
  EXPECT_EQ(ch->WaitCycleStart(), 0);
  EXPECT_EQ(IsoChannelProbe::Run(*ch).m_StepRequest, 0);
  ch->Abort();
  EXPECT_EQ(ch->WaitCycleStart(), 1);
}

// Spindle 3 in speed mode (no following-error supervision) turning at the commanded 1000.
class SpindleWait : public Waits {
 protected:
  void SetUp() override {
    Waits::SetUp();
    SpindleSetup::SelectSpindle3();
    ch = &Open(1);
    Ready();
  }
  // Every condition of the wait met.
  void Ready() { SpindleSetup::ReadyForSpindleWait(*ch); }
  PLC_Module& plc = g_CNC.Plc();
};

TEST_F(SpindleWait, AcceptsTwentyPercentOfTheCommandedSpeed) {
  const struct {
    int measured;
    int result;
  } cases[] = {{800, 0}, {1200, 0}, {-1000, 0}, {799, 1}, {1201, 1}, {0, 1}};
  g_CNC.SetEmergency(1);  // a speed outside the band then ends the wait at its first turn
  for (const auto& c : cases) {
    plc.SetTemporary(153, c.measured);
    EXPECT_EQ(ch->WaitSpindleAtSpeed(100), c.result) << c.measured;
    EXPECT_EQ(ch->IsWaitingSpindleAtSpeed(), 0);
  }
}

TEST_F(SpindleWait, WaitsUntilTheSpindleIsAtSpeed) {
  plc.SetTemporary(153, 300);
  std::atomic<int> result{-1};
  std::thread worker([&] { result = ch->WaitSpindleAtSpeed(100); });
  while (ch->IsWaitingSpindleAtSpeed() == 0) std::this_thread::yield();
  EXPECT_EQ(result, -1);
  plc.SetTemporary(153, 950);
  worker.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ch->IsWaitingSpindleAtSpeed(), 0);
}

TEST_F(SpindleWait, NoWaitWhenNotAsked) {
  // Out of the band and in emergency: a wait would end with 1 at once.
  plc.SetTemporary(153, 0);
  g_CNC.SetEmergency(1);
  const std::function<void()> setups[] = {
      [&] { RunTools::SetUpLine(*ch, "G10 F100"); },                     // a rapid move
      [&] { plc.SetFlagBit(1, 7, 0); },                                  // flag 1.7 clear
      [&] { SetGen(88, 0); },                                            // neither option bit
      [&] { SetAxis(3, 16, 0.0); },                                      // not a spindle
      [&] { g_CNC.Axes().SetAxisParam(3, axs::FOLLOWING_ALARM, 5.0); },  // position-controlled
      [&] { plc.SetOutputBit(0, 0, 0); },                                // spindle not commanded
      [&] { plc.SetFlagBit(0, 2, 1); },                                  // flag 0.2
      [&] { ch->SetExecutionPosition(0, 6, 1, 2, 0, nullptr, 0, 0); },   // inside a macro
  };
  Ready();
  EXPECT_EQ(ch->WaitSpindleAtSpeed(100), 1);
  for (size_t k = 0; k < sizeof setups / sizeof setups[0]; ++k) {
    Ready();
    setups[k]();
    EXPECT_EQ(ch->WaitSpindleAtSpeed(100), 0) << k;
  }
}

TEST_F(Waits, GraphicChannelDoesNotWait) {
  IsoChannel& graphic = Open(3, 1);
  EXPECT_EQ(graphic.WaitAxisMotionEnd(0, 1), 0);
  EXPECT_EQ(graphic.WaitChannelMotionEnd(), 0);
  EXPECT_EQ(graphic.EnterProgramMode(0, 0, 1), 1);
  EXPECT_EQ(graphic.SuspendProgramMode(0), 1);
  g_CNC.SetEmergency(1);
  EXPECT_EQ(graphic.WaitSpindleAtSpeed(10), 0);
}

// Waits for the end of axis motion: they run on a worker while the test advances the kernel's
// manual clock and steps the axes.
class MotionWaits : public Waits {
 protected:
  struct Outcome {
    bool held;  // still waiting after the ticks given
    int result;
  };

  void SetUp() override {
    Waits::SetUp();
    ManualClockMachine::StartRunClock();
  }

  // One tick of the time base with one step of the axes (the part of the machine cycle the
  // waits look at).
  void Tick() {
    AxesInputRecord input{};
    AxesOutputRecord output;
    krn::AdvanceTicks(1);
    PlayAxesCycle(&input, &output);  // as the machine's cycle runs: the waits read whole ticks
    std::this_thread::yield();
  }

  // Runs the wait for up to 200 ticks; when it still waits, release() ends the hold. The ticks
  // start once the worker runs, and after each the worker gets turns to see it, so that a loaded
  // host that leaves the worker behind the clock does not make a wait that ends look held.
  Outcome Run(const std::function<int()>& wait, const std::function<void()>& release = {}) {
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::atomic<int> result{-1};
    WaitedTicks waited(1000);  // a released wait ends within a few ticks
    std::thread worker([&] {
      waited.Watch();
      started = true;
      result = wait();
      done = true;
    });
    for (int i = 0; i < 20000000 && !started; ++i) std::this_thread::yield();
    for (int t = 0; t < 200 && !done; ++t) {
      Tick();
      for (int i = 0; i < 2000 && !done; ++i) std::this_thread::yield();
    }
    bool held = !done;
    if (held && release) release();
    while (!done) {
      waited.BeforeTick();
      Tick();
    }
    worker.join();
    return {held, result};
  }
};

TEST_F(MotionWaits, StandingAxesEndTheWait) {
  Outcome o = Run([&] { return ch->WaitAxisMotionEnd(0, 1); });
  EXPECT_FALSE(o.held);
  EXPECT_EQ(o.result, 0);
  o = Run([&] { return ch->WaitChannelMotionEnd(); });
  EXPECT_FALSE(o.held);
  EXPECT_EQ(o.result, 0);
}

// While a program stands interrupted the wait holds until the return, an M function or an
// immediate line, or an emergency lets it go.
TEST_F(MotionWaits, InterruptionPointHoldsTheWait) {
  IsoChannelProbe::Interruption(*ch).m_InterruptionSaved = 1;
  Outcome o = Run([&] { return ch->WaitAxisMotionEnd(0, 1); },
                  [&] { IsoChannelProbe::Interruption(*ch).m_InterruptionSaved = 0; });
  EXPECT_TRUE(o.held);
  EXPECT_EQ(o.result, 0);
  IsoChannelProbe::Interruption(*ch).m_InterruptionSaved = 1;
  o = Run([&] { return ch->WaitAxisMotionEnd(0, 1); }, [&] { g_CNC.SetEmergency(1); });
  EXPECT_TRUE(o.held);
  EXPECT_EQ(o.result, 1);
  g_CNC.SetEmergency(0);
  const std::function<void()> busy[] = {
      [&] { IsoChannelProbe::Interruption(*ch).m_ReturnRequested = 1; },
      [&] { IsoChannelProbe::Immediate(*ch).m_MRequestCode = 6; },
      [&] { IsoChannelProbe::Immediate(*ch).m_ImmediateLineState = 1; },
  };
  for (const auto& set : busy) {
    IsoChannelProbe::Interruption(*ch).m_ReturnRequested =
        IsoChannelProbe::Immediate(*ch).m_MRequestCode =
            IsoChannelProbe::Immediate(*ch).m_ImmediateLineState = 0;
    IsoChannelProbe::Run(*ch).m_AbortRequest = 0;
    set();
    o = Run([&] { return ch->WaitAxisMotionEnd(0, 1); }, [&] { g_CNC.SetEmergency(1); });
    EXPECT_FALSE(o.held);
    EXPECT_EQ(o.result, 0);
  }
}

// A negative axis waits for the axes of its group (AXIS parameter 71 = -1 - axis); the axis of
// GEN 186 is not waited for while flag 13.0 is set. The held interruption point shows which
// axes a wait looks at.
TEST_F(MotionWaits, GroupWaitTakesTheAxesOfItsGroup) {
  const struct {
    int group2, group5;  // AXIS parameter 71 of machine axes 2 and 5
    bool exempt2;        // GEN 186 = 2 with flag 13.0
    bool held;
  } cases[] = {
      {2, 0, false, true}, {2, 0, true, false}, {0, 0, false, false},
      {2, 2, true, true},  {1, 3, false, false},
  };
  for (const auto& c : cases) {
    SetAxis(2, 71, c.group2);
    SetAxis(5, 71, c.group5);
    SetGen(186, 2);
    g_CNC.Plc().SetFlagBit(13, 0, c.exempt2 ? 1 : 0);
    IsoChannelProbe::Interruption(*ch).m_InterruptionSaved = 1;
    Outcome o = Run([&] { return ch->WaitAxisMotionEnd(-3, 1); },
                    [&] { IsoChannelProbe::Interruption(*ch).m_InterruptionSaved = 0; });
    EXPECT_EQ(o.held, c.held) << c.group2 << " " << c.group5 << " " << c.exempt2;
    EXPECT_EQ(o.result, 0);
  }
}

TEST_F(MotionWaits, WaitModesOfTheSingleAxisWait) {
  // Outside wait mode 2 a wait with flag 0 looks at the one axis alone, without the axes' step.
  for (int mode : {0, 1, 3}) {
    ch->SetMotionMode(mode);
    EXPECT_EQ(ch->WaitAxisMotionEnd(0, 0), 0) << mode;
  }
  ch->SetMotionMode(2);
  EXPECT_EQ(Run([&] { return ch->WaitAxisMotionEnd(0, 0); }).result, 0);
}

// Program mode of the channel's motion channel: entered when forced or after a suspension
// outside system programs, suspended by the wait for the channel's motion.
TEST_F(MotionWaits, ProgramModeIsEnteredAndSuspended) {
  AXES_Module& axes = g_CNC.Axes();
  ASSERT_EQ(axes.Init_Module(1, 1.0), 1);  // channel mode: all axes in motion channel 0
  for (int a = 0; a < 8; ++a) axes.SetAxisParam(a, axs::SLOT, a);
  // The axes take their time to switch: every switch runs on the worker.
  auto enter = [&](int force) {
    return Run([&] { return ch->EnterProgramMode(0, 0, force); }).result;
  };
  EXPECT_EQ(enter(0), 1);  // not suspended: nothing to do
  EXPECT_EQ(axes.IsProgramMode(0), 0);
  ASSERT_EQ(enter(1), 1);
  EXPECT_EQ(axes.IsProgramMode(0), 1);
  EXPECT_EQ(Run([&] { return ch->WaitChannelMotionEnd(); }).result, 0);
  EXPECT_EQ(axes.IsProgramModeSuspended(0), 1);
  ch->SetExecutionPosition(0, 6, 1, 2, 0, nullptr, 0, 0);
  EXPECT_EQ(enter(0), 1);  // inside a macro it stays suspended
  EXPECT_EQ(axes.IsProgramModeSuspended(0), 1);
  ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  ch->SetProfileContourActive(1);  // G163 running
  EXPECT_EQ(enter(0), 1);
  EXPECT_EQ(axes.IsProgramModeSuspended(0), 1);
  ch->SetProfileContourActive(0);
  EXPECT_EQ(enter(0), 1);
  EXPECT_EQ(axes.IsProgramModeSuspended(0), 0);
  EXPECT_EQ(axes.IsProgramMode(0), 1);
}

}  // namespace
