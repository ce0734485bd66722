// Homing on a simulated machine: each axis has a home switch on a PLC input and encoder markers
// that the (simulated) remote unit latches while the marker latch is armed; the real-time
// capture and the "AxeReference" thread take it from there. The homing threads run beside the
// test, which moves the manual clock one tick at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "iso/IsoModule.h"
#include "motion/AxisHoming.h"
#include "motion/AxisSettings.h"
#include "tests/core/CncProbe.h"
#include "tests/core/RecordingDisplay.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/motion/axes_driver.h"

namespace axes_test {
namespace {

// Positions after a marker search are exact up to the rounding of the drive counts.
constexpr double kOnMarker = 1e-6;

struct SimAxis {
  int32_t switchByte = -1, switchBit = 0;
  double switchLow = 0.0, switchHigh = 0.0;  // the switch is on while the axis stands in here
  std::vector<double> marks;                 // machine positions of the encoder's markers
};

class HomingTest : public AxesDriver {
 protected:
  void SetUp() override {
    input = AxesInputRecord{};
    for (int32_t a = 0; a < 8; ++a) {
      counts[a] = slip[a] = previous[a] = 0.0;
      setPoints[a] = 0;
      sim[a] = SimAxis{};
    }
    AxesDriver::SetUp();
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &AxesDriver::OnTick, this, 0);
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &HomingTest::OnMachineTick, this, 1);
    g_CNC.SetParam(PAR_GENERAL, 0, gen::CYCLE_TIME_MS, 4.0);  // as the start-up takes it
    g_CNC.CorrectGeneralParams();
    g_CNC.StartMachineCycle();
    for (int32_t a = 0; a < 8; ++a) {
      SetAxisParameter(a, 36, -1.0);  // no switch
      SetAxisParameter(a, 46, 0.0);   // no marker search
    }
  }

