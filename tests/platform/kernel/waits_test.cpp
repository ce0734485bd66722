// The waits of threads that wait for work: events (manual and auto reset, time-outs on the
// manual clock), the wait for the next ticks, and the host names of the layer's threads.
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>

#include "platform/kernel/kernel.h"
#include "tests/platform/kernel/Eventually.h"
#include "tests/platform/kernel/ManualKernelTest.h"
#include <gtest/gtest.h>

namespace {

using krn_test::Eventually;

class WaitsTest : public krn_test::ManualKernelTest {};

struct Waiter {
  HANDLE event = 0;
  DWORD timeout = INFINITE;
  std::atomic<DWORD> result{0xDEAD};
};

unsigned WaitOnEvent(void* arg) {
  auto* w = static_cast<Waiter*>(arg);
  w->result = WaitForSingleObject(w->event, w->timeout);
  return 0;
}

HANDLE StartWaiter(Waiter* w) { return krn::CreateNamedThread("Waiter", 0, 0, WaitOnEvent, w, false); }

TEST_F(WaitsTest, SetEventReleasesAThreadBlockedOnIt) {
  Waiter w;
  w.event = CreateEventA(nullptr, FALSE, FALSE, "work");
  ASSERT_NE(w.event, 0u);
  HANDLE thread = StartWaiter(&w);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(w.event));
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(w.result.load(), WAIT_OBJECT_0);
  CloseHandle(thread);
  CloseHandle(w.event);
}

