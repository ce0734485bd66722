// The timer tick: the hook with its record, the scheduler lock around it, real and manual clocks.
#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/kernel/kernel.h"
#include <gtest/gtest.h>

namespace {

struct TickLog {
  std::vector<krn::TickEvent> events;
  std::vector<int64_t> entryUs;
  std::vector<int> lockCounts;
  std::atomic<uint64_t> count{0};
};

int RecordTick(void* record, void* context) {
  auto* log = static_cast<TickLog*>(context);
  log->events.push_back(*static_cast<krn::TickEvent*>(record));
  log->entryUs.push_back(krn::NowUs());
  log->lockCounts.push_back(krn::SchedulerLockCount());
  ++log->count;
  return 1;
}

int CountTick(void* record, void* context) {
  ++static_cast<TickLog*>(context)->count;
  return 1;
}

template <class Condition>
bool Eventually(Condition condition) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(ManualTickTest, HookGetsTheRecordUnderTheSchedulerLock) {
  krn::Start({.manualClock = true});
  TickLog log;
  ASSERT_EQ(krn::SetEventHook(krn::EVENT_TIMER_TICK, RecordTick, &log, 1), 1);
  krn::SetTimerPeriod(2);
  krn::AdvanceTicks(3);
  ASSERT_EQ(log.events.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const krn::TickEvent& e = log.events[i];
    EXPECT_EQ(e.code, krn::EVENT_TIMER_TICK);
    EXPECT_EQ(e.durationMs, 2u);
    EXPECT_EQ(e.durationFraction, 0u);
    EXPECT_EQ(e.tick, i + 1);
    EXPECT_EQ(e.deadlineUs, static_cast<int64_t>(2000 * (i + 1)));
    EXPECT_EQ(log.lockCounts[i], 1);
  }
  krn::Shutdown();
}

TEST(ManualTickTest, HookIsInstalledAndRemoved) {
  krn::Start({.manualClock = true});
  TickLog log;
  EXPECT_EQ(krn::SetEventHook(0x1234, CountTick, &log, 1), 0);
  EXPECT_EQ(krn::SetEventHook(krn::EVENT_TIMER_TICK, CountTick, &log, 0), 0);
  EXPECT_EQ(krn::SetEventHook(krn::EVENT_TIMER_TICK, CountTick, &log, 1), 1);
  krn::AdvanceTicks(2);
  EXPECT_EQ(krn::SetEventHook(krn::EVENT_TIMER_TICK, CountTick, &log, 0), 1);
  krn::AdvanceTicks(2);
  EXPECT_EQ(log.count.load(), 2u);
  EXPECT_EQ(krn::TickCount(), 4u);  // ticks count without a hook too
  krn::Shutdown();
}

TEST(ManualTickTest, ShutdownForgetsHooks) {
  krn::Start({.manualClock = true});
  TickLog log;
  krn::SetEventHook(krn::EVENT_TIMER_TICK, CountTick, &log, 1);
  krn::Shutdown();
  krn::Start({.manualClock = true});
  krn::AdvanceTicks(1);
  EXPECT_EQ(log.count.load(), 0u);
  krn::Shutdown();
}

TEST(RealTickTest, TickThreadCallsTheHookEveryPeriod) {
  TickLog log;
  krn::Start();
  krn::SetEventHook(krn::EVENT_TIMER_TICK, CountTick, &log, 1);
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Eventually([&] { return log.count.load() >= 20; }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
  EXPECT_GE(krn::TickCount(), 20u);
  krn::Shutdown();
  uint64_t atShutdown = log.count.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(log.count.load(), atShutdown);
}

TEST(RealTickTest, HoldingTheSchedulerLockKeepsTheTickOut) {
  TickLog log;
  krn::Start();
  krn::SetEventHook(krn::EVENT_TIMER_TICK, CountTick, &log, 1);
  ASSERT_TRUE(Eventually([&] { return log.count.load() >= 2; }));
  krn::LockScheduler();
  uint64_t held = log.count.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(log.count.load(), held);
  krn::UnlockScheduler();
  EXPECT_TRUE(Eventually([&] { return log.count.load() > held; }));
  krn::Shutdown();
}

TEST(RealTickTest, RecordCarriesTheMeasuredDurationAndDeadline) {
  TickLog log;
  log.events.reserve(1000);
  log.entryUs.reserve(1000);
  log.lockCounts.reserve(1000);
  krn::Start();
  krn::SetTimerPeriod(2);
  krn::SetEventHook(krn::EVENT_TIMER_TICK, RecordTick, &log, 1);
  ASSERT_TRUE(Eventually([&] { return log.count.load() >= 10; }));
  krn::SetEventHook(krn::EVENT_TIMER_TICK, RecordTick, &log, 0);
  krn::Shutdown();
  // The durations are the times between the ticks: they add up to the span of the hook calls
  // (up to the jitter of the last and the first call).
  int64_t sumUs = 0;
  for (size_t i = 1; i < 10; ++i) {
    const krn::TickEvent& e = log.events[i];
    EXPECT_EQ(e.code, krn::EVENT_TIMER_TICK);
    EXPECT_EQ(e.deadlineUs % 1000, 0);
    EXPECT_GT(e.deadlineUs, log.events[i - 1].deadlineUs);
    EXPECT_LT(e.durationMs, 1000u);
    sumUs += e.durationMs * 1000 + ((static_cast<int64_t>(e.durationFraction) * 1000) >> 32);
  }
  EXPECT_NEAR(static_cast<double>(sumUs), static_cast<double>(log.entryUs[9] - log.entryUs[0]), 20'000);
  EXPECT_GT(sumUs, 0);
}

}  // namespace