  void TearDown() override {
    if (HomingRunning()) {
      axes().SetEmergency(1);  // ends every wait of the run
      RunUntil([&] { return !HomingRunning(); });
    }
    // Without the cycle no stop waits for a tick: the abort only ends a search thread left.
    g_CNC.StopMachineCycle();
    AxeReferenceAbort(0);
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &HomingTest::OnMachineTick, this, 0);
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &AxesDriver::OnTick, this, 1);
    AxesDriver::TearDown();
  }

  static int OnMachineTick(void* record, void* context) {
    auto* t = static_cast<HomingTest*>(context);
    AxesDriver::OnTick(record, context);
    t->Sense();
    return 1;
  }

  // The card's 16-bit counter.
  static int32_t Raw(double counts) {
    return static_cast<int32_t>(((static_cast<int64_t>(std::llround(counts)) % 65536) + 65536) %
                                65536);
  }

  // Switches and markers from the drives' positions, then the real-time cycle's input stop and
  // marker capture.
  void Sense() {
    CncProbe::TickCount().fetch_add(1);
    PLC_Module& plc = g_CNC.Plc();
    for (int32_t a = 0; a < 8; ++a) {
      const double p = counts[a] / kCountsPerMm;
      const SimAxis& s = sim[a];
      if (s.switchByte >= 0) {
        const uint8_t m = static_cast<uint8_t>(1u << s.switchBit);
        const bool on = p >= s.switchLow && p <= s.switchHigh;
        const int32_t b = plc.GetInputByte(s.switchByte);
        plc.SetInputByte(s.switchByte, on ? (b | m) : (b & ~m));
      }
      const uint8_t bit = static_cast<uint8_t>(1u << a);
      if ((g_CNC.RemoteOutput().commandBits & bit) == 0) {
        g_CNC.RemoteInput().statusBits &= static_cast<uint8_t>(~bit);
      } else if ((g_CNC.RemoteInput().statusBits & bit) == 0) {
        for (double mark : s.marks)
          if ((previous[a] < mark && mark <= p) || (p <= mark && mark < previous[a])) {
            CncProbe::LatchCounter() = Raw(mark * kCountsPerMm);
            g_CNC.RemoteInput().statusBits |= bit;
          }
      }
      CncProbe::Encoder()[a].raw = Raw(counts[a]);
      CncProbe::Encoder()[a].positionCounts = counts[a];
      previous[a] = p;
    }
    PlcProbe::WatchInputStop(plc);
    g_CNC.CaptureReferenceMarker();
  }

  // The test is the machine's clock: each tick waits until every homing thread (and a worker
  // running a single-axis search) has polled the machine after it and waits for the next, as
  // the real clock's 4 ms leave it time to. Without the handshake a thread the host kept off
  // the CPU missed ticks while the axis ran on: the marker search stopped far past the marker
  // and failed as an anomaly.
  bool RunUntil(const std::function<bool()>& done, int32_t maxTicks = 100000) {
    for (int32_t i = 0; i < maxTicks; ++i) {
      if (done()) return true;
      Tick();
      if (!AwaitPollers()) return false;
    }
    return done();
  }

  // Waits on the host's time only as a guard against a thread that hangs.
  bool AwaitPollers() {
    const uint64_t tick = krn::TickCount();
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!PolledSince(tick)) {
      if (std::chrono::steady_clock::now() > guard) {
        ADD_FAILURE() << "a homing thread did not come back to its tick wait";
        return false;
      }
      std::this_thread::yield();
    }
    return true;
  }

  bool PolledSince(uint64_t tick) {
    // The kernel's copy of the name: the registry's may be rewritten meanwhile.
    char name[32];
    for (int32_t s = 0; s < CNC_THREAD_SLOTS; ++s) {
      const uint32_t h = g_CNC.GetRegisteredThreadId(s);
      if (h != 0 && h != held && krn::GetThreadName(h, name, sizeof name) &&
          (std::strcmp(name, "AllAxeReference") == 0 || std::strcmp(name, "AxeReference") == 0) &&
          !krn::PolledSinceTick(h, tick))
        return false;
    }
    const uint32_t w = worker.load();
    return w == 0 || krn::PolledSinceTick(w, tick);
  }

  // The all-axes homing thread's kernel handle, 0 when none runs.
  static uint32_t HomingThread() {
    for (int32_t s = 0; s < CNC_THREAD_SLOTS; ++s)
      if (g_CNC.GetRegisteredThreadId(s) != 0 &&
          std::strcmp(g_CNC.GetRegisteredThreadName(s), "AllAxeReference") == 0)
        return g_CNC.GetRegisteredThreadId(s);
    return 0;
  }

  // A host that looks late: once `when` holds, the homing thread is held off for `ticks` ticks
  // while the cycle runs on (it stops at its next kernel call, as a thread the host keeps off
  // the processor would).
  bool LookLate(const std::function<bool()>& when, int32_t ticks) {
    if (!RunUntil([&] { return when() || !HomingRunning(); }) || !HomingRunning()) return false;
    const uint32_t thread = HomingThread();
    SuspendThread(thread);
    // The marker search's own thread keeps its pace: only the homing thread is late.
    held = thread;
    for (int32_t i = 0; i < ticks; ++i) {
      Tick();
      if (!AwaitPollers()) break;
    }
    held = 0;
    ResumeThread(thread);
    return true;
  }

  static bool HomingRunning() {
    for (int32_t s = 0; s < CNC_THREAD_SLOTS; ++s)
      if (g_CNC.GetRegisteredThreadId(s) != 0 &&
          std::strcmp(g_CNC.GetRegisteredThreadName(s), "AllAxeReference") == 0)
        return true;
    return false;
  }

  // Runs a whole all-axes homing; false when it did not end.
  bool HomeAll() {
    if (AllAxeReference() != 1) return false;
    return RunUntil([&] { return !HomingRunning(); });
  }

  // A single-axis call on a worker thread while the clock runs.
  int32_t OnWorker(const std::function<int32_t()>& body) {
    std::atomic<bool> finished{false};
    std::atomic<bool> named{false};
    int32_t result = -1;
    std::thread thread([&] {
      worker = GetCurrentThread();
      named = true;
      result = body();
      worker = 0;
      finished = true;
    });
    while (!named) std::this_thread::yield();
    RunUntil([&] { return finished.load(); });
    if (!finished) axes().SetEmergency(1);
    RunUntil([&] { return finished.load(); }, 1000);
    thread.join();
    return result;
  }

  void SetGeneral(int32_t n, double v) { g_CNC.SetParam(PAR_GENERAL, 0, n, v); }
  bool Fmd(int32_t byte, int32_t bit) { return g_CNC.Plc().GetFmdBit(byte, bit) != 0; }
  bool Flag(int32_t byte, int32_t bit) { return g_CNC.Plc().GetFlagBit(byte, bit) != 0; }

  // A switch cam from -19.5 down, searched towards negative, a marker at -15 searched over 5
  // after a pre-positioning of 2, the final position 10, preset to 100.
  void SwitchAndMarkerAxis(int32_t a, double offset = 0.0) {
    sim[a].switchByte = 10;
    sim[a].switchBit = a;
    sim[a].switchLow = offset - 1000.0;
    sim[a].switchHigh = offset - 19.5;
    sim[a].marks = {offset - 15.0};
    const double p[][2] = {{34, 10}, {35, static_cast<double>(a)}, {36, 1}, {37, -50}, {38, 1200},
                           {39, 300}, {40, 50}, {41, 50}, {42, 20}, {43, 2}, {44, 60},
                           {45, 50}, {46, 5}, {47, 10}, {48, 100}, {4, 1}, {5, 1}};
    for (const auto& v : p) SetAxisParameter(a, static_cast<int32_t>(v[0]), v[1]);
  }

  SimAxis sim[8];
  double previous[8] = {};
  std::atomic<uint32_t> worker{0};  // the kernel's handle of OnWorker's thread while it runs
  uint32_t held = 0;  // a thread the test holds off: its polls are not awaited
};

