// The timer tick: the hook with its record, the scheduler lock around it, real and manual clocks;
// the device clocks that the tick thread also runs.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/hardware.h"
#include "platform/kernel/kernel.h"
#include "tests/platform/kernel/Eventually.h"
#include <gtest/gtest.h>

namespace {

using krn_test::Eventually;

// Checks the timer tick and the device clocks by letting their callbacks write into records that
// the test passes as context. With the manual clock the callbacks have run when AdvanceTicks
// returns, so the records can be read at once. With the real clock the tests poll atomics with
// Eventually and stop the tick before they read plain vectors. Shutdown drops the event hooks but
// not the device clocks, which each test has to remove before their context goes away.
struct TickLog {
  std::vector<krn::TickEvent> events;
  std::vector<int64_t> entryUs;
  std::vector<int> lockCounts;
  std::atomic<uint64_t> count{0};
};

// Copies the event, as the record is only lent for the call. The count goes up last, so a count of
// 10 means that ten complete entries are in the vectors.
int RecordTick(void* record, void* context) {
  auto* log = static_cast<TickLog*>(context);
  log->events.push_back(*static_cast<krn::TickEvent*>(record));
  log->entryUs.push_back(krn::NowUs());
  log->lockCounts.push_back(krn::SchedulerLockCount());
  ++log->count;
  return 1;
}

// Touches only the atomic count, so a test can read it while the tick thread is running.
int CountTick(void* record, void* context) {
  ++static_cast<TickLog*>(context)->count;
  return 1;
}

TEST(ManualTickTest, HookGetsTheRecordUnderTheSchedulerLock) {
  krn::Start({.manualClock = true});
  TickLog log;
  // The last argument installs the hook with 1 and removes it with 0; a result of 1 means the call
  // took effect.
  ASSERT_EQ(krn::SetEventHook(krn::EVENT_TIMER_TICK, RecordTick, &log, 1), 1);
  krn::SetTimerPeriod(2);
  // Three ticks of 2 ms move the clock by 6 ms, so the deadlines are 2000, 4000 and 6000 us, and
  // ticks are numbered from 1.
  krn::AdvanceTicks(3);
  ASSERT_EQ(log.events.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const krn::TickEvent& e = log.events[i];
    EXPECT_EQ(e.code, krn::EVENT_TIMER_TICK);
    EXPECT_EQ(e.durationMs, 2u);
    EXPECT_EQ(e.durationFraction, 0u);
    EXPECT_EQ(e.tick, i + 1);
    EXPECT_EQ(e.deadlineUs, static_cast<int64_t>(2000 * (i + 1)));
    // The lock is held exactly once while the hook runs.
    EXPECT_EQ(log.lockCounts[i], 1);
  }
  krn::Shutdown();
}

TEST(ManualTickTest, HookIsInstalledAndRemoved) {
  krn::Start({.manualClock = true});
  TickLog log;
  // An unknown event code is refused, and so is removing a hook that is not installed.
  EXPECT_EQ(krn::SetEventHook(0x1234, CountTick, &log, 1), 0);
  EXPECT_EQ(krn::SetEventHook(krn::EVENT_TIMER_TICK, CountTick, &log, 0), 0);
  EXPECT_EQ(krn::SetEventHook(krn::EVENT_TIMER_TICK, CountTick, &log, 1), 1);
  krn::AdvanceTicks(2);
  EXPECT_EQ(krn::SetEventHook(krn::EVENT_TIMER_TICK, CountTick, &log, 0), 1);
  krn::AdvanceTicks(2);
  // Only the two ticks between installing and removing reach the hook, out of the four that ran.
  EXPECT_EQ(log.count.load(), 2u);
  EXPECT_EQ(krn::TickCount(), 4u);  // ticks count without a hook too
  krn::Shutdown();
}

TEST(ManualTickTest, ShutdownForgetsHooks) {
  krn::Start({.manualClock = true});
  TickLog log;
  krn::SetEventHook(krn::EVENT_TIMER_TICK, CountTick, &log, 1);
  // The hook is left installed on purpose: the tick after the restart must not reach it.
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
  // Twenty ticks of 1 ms take about 20 ms; the bound of 15 leaves room for when the first one
  // falls.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
  EXPECT_GE(krn::TickCount(), 20u);
  krn::Shutdown();
  uint64_t atShutdown = log.count.load();
  // A tick thread that was still running would add about ten ticks in this time.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(log.count.load(), atShutdown);
}

TEST(RealTickTest, HoldingTheSchedulerLockKeepsTheTickOut) {
  TickLog log;
  krn::Start();
  krn::SetEventHook(krn::EVENT_TIMER_TICK, CountTick, &log, 1);
  ASSERT_TRUE(Eventually([&] { return log.count.load() >= 2; }));
  krn::LockScheduler();
  // Read after the lock is taken: the hook runs under that lock, so no call can be half way
  // through. About twenty ticks fall due during the sleep.
  uint64_t held = log.count.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(log.count.load(), held);
  krn::UnlockScheduler();
  EXPECT_TRUE(Eventually([&] { return log.count.load() > held; }));
  krn::Shutdown();
}

// The cores a thread may run on, as a list.
std::vector<int> CoresOf(pthread_t thread) {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cores;
  // On failure the list is empty, which no thread that can run would give. Otherwise the cores are
  // in ascending order, so two lists can be compared directly.
  if (pthread_getaffinity_np(thread, sizeof set, &set) != 0) return cores;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cores.push_back(c);
  return cores;
}

int RecordTickCores(void*, void* context) {
  auto* cores = static_cast<std::vector<int>*>(context);
  // Only the first tick stores its cores; later ones leave the list alone. The test reads it after
  // Shutdown.
  if (cores->empty()) *cores = CoresOf(pthread_self());
  return 1;
}

unsigned RecordThreadCores(void* context) {
  *static_cast<std::vector<int>*>(context) = CoresOf(pthread_self());
  return 0;
}

// With the real clock the tick and the threads kept on the machine's core (kept before Start or
// after, and a host thread keeping itself) share one of the cores the program may use; a thread
// not kept, and every thread with the manual clock, keeps them all.
TEST(RealTickTest, TheTickAndTheKeptThreadsShareOneCore) {
  // Taken before any thread is kept on a core, as the measure for the threads that must stay
  // unrestricted.
  const std::vector<int> allowed = CoresOf(pthread_self());
  struct Waiting {
    std::vector<int> cores;
    std::atomic<bool>* go;
  };
  std::atomic<bool> go{false};
  // Reads its cores only after go, so a thread created under the manual clock reports what holds
  // after the second Start. It sleeps in host time because the manual clock stands still.
  auto waitThenRecord = [](void* arg) -> unsigned {
    auto* a = static_cast<Waiting*>(arg);
    while (!a->go->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    a->cores = CoresOf(pthread_self());
    return 0;
  };
  std::vector<int> manual, hostManual, tick, late, host;
  Waiting early{{}, &go}, free{{}, &go};
  // Whichever way the test ends, the waiting threads are let go and waited for, and the tick
  // stopped, before the records they write leave the stack.
  struct Release {
    std::atomic<bool>& go;
    std::vector<HANDLE> running;
    ~Release() {
      // Must come before the waits, since the waiting threads end only once go is set.
      go = true;
      for (HANDLE h : running) WaitForSingleObject(h, 5000);
      krn::Shutdown();
      for (HANDLE h : running) CloseHandle(h);
    }
  } release{go, {}};

  krn::Start({.manualClock = true});
  EXPECT_EQ(krn::MachineCore(), -1);
  HANDLE manualThread = krn::CreateNamedThread("manual", 0, 0, RecordThreadCores, &manual, true);
  ASSERT_NE(manualThread, HANDLE(0));
  // The request is accepted with the manual clock too, although the thread then keeps all its
  // cores.
  EXPECT_TRUE(krn::KeepOnMachineCore(manualThread));
  ResumeThread(manualThread);
  // Listed only after the resume, because a thread that is still suspended could not end when
  // Release waits for it.
  release.running.push_back(manualThread);
  ASSERT_EQ(WaitForSingleObject(manualThread, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(manual, allowed);
  // Uses a thread of its own: the call changes the caller's cores, and on Linux new threads
  // inherit their creator's, so the test thread has to stay unrestricted.
  std::thread([&] {
    krn::KeepCallerOnMachineCore();
    hostManual = CoresOf(pthread_self());
  }).join();
  EXPECT_EQ(hostManual, allowed);
  HANDLE earlyThread = krn::CreateNamedThread("early", 0, 0, waitThenRecord, &early, false);
  // Both handles are listed before the asserts, so if one creation fails the other thread is still
  // let go and waited for.
  if (earlyThread) release.running.push_back(earlyThread);
  HANDLE freeThread = krn::CreateNamedThread("free", 0, 0, waitThenRecord, &free, false);
  if (freeThread) release.running.push_back(freeThread);
  ASSERT_NE(earlyThread, HANDLE(0));
  ASSERT_NE(freeThread, HANDLE(0));
  // Asked for while there is no machine core; the Start below has to apply it to the thread, which
  // is already running.
  EXPECT_TRUE(krn::KeepOnMachineCore(earlyThread));

  krn::Start();
  const int core = krn::MachineCore();
  krn::SetEventHook(krn::EVENT_TIMER_TICK, RecordTickCores, &tick, 1);
  HANDLE lateThread = krn::CreateNamedThread("late", 0, 0, RecordThreadCores, &late, true);
  ASSERT_NE(lateThread, HANDLE(0));
  EXPECT_TRUE(krn::KeepOnMachineCore(lateThread));
  EXPECT_FALSE(krn::KeepOnMachineCore(HANDLE(0xFFFF)));
  ResumeThread(lateThread);
  release.running.push_back(lateThread);
  std::thread([&] {
    krn::KeepCallerOnMachineCore();
    host = CoresOf(pthread_self());
  }).join();
  // Set only after the real clock has started, so that early and free record their final cores.
  go = true;
  for (HANDLE h : {lateThread, earlyThread, freeThread}) ASSERT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
  ASSERT_TRUE(Eventually([&] { return krn::TickCount() >= 2; }));
  krn::Shutdown();
  EXPECT_EQ(free.cores, allowed);
  // With a single allowed core none is set apart, and the comparisons below do not apply.
  if (allowed.size() < 2) {
    EXPECT_EQ(core, -1);
    return;
  }
  EXPECT_NE(std::find(allowed.begin(), allowed.end(), core), allowed.end());
  // With cores 0 to 3 allowed and core 3 chosen, the tick, late, early and host lists are each
  // {3}, while free has all four.
  EXPECT_EQ(tick, std::vector<int>{core});
  EXPECT_EQ(late, std::vector<int>{core});
  EXPECT_EQ(early.cores, std::vector<int>{core});
  EXPECT_EQ(host, std::vector<int>{core});
}

TEST(RealTickTest, RecordCarriesTheMeasuredDurationAndDeadline) {
  TickLog log;
  // Room is made beforehand so that the hook does not reallocate the vectors while it holds the
  // scheduler lock.
  log.events.reserve(1000);
  log.entryUs.reserve(1000);
  log.lockCounts.reserve(1000);
  krn::Start();
  krn::SetTimerPeriod(2);
  krn::SetEventHook(krn::EVENT_TIMER_TICK, RecordTick, &log, 1);
  ASSERT_TRUE(Eventually([&] { return log.count.load() >= 10; }));
  // The hook is removed and the tick stopped before the vectors, which have no lock of their own,
  // are read.
  krn::SetEventHook(krn::EVENT_TIMER_TICK, RecordTick, &log, 0);
  krn::Shutdown();
  // The durations are the times between the ticks: they add up to the span of the hook calls
  // (up to the jitter of the last and the first call).
  int64_t sumUs = 0;
  // Starts at 1 because the first event's duration covers time before the first recorded call;
  // nine durations match the nine gaps between ten calls.
  for (size_t i = 1; i < 10; ++i) {
    const krn::TickEvent& e = log.events[i];
    EXPECT_EQ(e.code, krn::EVENT_TIMER_TICK);
    EXPECT_EQ(e.deadlineUs % 1000, 0);
    EXPECT_GT(e.deadlineUs, log.events[i - 1].deadlineUs);
    EXPECT_LT(e.durationMs, 1000u);
    // The fraction counts in units of 1/2^32 ms. A duration of 2 with a fraction of 0x80000000
    // gives 2000 + 500 = 2500 us. The cast to 64 bits comes first because the product does not fit
    // in 32.
    sumUs += e.durationMs * 1000 + ((static_cast<int64_t>(e.durationFraction) * 1000) >> 32);
  }
  EXPECT_NEAR(static_cast<double>(sumUs), static_cast<double>(log.entryUs[9] - log.entryUs[0]), 20'000);
  EXPECT_GT(sumUs, 0);
}

// ---- Device clocks ----------------------------------------------------------------------------

// What ran, in order: "T<us>" a tick, "<name><us>" a device cycle, each with the clock it saw.
struct Timeline {
  std::mutex lock;
  std::vector<std::string> entries;
  // The clock is read under the lock, so two threads cannot file their entries in the opposite
  // order to their times.
  void Add(const std::string& what) {
    std::lock_guard<std::mutex> guard(lock);
    entries.push_back(what + std::to_string(krn::NowUs()));
  }
};

int LogTick(void*, void* context) {
  static_cast<Timeline*>(context)->Add("T");
  return 1;
}

// Both the script and the log of one device. The periods must not be empty, because the cycle
// indexes them from size() - 1.
struct Device {
  const char* name = "D";
  Timeline* timeline = nullptr;
  std::vector<int64_t> periods;  // returned one after another; the last one stays
  size_t calls = 0;
  // Starts at -1 so that a cycle that never ran is not taken for one that saw a count of 0.
  int lockCount = -1;
  int clockId = 0;
  bool removeItself = false;
};

int64_t DeviceCycle(void* context) {
  auto* d = static_cast<Device*>(context);
  d->timeline->Add(d->name);
  d->lockCount = krn::SchedulerLockCount();
  // With {1000, 3000} the calls return 1000, 3000, 3000 and so on. The cycle at 2000 returns 3000
  // and the next runs at 3000, not 5000, since cycles fall on whole multiples of the period.
  int64_t period = d->periods[std::min(d->calls, d->periods.size() - 1)];
  ++d->calls;
  // A cycle may remove its own clock; the period it then returns no longer matters.
  if (d->removeItself) krn::RemoveDeviceClock(d->clockId);
  return period;
}

TEST(ManualDeviceClockTest, CyclesRunAtTheirOwnDeadlinesAroundTheTicks) {
  struct Case {
    const char* what;
    int timerMs;
    std::vector<int64_t> periodsA, periodsB;  // an empty list: no second device
    int ticks;
    uint64_t thenUs;  // AdvanceTimeUs after the ticks
    std::vector<std::string> expected;
  };
  // At equal times the tick comes first, then the devices in the order they were added. In the
  // last case one tick reaches 1000 and AdvanceTimeUs goes on to 2500, which runs A at 1400 and
  // 2100 but no tick at 2000.
  const Case cases[] = {
      {"same period: the tick first", 1, {1000}, {}, 3, 0, {"T1000", "A1000", "T2000", "A2000", "T3000", "A3000"}},
      {"between ticks and with them", 1, {1500}, {}, 3, 0, {"T1000", "A1500", "T2000", "T3000", "A3000"}},
      {"a new period from the cycle, on its whole periods", 2, {1000, 3000}, {}, 3, 0,
       {"A1000", "T2000", "A2000", "A3000", "T4000", "T6000", "A6000"}},
      {"two devices in deadline order, ties as added", 2, {1500}, {1000}, 2, 0,
       {"B1000", "A1500", "T2000", "B2000", "A3000", "B3000", "T4000", "B4000"}},
      {"time without ticks", 1, {700}, {}, 1, 1500, {"A700", "T1000", "A1400", "A2100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    krn::Start({.manualClock = true});
    krn::SetTimerPeriod(c.timerMs);
    Timeline timeline;
    krn::SetEventHook(krn::EVENT_TIMER_TICK, LogTick, &timeline, 1);
    Device a{"A", &timeline, c.periodsA};
    Device b{"B", &timeline, c.periodsB};
    // The first deadline is one front period after the clock's present time, which is 0 here.
    a.clockId = krn::AddDeviceClock(c.periodsA.front(), DeviceCycle, &a);
    ASSERT_GT(a.clockId, 0);
    if (!c.periodsB.empty()) b.clockId = krn::AddDeviceClock(c.periodsB.front(), DeviceCycle, &b);
    krn::AdvanceTicks(c.ticks);
    krn::AdvanceTimeUs(c.thenUs);
    EXPECT_EQ(timeline.entries, c.expected);
    EXPECT_EQ(krn::NowUs(), c.timerMs * 1000 * c.ticks + static_cast<int64_t>(c.thenUs));
    EXPECT_EQ(a.lockCount, 0);  // outside the scheduler lock
    // Device clocks outlive Shutdown, so one left behind would run in the next case with a pointer
    // to a destroyed Device.
    krn::RemoveDeviceClock(a.clockId);
    if (b.clockId) krn::RemoveDeviceClock(b.clockId);
    krn::Shutdown();
  }
}

TEST(ManualDeviceClockTest, RemovedOrForgottenClocksRunNoMore) {
  krn::Start({.manualClock = true});
  Timeline timeline;
  Device kept{"K", &timeline, {1000}};
  Device removed{"R", &timeline, {1000}};
  Device itself{"S", &timeline, {1000}};
  itself.removeItself = true;
  kept.clockId = krn::AddDeviceClock(1000, DeviceCycle, &kept);
  removed.clockId = krn::AddDeviceClock(1000, DeviceCycle, &removed);
  // The id has to be stored before the clock moves, because the cycle uses it to remove itself.
  itself.clockId = krn::AddDeviceClock(1000, DeviceCycle, &itself);
  krn::AdvanceTicks(1);
  krn::RemoveDeviceClock(removed.clockId);
  krn::RemoveDeviceClock(12345);  // unknown: ignored
  krn::AdvanceTicks(2);
  // All three run at 1000; after that only the kept one is left, for 2000 and 3000.
  EXPECT_EQ(kept.calls, 3u);
  EXPECT_EQ(removed.calls, 1u);
  EXPECT_EQ(itself.calls, 1u);
  krn::RemoveDeviceClock(kept.clockId);
  krn::Shutdown();
}

// The simulated machine is installed before the kernel starts: its clock counts from the start,
// and a restart keeps it.
TEST(ManualDeviceClockTest, AClockAddedBeforeStartBeginsWithTheClock) {
  Timeline timeline;
  Device device{"D", &timeline, {1000}};
  device.clockId = krn::AddDeviceClock(1000, DeviceCycle, &device);
  krn::Start({.manualClock = true});
  krn::AdvanceTicks(2);
  // The restart sets the time back to 0 and the device's deadline with it, so its next cycle is at
  // 1000 again.
  krn::Start({.manualClock = true});
  krn::AdvanceTicks(1);
  krn::RemoveDeviceClock(device.clockId);
  krn::AdvanceTicks(1);
  EXPECT_EQ(timeline.entries, (std::vector<std::string>{"D1000", "D2000", "D1000"}));
  krn::Shutdown();
}

// A clock removed from another thread has finished the cycle it was running.
TEST(ManualDeviceClockTest, RemoveWaitsForTheRunningCycle) {
  krn::Start({.manualClock = true});
  struct Gate {
    std::atomic<bool> inside{false}, open{false}, finished{false};
  } gate;
  int id = krn::AddDeviceClock(
      1000,
      [](void* context) -> int64_t {
        auto* g = static_cast<Gate*>(context);
        g->inside = true;
        while (!g->open) std::this_thread::yield();
        // Set as the last step of the cycle, so a remover that sees it knows the cycle did not
        // merely start.
        g->finished = true;
        return 1000;
      },
      &gate);
  // AdvanceTicks runs the cycle and stays in it until the gate opens, so it needs a thread of its
  // own.
  std::thread clock([] { krn::AdvanceTicks(1); });
  // The removal must meet a running cycle; if it came earlier, the cycle would never start.
  ASSERT_TRUE(Eventually([&] { return gate.inside.load(); }));
  bool finishedAtRemove = false;
  std::thread remover([&] {
    krn::RemoveDeviceClock(id);
    finishedAtRemove = gate.finished;
  });
  std::this_thread::yield();
  // Opened before the joins, because both threads depend on the cycle ending.
  gate.open = true;
  remover.join();
  clock.join();
  EXPECT_TRUE(finishedAtRemove);
  krn::Shutdown();
}

TEST(RealDeviceClockTest, TheTickThreadRunsTheCyclesUntilRemoved) {
  struct Seen {
    std::atomic<uint64_t> cycles{0};
    // Starts true and is only ever cleared, so a single cycle on another thread is enough to fail
    // the test.
    std::atomic<bool> onTickThread{true};
    std::atomic<std::thread::id> tickThread{};
  } seen;
  krn::Start();
  krn::SetEventHook(
      krn::EVENT_TIMER_TICK,
      [](void*, void* context) {
        static_cast<Seen*>(context)->tickThread = std::this_thread::get_id();
        return 1;
      },
      &seen, 1);
  ASSERT_TRUE(Eventually([] { return krn::TickCount() >= 2; }));
  int id = krn::AddDeviceClock(
      2000,
      [](void* context) -> int64_t {
        auto* s = static_cast<Seen*>(context);
        if (std::this_thread::get_id() != s->tickThread.load()) s->onTickThread = false;
        ++s->cycles;
        return 2000;
      },
      &seen);
  ASSERT_TRUE(Eventually([&] { return seen.cycles.load() >= 10; }));
  krn::RemoveDeviceClock(id);
  // Once the removal has returned no cycle is in progress, so this count is final.
  uint64_t atRemove = seen.cycles.load();
  uint64_t ticks = krn::TickCount();
  // Five more ticks take about 5 ms, in which a clock still installed with its 2 ms period would
  // have run again.
  ASSERT_TRUE(Eventually([&] { return krn::TickCount() >= ticks + 5; }));
  EXPECT_EQ(seen.cycles.load(), atRemove);
  EXPECT_TRUE(seen.onTickThread.load());
  krn::Shutdown();
}

}  // namespace
