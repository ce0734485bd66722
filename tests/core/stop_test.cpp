// The ordered stop of the machine (CNC::Stop) with its channel threads running.
//
// Regression: the stop switched the real-time cycle off first and then waited without limit for
// ISO 1's thread, which waited for a move that could no longer end: the program never ended.
// The stop now ends the threads while the cycle still runs, each wait of theirs ending on the
// stop request; here the clock stands still through the whole stop, so nothing but the stop
// request can end the run's wait.
#include <atomic>
#include <string>
#include <thread>

#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "tests/rig/Machine.h"
#include "tests/rig/PlayedAxes.h"
#include "tests/rig/Runs.h"

namespace {

class OrderedStop : public ::testing::Test, public IsoTools, public RunTools {
 protected:
  void SetUp() override {
    machine_.Start();
    SetUpChannels();
    StartRunClock();
  }
  void TearDown() override {
    krn::ResetStopRequest();
    machine_.Stop();
  }

  ManualClockMachine machine_;
};

TEST_F(OrderedStop, ARunWaitingOnItsMoveEndsAndNoThreadOutlivesTheStop) {
  for (int sync : {0, 1}) {
    SCOPED_TRACE(sync ? "synchronous PLC" : "free PLC");
    TearDown();
    SetUp();
    PlayedAxes axes;
    axes.Start();
    SetGen(gen::SYNC_PLC, sync);
    g_CNC.CorrectGeneralParams();
    ASSERT_EQ(g_CNC.Iso().Init_Module(), 1);
    IsoChannel& ch = g_CNC.Iso().Channel(CH_ISO1);
    Load(ch, SLOT_MAIN, {"G1 X200 F600", "G1 Y100"});
    ASSERT_EQ(ch.CompileProgram(SLOT_MAIN, 0, 0), 0);
    ch.StartRun(-1, 0, 0, 0, 0, 0, 0, nullptr);
    std::atomic<bool> stop{false};
    PlayedDrives drives{axes.input, axes.output, axes.counts};
    PlayOptions o;
    o.drives = &drives;
    PlayedRun run(
        [&] {
          while (!stop) std::this_thread::yield();
          g_CNC.Stop();
        },
        o);
    // The axes take moves once the machine's first cycles have cleared the emergency of the
    // start (the run's thread, free to go, may reach its move before a tick is played).
    int ticks = 0;
    ASSERT_TRUE(run.Until([&] { return ++ticks > 20 && g_CNC.IsEmergency() == 0; }));
    // The cycle start once the channel's thread has set its run up (which clears an earlier one).
    const bool moving = run.Until([&] {
      if (ch.IsCycleStarted() == 0 || ch.IsContinuous() == 0) ch.CycleStart();
      return g_CNC.Axes().IsAxisMoving(0) != 0 || ch.IsProgramActive() == 0;
    }) && ch.IsProgramActive() == 1;
    ExecutionPosition at;
    ch.GetExecutionPosition(&at);
    EXPECT_TRUE(moving) << "block " << at.block << " started " << ch.IsCycleStarted() << " active "
                        << ch.IsProgramActive() << " result " << ch.GetRunResult()
                        << " warning " << ch.GetRunRefusalWarning();
    stop = true;
    EXPECT_TRUE(run.EndsOnTheStop([&] { ch.Abort(); }));
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(g_CNC.Iso().Channel(k).HasThread()) << k;
    EXPECT_EQ(ch.IsProgramActive(), 0);
    EXPECT_TRUE(g_CNC.Axes().IsAxisMoving(0) != 0);  // the clock stood: the move never ended
    EXPECT_TRUE(krn::WaitForOtherThreads(0));
  }
}

}  // namespace