// The axis of each move with the homing-axis word at that moment, as axis * 10 + word.
void RecordMoveAndWord(void* context, const AxesMoveRequest& r) {
  static_cast<std::vector<int32_t>*>(context)->push_back(r.axes[0] * 10 + g_CNC.Plc().GetSelectedAxis());
}

// ---- All axes -------------------------------------------------------------------------------

TEST_F(HomingTest, AllAxesHomesTheListedAxesInOrderAndReferencesTheMachine) {
  SwitchAndMarkerAxis(0);
  SwitchAndMarkerAxis(1, 3.0);
  SetGeneral(71, 2);
  SetGeneral(72, 1);  // axis 1 first
  SetGeneral(73, 0);
  Start();
  std::vector<int32_t> moved;
  axes().SetMoveObserver(&RecordMoveAndWord, &moved);
  const int32_t posted = RecordingDisplay::Installed().m_MainMenu404F;
  ASSERT_TRUE(HomeAll());
  axes().SetMoveObserver(nullptr, nullptr);

  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(moved.front() / 10, 1);
  EXPECT_EQ(moved.back() / 10, 0);
  // Every move of an axis runs while the homing-axis word names it (the top band's letter).
  for (int32_t m : moved) EXPECT_EQ(m % 10, m / 10) << m;
  for (int32_t a : {0, 1}) {
    const double offset = a == 1 ? 3.0 : 0.0;
    // Final position 10 past the marker, preset to AXIS 48.
    EXPECT_NEAR(axes().GetAxisSetPosition(a), offset - 5.0, kOnMarker) << a;
    EXPECT_NEAR(axes().GetAxisPosition(a), 100.0, 1e-9) << a;
    EXPECT_NEAR(axes().GetPresetOffset(a), 105.0 - offset, kOnMarker) << a;
    EXPECT_EQ(axes().GetAxisParam(a, axs::HW_LIMIT_PLUS_ON), 1.0)
        << a;  // hardware limits checked again
    EXPECT_EQ(axes().GetAxisParam(a, axs::HW_LIMIT_MINUS_ON), 1.0) << a;
  }
  EXPECT_TRUE(Flag(1, 0));
  EXPECT_FALSE(Flag(3, 5));
  EXPECT_EQ(axes().AreSoftLimitsEnabled(), 1);
  EXPECT_EQ(RecordingDisplay::Installed().m_MainMenu404F, posted + 1);
  EXPECT_FALSE(Fmd(2, 5));
  EXPECT_FALSE(Fmd(2, 6));
  // The run is over: a new one may start.
  EXPECT_EQ(AllAxeReference(), 1);
  RunUntil([&] { return !HomingRunning(); });
}

