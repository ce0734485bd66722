// Critical sections and the scheduler lock.
#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/kernel/kernel.h"
#include <gtest/gtest.h>

namespace {

TEST(CriticalSectionTest, IsRecursive) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
  EXPECT_EQ(cs.impl, nullptr);
}

TEST(CriticalSectionTest, ExcludesOtherThreadsUntilLeftAsOftenAsEntered) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  BOOL other = TRUE;
  std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(other);
  LeaveCriticalSection(&cs);
  std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(other);
  LeaveCriticalSection(&cs);
  std::thread([&] {
    other = TryEnterCriticalSection(&cs);
    if (other) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(other);
  DeleteCriticalSection(&cs);
}

TEST(CriticalSectionTest, ZeroedSectionWorksWithoutInitialize) {
  static CRITICAL_SECTION cs;  // as a static of a module whose constructor has not run yet
  EnterCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  EXPECT_NE(cs.impl, nullptr);
  DeleteCriticalSection(&cs);
}

TEST(CriticalSectionTest, GuardsACounterAcrossThreads) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  long counter = 0;
  std::thread workers[4];
  for (auto& worker : workers) {
    worker = std::thread([&] {
      for (int i = 0; i < 10000; ++i) {
        EnterCriticalSection(&cs);
        ++counter;
        LeaveCriticalSection(&cs);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(counter, 40000);
  DeleteCriticalSection(&cs);
}

struct Looper {
  CRITICAL_SECTION cs;
  std::atomic<bool> stop{false};
  std::atomic<long> count{0};
};

unsigned LoopInSection(void* arg) {
  auto* looper = static_cast<Looper*>(arg);
  while (!looper->stop.load()) {
    EnterCriticalSection(&looper->cs);
    ++looper->count;
    LeaveCriticalSection(&looper->cs);
  }
  return 0;
}

TEST(CriticalSectionTest, PendingSuspendTakesEffectAtEnter) {
  krn::Start({.manualClock = true});
  Looper looper;
  InitializeCriticalSection(&looper.cs);
  HANDLE thread = krn::CreateNamedThread("Looper", 0, 0, LoopInSection, &looper, false);
  while (looper.count.load() < 10) sched_yield();
  EXPECT_FALSE(krn::WaitForSuspended(thread, 0));  // running: not parked
  SuspendThread(thread);
  long atSuspend = looper.count.load();
  // The looper may be anywhere in its round (even preempted inside the section) when
  // SuspendThread returns; it stops at its next EnterCriticalSection, having finished at most
  // the round it was in.
  ASSERT_TRUE(krn::WaitForSuspended(thread));
  long parkedAt = looper.count.load();
  EXPECT_LE(parkedAt, atSuspend + 1);
  // Stopped at Enter, outside the section: another thread can enter it.
  EXPECT_TRUE(TryEnterCriticalSection(&looper.cs));
  LeaveCriticalSection(&looper.cs);
  EXPECT_EQ(looper.count.load(), parkedAt);
  looper.stop = true;
  ResumeThread(thread);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
  DeleteCriticalSection(&looper.cs);
  krn::Shutdown();
}

// A thread that takes the scheduler lock once, marks `entered` and gives the lock back.
std::thread ThreadTakingTheSchedulerLock(std::atomic<bool>& entered) {
  return std::thread([&entered] {
    krn::LockScheduler();
    entered = true;
    krn::UnlockScheduler();
  });
}

TEST(SchedulerLockTest, CountsRecursiveLocks) {
  EXPECT_EQ(krn::SchedulerLockCount(), 0);
  krn::LockScheduler();
  krn::LockScheduler();
  EXPECT_EQ(krn::SchedulerLockCount(), 2);
  krn::UnlockScheduler();
  EXPECT_EQ(krn::SchedulerLockCount(), 1);
  krn::UnlockScheduler();
  EXPECT_EQ(krn::SchedulerLockCount(), 0);
  krn::UnlockScheduler();  // unmatched: ignored
  EXPECT_EQ(krn::SchedulerLockCount(), 0);
}

TEST(SchedulerLockTest, LockRealTimePairNestsInEitherOrder) {
  // CNC::LockRealTime: interrupts off, then the scheduler lock; and back.
  krn::DisableInterrupts();
  krn::LockScheduler();
  krn::LockScheduler();
  krn::DisableInterrupts();
  EXPECT_EQ(krn::SchedulerLockCount(), 2);
  krn::EnableInterrupts();
  krn::UnlockScheduler();
  krn::UnlockScheduler();
  krn::EnableInterrupts();
  EXPECT_EQ(krn::SchedulerLockCount(), 0);
  bool locked = false;
  std::thread([&] {
    krn::LockScheduler();
    locked = true;
    krn::UnlockScheduler();
  }).join();
  EXPECT_TRUE(locked);
}

// The thread holds the lock while either count is up, whichever ends first.
TEST(SchedulerLockTest, HeldUntilBothCountsHaveEnded) {
  for (bool schedulerFirst : {true, false}) {
    krn::LockScheduler();
    krn::DisableInterrupts();
    if (schedulerFirst) krn::UnlockScheduler();
    else krn::EnableInterrupts();
    std::atomic<bool> entered{false};
    std::thread other = ThreadTakingTheSchedulerLock(entered);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(entered.load()) << schedulerFirst;
    if (schedulerFirst) krn::EnableInterrupts();
    else krn::UnlockScheduler();
    other.join();
    EXPECT_TRUE(entered.load()) << schedulerFirst;
    EXPECT_EQ(krn::SchedulerLockCount(), 0);
  }
}

TEST(SchedulerLockTest, DisabledInterruptsKeepOtherThreadsOut) {
  krn::DisableInterrupts();
  std::atomic<bool> entered{false};
  std::thread other = ThreadTakingTheSchedulerLock(entered);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(entered.load());
  krn::EnableInterrupts();
  other.join();
  EXPECT_TRUE(entered.load());
}

// Waiters have the lock one by one in the order they asked for it, each at the release before
// (its holder taking it again at once queues behind them), however deep they then nest it.
TEST(SchedulerLockTest, WaitersHaveItInTheirOrderOneAtATime) {
  constexpr int kWaiters = 3;
  krn::LockScheduler();
  std::atomic<int> served{0};
  int order[kWaiters] = {-1, -1, -1};
  bool alone[kWaiters] = {};
  std::thread waiters[kWaiters];
  bool queued = true;
  for (int i = 0; i < kWaiters && queued; ++i) {
    waiters[i] = std::thread([&, i] {
      krn::LockScheduler();
      krn::LockScheduler();
      order[i] = served.fetch_add(1);
      alone[i] = krn::SchedulerLockCount() == 2;
      krn::UnlockScheduler();
      krn::UnlockScheduler();
    });
    // The next one asks only once this one waits.
    for (int turn = 0; queued && krn::SchedulerLockWaiters() < i + 1; ++turn) {
      queued = turn < 100000;
      std::this_thread::yield();
    }
    EXPECT_TRUE(queued) << "waiter " << i << " never queued";
  }
  krn::UnlockScheduler();
  if (!queued) {
    for (std::thread& t : waiters)
      if (t.joinable()) t.join();
    return;
  }
  krn::LockScheduler();  // behind the three
  EXPECT_EQ(served.load(), kWaiters);
  krn::UnlockScheduler();
  for (std::thread& t : waiters) t.join();
  for (int i = 0; i < kWaiters; ++i) {
    EXPECT_EQ(order[i], i) << "waiter " << i;
    EXPECT_TRUE(alone[i]) << "waiter " << i;
  }
  EXPECT_EQ(krn::SchedulerLockWaiters(), 0);
  EXPECT_EQ(krn::SchedulerLockCount(), 0);
}

}  // namespace
