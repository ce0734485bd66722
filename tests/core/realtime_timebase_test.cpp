// The program's time base: tick count × tick period kept in 32 bits, and the waits on it.
#include <atomic>
#include <thread>

#include "tests/core/realtime_rig.h"
#include "tests/core/CncProbe.h"

namespace {

class RealTimeTimeBase : public RealTimeRig {
 protected:
  void SetUp() override {
    RealTimeRig::SetUp();
    cnc().StopMachineCycle();  // only the time base
    HookTick();
  }

  // Advances the tick one step at a time until the waiter is done; returns the ticks taken.
  uint64_t TickUntil(const std::atomic<bool>& done, uint64_t limit) {
    uint64_t ticks = 0;
    while (!done && ticks < limit) {
      krn::AdvanceTicks(1);
      ++ticks;
    }
    return ticks;
  }
};

struct TimeCase {
  uint32_t ticks;
  double period;
  int32_t ms;
};

// The time base wraps modulo 2^32 like the readings the waits compare: no signed overflow.
TEST_F(RealTimeTimeBase, TimeMsKeepsTheLow32BitsOfTicksTimesPeriod) {
  const TimeCase cases[] = {
      {0, 1.0, 0},
      {10, 1.5, 15},
      {3, 2.5, 7},
      {0x7FFFFFFFu, 1.0, INT32_MAX},
      {0x80000000u, 1.0, INT32_MIN},
      {0xFFFFFFFFu, 1.0, -1},
      {0x80000000u, 2.0, 0},
      {3000000000u, 1.5, static_cast<int32_t>(4500000000LL - 4294967296LL)},
      {5, 0.0, 0},
  };
  for (const TimeCase& c : cases) {
    CncProbe::TickCount() = c.ticks;
    CncProbe::TickPeriod() = c.period;
    EXPECT_EQ(cnc().GetTimeMs(), c.ms) << c.ticks << " x " << c.period;
  }
}

TEST_F(RealTimeTimeBase, TickCountAndTimeFollowTheKernelTick) {
  cnc().SetParam(PAR_GENERAL, 0, gen::CYCLE_TIME_MS, 2.0);  // taken as the start-up takes it
  cnc().CorrectGeneralParams();
  krn::AdvanceTicks(7);
  EXPECT_EQ(cnc().GetTickCount(), 7u);
  EXPECT_EQ(cnc().GetTimeMs(), 14);
}

// A wait that starts just before the time base turns negative ends after its time, not at once
// and not never.
TEST_F(RealTimeTimeBase, WaitMsSpansTheWrapOfTheTimeBase) {
  for (uint32_t start : {0x7FFFFFF0u, 0xFFFFFFF0u, 100u}) {
    CncProbe::TickCount() = start;
    std::atomic<bool> waiting{false}, done{false};
    int32_t began = 0, ended = 0;
    std::thread waiter([&] {
      began = cnc().GetTimeMs();
      waiting = true;
      cnc().WaitMs(50);
      ended = cnc().GetTimeMs();
      done = true;
    });
    while (!waiting) std::this_thread::yield();
    krn::AdvanceTicks(49);
    EXPECT_FALSE(done) << start;
    uint64_t more = TickUntil(done, 100000);
    waiter.join();
    EXPECT_GE(more, 1u);
    EXPECT_GE(static_cast<int64_t>(static_cast<uint32_t>(ended) - static_cast<uint32_t>(began)),
              50);
  }
}

// Guards the hang of the start-up on a time base that never moved (a huge cycle time): the
// wait ends once the host counter is far past it, ten times its time and 10 s more.
TEST_F(RealTimeTimeBase, WaitMsOnATimeBaseThatStandsEndsOnTheHostCounter) {
  std::atomic<bool> waiting{false}, done{false};
  std::thread waiter([&] {
    waiting = true;
    cnc().WaitMs(50);
    done = true;
  });
  while (!waiting) std::this_thread::yield();
  // The wait starts reading the counter a moment after it says so: time goes on until it ends.
  int64_t advanced = 0;
  while (!done && advanced < 3'600'000'000) {
    krn::AdvanceTimeUs(100'000);  // time without ticks
    advanced += 100'000;
    std::this_thread::yield();
  }
  waiter.join();
  EXPECT_EQ(cnc().GetTickCount(), 0u);
  EXPECT_GE(advanced, 50 * 10'000 + 10'000'000);
}

// Guards the start-up that ignored SIGINT: a stop request ends every wait at once.
TEST_F(RealTimeTimeBase, StopRequestEndsTheWaitAtOnce) {
  CNC::RequestStop();
  cnc().WaitMs(1'000'000);
  EXPECT_TRUE(CNC::IsStopRequested());
  g_CNC.~CNC();
  new (&g_CNC) CNC();  // the next object starts without the request
  EXPECT_FALSE(CNC::IsStopRequested());
}

// A wait of no time or of negative time returns without a tick and without the host counter
// moving: on the manual clock a wait that waited would never return.
TEST_F(RealTimeTimeBase, WaitMsOfNothingReturnsAtOnce) {
  ManualClockMachine::StartTimeBase();
  LARGE_INTEGER before, after;
  QueryPerformanceCounter(&before);
  for (int32_t ms : {0, -5, INT32_MIN}) {
    int32_t began = cnc().GetTimeMs();
    cnc().WaitMs(ms);
    EXPECT_EQ(cnc().GetTimeMs(), began) << ms;
  }
  QueryPerformanceCounter(&after);
  EXPECT_EQ(after.QuadPart, before.QuadPart);
  EXPECT_EQ(cnc().GetTickCount(), 0u);
}

TEST_F(RealTimeTimeBase, WaitAxesCycleReturnsAfterOneMoreAxesStep) {
  cnc().StartMachineCycle();
  int32_t before = axes().GetCycleCount();
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    cnc().WaitAxesCycle();
    done = true;
  });
  TickUntil(done, 100000);
  waiter.join();
  EXPECT_GE(axes().GetCycleCount(), before + 1);
}

// A channel closed while the real-time cycle is already off does not wait for a cycle that
// never comes.
TEST_F(RealTimeTimeBase, WaitAxesCycleEndsOnTheStopRequestWithoutACycle) {
  std::atomic<int32_t> stop{0};
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    cnc().WaitAxesCycle(&stop);
    done = true;
  });
  stop = 1;
  waiter.join();
  EXPECT_TRUE(done);
}

}  // namespace