// Regression: the switch search waited for the switch alone, so a search that ran its whole
// distance without meeting it never ended.
// Regression: the homing took the switch and the marker when its thread got round to looking.
// On a loaded host the axis ran at the search feed past a narrow home cam meanwhile, so the
// search went on to its end (or to the next cam) and the machine was referenced far off. The
// cycle that sees the switch stops the axis, and the marker comes from the latch, however late
// the thread looks.
TEST_F(HomingTest, ALateLookAtTheSwitchAndTheMarkerTakesTheSameReference) {
  SwitchAndMarkerAxis(0);
  sim[0].switchLow = -24.5;  // a cam of 5 mm, crossed in 63 ticks at the search feed
  SetGeneral(71, 1);
  SetGeneral(72, 0);
  Start();
  ASSERT_EQ(AllAxeReference(), 1);
  auto at = [&] { return counts[0] / kCountsPerMm; };
  bool metSwitch = false;
  // Held off from just before the cam until the axis would have crossed it twice over.
  ASSERT_TRUE(LookLate([&] { return at() <= -19.3; }, 150));
  // Held off again as the marker search reaches the marker.
  ASSERT_TRUE(LookLate([&] {
    metSwitch = metSwitch || at() <= -19.5;
    return metSwitch && at() >= -15.1;
  }, 150)) << "the homing ended before its marker search";
  ASSERT_TRUE(RunUntil([&] { return !HomingRunning(); }));
  EXPECT_FALSE(Fmd(2, 6));  // "W023 - Reference Point not Found"
  EXPECT_FALSE(Fmd(2, 5));
  EXPECT_TRUE(Flag(1, 0));
  EXPECT_NEAR(axes().GetAxisSetPosition(0), -5.0, kOnMarker);
  EXPECT_NEAR(axes().GetAxisPosition(0), 100.0, 1e-9);
  EXPECT_NEAR(axes().GetPresetOffset(0), 105.0, kOnMarker);
}

TEST_F(HomingTest, SwitchSearchThatRunsOutFailsAndTheLimitsComeBack) {
  SwitchAndMarkerAxis(0);
  sim[0].switchByte = -1;  // the switch never comes
  SetAxisParameter(0, 37, -8.0);
  SetAxisParameter(0, 8, 1.0);  // software limits of the axis
  SetAxisParameter(0, 6, 500.0);
  SetGeneral(71, 1);
  SetGeneral(72, 0);
  Start();
  axes().EnableSoftLimits(1);
  ASSERT_TRUE(HomeAll());
  EXPECT_TRUE(Fmd(2, 6));  // "W023 - Reference Point not Found"
  EXPECT_EQ(g_CNC.Reference().warningAxis, 0);
  EXPECT_NEAR(axes().GetAxisPosition(0), -8.0, 1e-6);  // stood at the end of the search
  EXPECT_FALSE(Flag(1, 0));
  EXPECT_FALSE(Flag(3, 5));
  // Regression: a failed run left the software limits off.
  EXPECT_EQ(axes().AreSoftLimitsEnabled(), 1);
  EXPECT_NEAR(axes().GetAxisParam(0, axs::SW_LIMIT_PLUS), 500.0, 1e-9);
  EXPECT_EQ(axes().GetAxisParam(0, axs::HW_LIMIT_PLUS_ON), 1.0);
}

TEST_F(HomingTest, NoAxesListedEndsAtOnceWithoutTouchingAnySetting) {
  SetAxisParameter(0, 4, 1.0);
  SetGeneral(71, 0);
  Start();
  ASSERT_TRUE(HomeAll());
  EXPECT_EQ(axes().GetAxisParam(0, axs::HW_LIMIT_PLUS_ON), 1.0);
  EXPECT_EQ(axes().AreSoftLimitsEnabled(), 0);
  EXPECT_FALSE(Flag(3, 5));
  EXPECT_FALSE(Flag(1, 0));
}