// The waiters are woken once the kernel lock is left, more of them than the waker holds room for
// too: every one of those inside its wait leaves it with the event.
TEST_F(WaitsTest, AManualResetEventReleasesEveryThreadWaitingOnIt) {
  constexpr int kThreads = 20;
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  Waiter w[kThreads];
  HANDLE threads[kThreads];
  for (int i = 0; i < kThreads; ++i) {
    w[i].event = event;
    w[i].timeout = 1000000;  // on the manual clock, which stands: only the event ends it
    threads[i] = StartWaiter(&w[i]);
  }
  ASSERT_TRUE(krn::WaitForClockWaiters(kThreads, 10000));
  EXPECT_TRUE(SetEvent(event));
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(WaitForSingleObject(threads[i], INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(w[i].result.load(), WAIT_OBJECT_0) << i;
    CloseHandle(threads[i]);
  }
  CloseHandle(event);
}

// An auto-reset event lets one wait through; a manual-reset one stays set until reset.
TEST_F(WaitsTest, ResetKindDecidesWhetherTheEventStaysSet) {
  struct Case {
    BOOL manualReset;
    DWORD secondWait;
  } cases[] = {{FALSE, WAIT_TIMEOUT}, {TRUE, WAIT_OBJECT_0}};
  for (const Case& c : cases) {
    HANDLE event = CreateEventA(nullptr, c.manualReset, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << c.manualReset;
    EXPECT_EQ(WaitForSingleObject(event, 0), c.secondWait) << c.manualReset;
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << c.manualReset;
    CloseHandle(event);
  }
}

TEST_F(WaitsTest, EventWaitTimesOutOnTheManualClock) {
  Waiter w;
  w.event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  w.timeout = 20;
  HANDLE thread = StartWaiter(&w);
  ASSERT_TRUE(krn::WaitForClockWaiters(1));
  krn::AdvanceTicks(19);
  EXPECT_EQ(krn::ClockWaiterCount(), 1);
  krn::AdvanceTicks(1);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(w.result.load(), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(thread);
  CloseHandle(w.event);
}

TEST_F(WaitsTest, BadHandlesFail) {
  EXPECT_FALSE(SetEvent(0));
  EXPECT_FALSE(ResetEvent(4321));
  EXPECT_EQ(WaitForSingleObject(4321, 0), WAIT_FAILED);
  EXPECT_EQ(krn::WaitForTicks(1, 4321), WAIT_FAILED);
  // A thread handle is no event.
  HANDLE self = GetCurrentThread();
  EXPECT_FALSE(SetEvent(self));
}

struct TickWaiter {
  uint32_t ticks = 1;
  HANDLE event = 0;
  std::atomic<bool> started{false};
  std::atomic<DWORD> result{0xDEAD};
  std::atomic<uint64_t> doneAt{0};
};

unsigned WaitTicks(void* arg) {
  auto* w = static_cast<TickWaiter*>(arg);
  w->started = true;
  w->result = krn::WaitForTicks(w->ticks, w->event);
  w->doneAt = krn::TickCount();
  return 0;
}

// Ticks run by AdvanceTicks end the wait once as many as asked have run; the wait's host-time
// bound is far away (5 s on the manual clock).
TEST_F(WaitsTest, TickWaitEndsAfterItsTicks) {
  TickWaiter w;
  w.ticks = 50000;
  HANDLE thread = krn::CreateNamedThread("Ticks", 0, 0, WaitTicks, &w, false);
  ASSERT_TRUE(Eventually([] { return krn::TickWaiterCount() == 1; }));
  krn::AdvanceTicks(w.ticks - 1);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  EXPECT_EQ(krn::TickWaiterCount(), 1);
  krn::AdvanceTicks(1);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(w.result.load(), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(w.doneAt.load(), w.ticks);
  EXPECT_EQ(krn::TickWaiterCount(), 0);
  CloseHandle(thread);
}

TEST_F(WaitsTest, TickWaitEndsEarlyOnItsEvent) {
  TickWaiter w;
  w.ticks = 1000000;  // 100 s of host time: only the event can end it
  w.event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE thread = krn::CreateNamedThread("Ticks", 0, 0, WaitTicks, &w, false);
  while (!w.started) sched_yield();
  SetEvent(w.event);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(w.result.load(), WAIT_OBJECT_0);
  EXPECT_EQ(w.doneAt.load(), 0u);
  CloseHandle(thread);
  CloseHandle(w.event);
}

// A poller whose clock does not move still gets to look again: its wait is bounded in host
// time, so a state change made without a tick is never missed for good.
TEST_F(WaitsTest, TickWaitWithoutTicksEndsInHostTime) {
  TickWaiter w;
  w.ticks = 5;
  HANDLE thread = krn::CreateNamedThread("Ticks", 0, 0, WaitTicks, &w, false);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(w.result.load(), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(w.doneAt.load(), 0u);
  CloseHandle(thread);
}

// Many waiters against a fast tick: every one of them ends (no lost wake-up).
TEST_F(WaitsTest, TickWaitersAreAllReleased) {
  krn::Start();  // the real tick
  constexpr int kThreads = 8;
  TickWaiter w[kThreads];
  HANDLE threads[kThreads];
  for (int i = 0; i < kThreads; ++i) {
    w[i].ticks = 3;
    threads[i] = krn::CreateNamedThread("Ticks", 0, 0, WaitTicks, &w[i], false);
  }
  for (HANDLE t : threads) {
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    CloseHandle(t);
  }
  for (const TickWaiter& x : w) EXPECT_EQ(x.result.load(), static_cast<DWORD>(WAIT_TIMEOUT));
}

// A poller that looks once (its wait ends in host time: the clock stands), runs its poll until
// the gate opens, then waits for ticks until its event.
struct GatedPoller {
  std::atomic<bool> polling{false};
  std::atomic<bool> gate{false};
  HANDLE event = 0;
};

unsigned PollThenWait(void* arg) {
  auto* p = static_cast<GatedPoller*>(arg);
  krn::WaitForTicks(1);
  p->polling = true;
  while (!p->gate.load()) sched_yield();
  krn::WaitForTicks(1000000, p->event);
  return 0;
}

// The handshake of a test that moves the clock in step with a poller: a poll counts for a tick
// only when it began after that tick, and the poller has to be back in its wait. A poller that
// read the machine before the tick and only then went to wait has not seen the tick.
TEST_F(WaitsTest, PolledSinceTickCountsOnlyAPollBegunAfterTheTick) {
  GatedPoller p;
  p.event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE thread = krn::CreateNamedThread("Poller", 0, 0, PollThenWait, &p, false);
  ASSERT_TRUE(Eventually([&] { return p.polling.load(); }));
  EXPECT_FALSE(krn::PolledSinceTick(thread, 0));  // still polling
  krn::AdvanceTicks(1);
  p.gate = true;
  ASSERT_TRUE(Eventually([] { return krn::TickWaiterCount() == 1; }));
  EXPECT_TRUE(krn::PolledSinceTick(thread, 0));
  EXPECT_FALSE(krn::PolledSinceTick(thread, 1));  // its poll began before tick 1
  SetEvent(p.event);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(krn::PolledSinceTick(thread, 1));  // ended: nothing to wait for
  CloseHandle(thread);
  EXPECT_TRUE(krn::PolledSinceTick(thread, 1));
  CloseHandle(p.event);
}

struct Parked {
  std::atomic<bool> gate{false};
  char hostName[16] = "";
};

// Waits for the gate, then reads the name the host gives it (what top -H shows).
unsigned Park(void* arg) {
  auto* p = static_cast<Parked*>(arg);
  while (!p->gate.load()) krn::WaitForTicks(1);
  pthread_getname_np(pthread_self(), p->hostName, sizeof p->hostName);
  return 0;
}

// The host sees the kernel's name, cut to its 15 characters; a thread started without a name
// takes the one given later.
TEST_F(WaitsTest, HostThreadNamesFollowTheKernelNames) {
  struct Case {
    const char* createdAs;
    const char* namedAs;
    const char* host;
  } cases[] = {
      {"MLink", nullptr, "MLink"},
      {"", "Iso Chan1", "Iso Chan1"},
      {"", "Compile ISO Prog", "Compile ISO Pro"},
  };
  for (const Case& c : cases) {
    Parked parked;
    HANDLE thread = krn::CreateNamedThread(c.createdAs, 0, 0, Park, &parked, false);
    ASSERT_NE(thread, 0u);
    if (c.namedAs) {
      EXPECT_TRUE(krn::SetThreadName(thread, c.namedAs));
    }
    char kernel[40];
    ASSERT_TRUE(krn::GetThreadName(thread, kernel, sizeof kernel));
    EXPECT_STREQ(kernel, c.namedAs ? c.namedAs : c.createdAs);
    parked.gate = true;
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_STREQ(parked.hostName, c.host) << c.host;
    CloseHandle(thread);
  }
}

}  // namespace