// Regression: a stop during the homing left its thread running into the end of the program,
// where it read the axes while they were destroyed. The program's stop ends the run's waits in
// either phase with the clock standing (the marker search's own thread with it), and the stop
// waits for the thread: none is left.
TEST_F(HomingTest, TheStopEndsTheHomingRunInEitherPhaseAndWaitsForIt) {
  auto registered = [](const char* name) {
    char n[32];
    for (int32_t s = 0; s < CNC_THREAD_SLOTS; ++s) {
      const uint32_t h = g_CNC.GetRegisteredThreadId(s);
      if (h != 0 && krn::GetThreadName(h, n, sizeof n) && std::strcmp(n, name) == 0) return true;
    }
    return false;
  };
  const struct {
    const char* phase;
    std::function<bool()> reached;
  } cases[] = {
      {"switch search", [&] { return axes().IsAxisMoving(0) != 0 && Flag(3, 5); }},
      {"marker search", [&] { return registered("AxeReference") && axes().IsAxisMoving(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    TearDown();
    SetUp();
    SwitchAndMarkerAxis(0);
    SetGeneral(71, 1);
    SetGeneral(72, 0);
    Start();
    ASSERT_EQ(AllAxeReference(), 1);
    ASSERT_TRUE(RunUntil(c.reached));
    CNC::RequestStop();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (HomingRunning() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(HomingRunning());
    if (HomingRunning()) {
      axes().SetEmergency(1);
      RunUntil([&] { return !HomingRunning(); });
    }
    StopHomingThreads();
    EXPECT_FALSE(registered("AxeReference"));
    EXPECT_TRUE(krn::WaitForOtherThreads(0));
    EXPECT_FALSE(Flag(1, 0));  // not referenced
    krn::ResetStopRequest();
  }
}

TEST_F(HomingTest, SecondStartWhileRunningIsRefused) {
  SwitchAndMarkerAxis(0);
  SetGeneral(71, 1);
  SetGeneral(72, 0);
  Start();
  ASSERT_EQ(AllAxeReference(), 1);
  EXPECT_EQ(AllAxeReference(), 0);
  RunUntil([&] { return Flag(3, 5); });
  EXPECT_EQ(AllAxeReference(), 0);
  ASSERT_TRUE(RunUntil([&] { return !HomingRunning(); }));
  EXPECT_TRUE(Flag(1, 0));
}

// A gantry slave (axis 1 of master 0) whose marker lies 5.3 from the master's start where 5.0
// is nominal: the deviation 0.3 passes a tolerance of 0.5 as the slave's offset and fails one of
// 0.2 with "W022 - Reference Point Anomaly" for the slave.
TEST_F(HomingTest, SlaveMarkerAgainstTheNominalDistance) {
  const struct {
    double tolerance;
    bool passes;
  } cases[] = {{0.5, true}, {0.2, false}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    sim[0].marks = {2.0};
    sim[1].marks = {2.0 + 5.3};  // the master's marker at 2 becomes its 0
    const double master[][2] = {{36, -1}, {44, 60}, {45, 50}, {46, 5}, {38, 1200}, {40, 50},
                                {47, 0}, {48, 0}};
    for (const auto& v : master) SetAxisParameter(0, static_cast<int32_t>(v[0]), v[1]);
    const double slave[][2] = {{71, -1}, {73, 5.0}, {74, c.tolerance}, {43, 1.0}, {44, 60},
                               {45, 50}, {46, 10}, {38, 1200}, {40, 50}, {36, -1}};
    for (const auto& v : slave) SetAxisParameter(1, static_cast<int32_t>(v[0]), v[1]);
    SetGeneral(71, 1);
    SetGeneral(72, 0);
    Start();
    ASSERT_TRUE(HomeAll());
    EXPECT_EQ(Flag(1, 0), c.passes) << c.tolerance;
    EXPECT_EQ(Fmd(2, 5), !c.passes) << c.tolerance;
    EXPECT_NEAR(g_CNC.Iso().Channel(0).GetVariable(9), -0.3, kOnMarker);
    if (c.passes) {
      EXPECT_NEAR(axes().GetAxisParam(1, axs::SLAVE_OFFSET), -0.3, kOnMarker);
    } else {
      EXPECT_EQ(g_CNC.Reference().warningAxis, 1);
      g_CNC.SetAxisLetters();  // Y on axis 1, as the start-up names the axes
      RecordingDisplay::Installed().m_Shown.clear();
      g_CNC.SuperviseWarnings();
      EXPECT_NE(std::find(RecordingDisplay::Installed().m_Shown.begin(), RecordingDisplay::Installed().m_Shown.end(), "W21 Y"),
                RecordingDisplay::Installed().m_Shown.end());
    }
  }
}

// ---- Single axis ----------------------------------------------------------------------------

TEST_F(HomingTest, AxisWithAPositiveLinkCannotBeReferencedAlone) {
  SetAxisParameter(0, 71, 2.0);
  Start();
  EXPECT_EQ(AxeReference(0, 300.0, 50.0, 5.0), 0);
  EXPECT_EQ(AxeReferenceStart(0, 300.0, 50.0, 5.0, 1), 0);
}

TEST_F(HomingTest, MarkerSearchPresetsOnTheMarkerOrFailsWithoutOne) {
  Start();
  sim[0].marks = {3.0};
  EXPECT_EQ(OnWorker([] { return AxeReferenceStart(0, 60.0, 50.0, 5.0, 1); }), 1);
  EXPECT_EQ(AxeReferenceState(), 4);
  Ticks(20);  // the set-point smoother's tail of the return move
  EXPECT_NEAR(GetLatchedReferencePosition(), 3.0, 1e-9);
  EXPECT_NEAR(axes().GetAxisSetPosition(0), 3.0, kOnMarker);  // moved back onto the marker
  EXPECT_NEAR(axes().GetAxisPosition(0), 0.0, kOnMarker);
  EXPECT_NEAR(GetAxisReferenceValue(0), axes().GetPresetOffset(0) + 3.0, 1e-12);

  sim[0].marks.clear();  // the search runs out
  EXPECT_EQ(OnWorker([] { return AxeReferenceStart(0, 60.0, 50.0, 5.0, 1); }), 0);
  EXPECT_EQ(AxeReferenceState(), 2);
  EXPECT_TRUE(Fmd(2, 6));
}

// Distance-coded marks, pass 40.5, spacing 0.5: marks 20.0 and 20.5 apart add up to the pass
// and give the absolute position; 20.0 and 20.0 do not and fail with W022.
TEST_F(HomingTest, DistanceCodedMarksGiveTheAbsolutePosition) {
  const struct {
    double third;
    bool passes;
  } cases[] = {{41.5, true}, {41.0, false}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    const double p[][2] = {{132, 40.5}, {133, 0.5}, {134, 600}, {135, 0}};
    for (const auto& v : p) SetAxisParameter(0, static_cast<int32_t>(v[0]), v[1]);
    sim[0].marks = {1.0, 21.0, c.third};
    Start();
    EXPECT_EQ(OnWorker([] { return AxeReferenceStart(0, 0.0, 50.0, 0.0, 1); }),
              c.passes ? 1 : 0);
    Ticks(20);
    IsoChannel& plc = g_CNC.Iso().Channel(0);
    EXPECT_NEAR(plc.GetVariable(307), 1.0, 1e-9);
    EXPECT_NEAR(plc.GetVariable(308), 21.0, 1e-9);
    EXPECT_NEAR(plc.GetVariable(309), c.third, 1e-9);
    EXPECT_EQ(Fmd(2, 5), !c.passes);
    if (c.passes) {
      // x = 20.5 > |A| / 2: -40.5 ((20.5 - 20.25) / 0.5 - 1) = 20.25, on the third mark.
      EXPECT_NEAR(axes().GetAxisPosition(0), 20.25, 1e-9);
      EXPECT_NEAR(axes().GetAxisSetPosition(0), 41.5, kOnMarker);
    }
  }
}

// A reference switch met in the first pass turns the passes round, once.
TEST_F(HomingTest, SwitchInTheFirstCodedPassReversesThePasses) {
  const double p[][2] = {{132, 40.5}, {133, 0.5}, {134, 600}, {34, 10}, {35, 0}, {36, 1}};
  for (const auto& v : p) SetAxisParameter(0, static_cast<int32_t>(v[0]), v[1]);
  sim[0].switchByte = 10;
  sim[0].switchLow = 0.5;
  sim[0].switchHigh = 100.0;
  sim[0].marks = {-1.0, -21.0, -41.5, 20.0};
  Start();
  EXPECT_EQ(OnWorker([] { return AxeReferenceStart(0, 0.0, 50.0, 0.0, 1); }), 1);
  Ticks(20);
  IsoChannel& plc = g_CNC.Iso().Channel(0);
  EXPECT_NEAR(plc.GetVariable(307), -1.0, 1e-9);
  EXPECT_NEAR(plc.GetVariable(309), -41.5, 1e-9);
  EXPECT_NEAR(axes().GetAxisSetPosition(0), -41.5, kOnMarker);
}

}  // namespace
}  // namespace axes_test
