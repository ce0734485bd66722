// Threads: creation suspended, resume, self-suspend, waits with time-out, results, stacks.
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/kernel/kernel.h"
#include "tests/platform/kernel/Eventually.h"
#include "tests/platform/kernel/ManualKernelTest.h"
#include <gtest/gtest.h>

namespace {

using krn_test::Eventually;

// Runs small thread bodies against the kernel's thread calls and checks handles, suspend counts,
// time-outs, exit codes and stacks. A test passes a record on its own stack to the thread, steers
// the thread with a gate, the clock or the suspend count, and has to see it finish before that
// record goes away. Time-outs are measured on the manual clock, which moves only when a test
// advances it, except where a test starts the real clock itself.
class ThreadsTest : public krn_test::ManualKernelTest {};

// The result 7 differs from the 0 that the test's code variable starts with, so a missing exit
// code shows.
unsigned SetFlag(void* arg) {
  static_cast<std::atomic<bool>*>(arg)->store(true);
  return 7;
}

TEST_F(ThreadsTest, ThreadCreatedSuspendedRunsOnlyAfterResume) {
  krn::Start();  // real clock: the wait below times out in host time
  std::atomic<bool> ran{false};
  unsigned id = 0;
  // A thread created suspended begins with a suspend count of 1.
  HANDLE thread = _beginthreadex(nullptr, 0, SetFlag, &ran, CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, 0u);
  EXPECT_NE(id, 0u);
  // The 30 ms give a thread that started too soon the time to set the flag, which makes the next
  // check meaningful.
  EXPECT_EQ(WaitForSingleObject(thread, 30), WAIT_TIMEOUT);
  EXPECT_FALSE(ran.load());
  // ResumeThread returns the count from before the call: 1 here, which drops to 0 and lets the
  // thread run.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(ran.load());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(CloseHandle(thread));
}

// Shared by a test and its thread: step is 0 before the body starts, 1 before it blocks and 2 once
// it has been let go.
struct Gate {
  std::atomic<bool> open{false};
  std::atomic<int> step{0};
};

// Spins until the test opens the gate, so the thread stays alive for as long as the test needs it
// running.
unsigned WaitAtGate(void* arg) {
  auto* gate = static_cast<Gate*>(arg);
  gate->step = 1;
  while (!gate->open.load()) Sleep(0);
  gate->step = 2;
  return 0;
}

TEST_F(ThreadsTest, WaitOnARunningThreadTimesOutOnTheManualClock) {
  Gate gate;
  HANDLE thread = krn::CreateNamedThread("Gate", 0, 0, WaitAtGate, &gate, false);
  ASSERT_NE(thread, 0u);
  // The main thread blocks in the wait below, so a second thread has to move the clock.
  std::thread clock([] {
    // The clock may move only once the wait has begun; ticks run earlier would not count towards
    // its 50 ms.
    ASSERT_TRUE(krn::WaitForClockWaiters(1));
    krn::AdvanceTicks(49);
    EXPECT_EQ(krn::ClockWaiterCount(), 1);  // 49 ms is short of the 50 ms time-out
    krn::AdvanceTicks(1);
  });
  EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
  EXPECT_EQ(krn::NowUs(), 50'000);
  clock.join();
  // The gate must open before the infinite wait, or the thread would spin for ever.
  gate.open = true;
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(gate.step.load(), 2);
  EXPECT_TRUE(CloseHandle(thread));
}

TEST_F(ThreadsTest, WaitOfZeroPollsWithoutWaiting) {
  Gate gate;
  HANDLE thread = krn::CreateNamedThread("Gate", 0, 0, WaitAtGate, &gate, false);
  // The closed gate keeps the thread from ending, so the result is the same whether or not it has
  // started yet.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  gate.open = true;
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  // An ended thread stays signalled: the wait before this one did not use the signal up.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  CloseHandle(thread);
}

unsigned SleepTen(void* arg) {
  Sleep(10);
  // Set only after the sleep, so a false flag means the thread has not got past it.
  static_cast<std::atomic<bool>*>(arg)->store(true);
  return 0;
}

TEST_F(ThreadsTest, SleepEndsWhenTheManualClockPassesItsDeadline) {
  std::atomic<bool> woke{false};
  HANDLE thread = krn::CreateNamedThread("Sleeper", 0, 0, SleepTen, &woke, false);
  // The sleep has to be under way before the clock moves, so that its deadline is 0 + 10 ms.
  ASSERT_TRUE(krn::WaitForClockWaiters(1));
  krn::AdvanceTicks(9);
  EXPECT_FALSE(woke.load());
  EXPECT_EQ(krn::ClockWaiterCount(), 1);
  // 9 ticks of 1 ms plus 1000 us reach the deadline of 10 ms exactly.
  krn::AdvanceTimeUs(1000);
  // Past its deadline the sleeper is no longer counted, whether the host has run it yet or not:
  // a test that moves the clock while a thread sleeps must not run on ahead of it.
  EXPECT_EQ(krn::ClockWaiterCount(), 0);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(woke.load());
  CloseHandle(thread);
}

unsigned SuspendSelf(void* arg) {
  auto* gate = static_cast<Gate*>(arg);
  gate->step = 1;
  // The body stops here until another thread resumes it, so step 2 proves that the resume took
  // effect.
  SuspendThread(GetCurrentThread());
  gate->step = 2;
  return 0;
}

TEST_F(ThreadsTest, ThreadSuspendsItselfAndIsResumedByAnother) {
  Gate gate;
  HANDLE thread = krn::CreateNamedThread("Self", 0, 0, SuspendSelf, &gate, false);
  // ResumeThread reports 0 until the thread has suspended itself.
  ASSERT_TRUE(Eventually([&] { return ResumeThread(thread) == 1; }));
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(gate.step.load(), 2);
  CloseHandle(thread);
}

struct Counter {
  std::atomic<bool> stop{false};
  std::atomic<long> count{0};
};

unsigned CountWithSleep(void* arg) {
  auto* counter = static_cast<Counter*>(arg);
  while (!counter->stop.load()) {
    ++counter->count;
    // Sleep(0) is the kernel call at which a suspend from outside takes hold; a loop without one
    // would count on.
    Sleep(0);
  }
  return 0;
}

TEST_F(ThreadsTest, SuspendOfAnotherThreadTakesEffectAtItsNextKernelCall) {
  Counter counter;
  HANDLE thread = krn::CreateNamedThread("Counter", 0, 0, CountWithSleep, &counter, false);
  ASSERT_TRUE(Eventually([&] { return counter.count.load() > 10; }));
  EXPECT_EQ(SuspendThread(thread), 0u);
  long atSuspend = counter.count.load();
  ASSERT_TRUE(krn::WaitForSuspended(thread));  // stopped in its next Sleep
  // The thread may already be past its last Sleep when the suspend arrives, so one more increment
  // is allowed: from 11 to 12, but not to 13.
  EXPECT_LE(counter.count.load(), atSuspend + 1);
  // Suspends nest: this call finds 1 and makes it 2, the first resume returns 2 and leaves 1, and
  // only the second resume lets the thread run.
  EXPECT_EQ(SuspendThread(thread), 1u);
  EXPECT_EQ(ResumeThread(thread), 2u);
  long stillStopped = counter.count.load();
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_TRUE(Eventually([&] { return counter.count.load() > stillStopped + 10; }));
  counter.stop = true;
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  // Resuming a thread that has ended, with its handle still open, reports a count of 0.
  EXPECT_EQ(ResumeThread(thread), 0u);
  CloseHandle(thread);
}

// Its destructor writes through the pointer, which makes the unwinding of the thread's stack
// visible to the test.
struct Flag {
  bool* set;
  ~Flag() { *set = true; }
};

unsigned EndEarly(void* arg) {
  Flag flag{static_cast<bool*>(arg)};
  // Does not return, so the body needs no return statement; flag is destroyed only if the call
  // unwinds the frame.
  _endthreadex(42);
}

TEST_F(ThreadsTest, EndthreadexEndsWithItsResultAndUnwindsTheStack) {
  bool destroyed = false;
  HANDLE thread = krn::CreateNamedThread("Early", 0, 0, EndEarly, &destroyed, false);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_TRUE(destroyed);
  CloseHandle(thread);
}

TEST_F(ThreadsTest, HandleStaysValidAfterTheEndUntilClosed) {
  std::atomic<bool> ran{false};
  HANDLE thread = _beginthreadex(nullptr, 0, SetFlag, &ran, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(GetThreadPriority(thread), 0);
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_FALSE(CloseHandle(thread));
  // Checked straight after the second close, before another kernel call can replace the error.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
  EXPECT_EQ(ResumeThread(thread), 0xFFFFFFFFu);
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ERROR_RETURN);
}

TEST_F(ThreadsTest, NameAndPriorityAreRecorded) {
  std::atomic<bool> ran{false};
  // Created suspended, so that the name and priority are read and changed before the body runs.
  HANDLE thread = krn::CreateNamedThread("Plc Chan", 85, 32768, SetFlag, &ran, true);
  char name[40];
  ASSERT_TRUE(krn::GetThreadName(thread, name, sizeof name));
  EXPECT_STREQ(name, "Plc Chan");
  EXPECT_EQ(GetThreadPriority(thread), 85);
  EXPECT_TRUE(SetThreadPriority(thread, 115));
  EXPECT_EQ(GetThreadPriority(thread), 115);
  ResumeThread(thread);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

// The test sets depth, the number of bytes to write; the thread fills in its own handle and the
// address of a local.
struct StackProbe {
  HANDLE self = 0;
  uintptr_t local = 0;
  size_t depth = 0;
};

unsigned ProbeStack(void* arg) {
  auto* probe = static_cast<StackProbe*>(arg);
  volatile char buffer[64 * 1024];
  // Being volatile, the buffer keeps these writes although nothing reads them. Index 0 is its
  // lowest address, so any depth above 0 touches the deepest end of the buffer.
  for (size_t i = 0; i < probe->depth && i < sizeof buffer; ++i) buffer[i] = 1;
  probe->self = GetCurrentThread();
  probe->local = reinterpret_cast<uintptr_t>(&buffer[0]);
  return 0;
}

// What CNC::GetThreadStackUse measures: the bytes above the first non-"STAK" word from the base.
uint32_t StackUsed(uintptr_t base, uint32_t size) {
  // Walks up from the lowest address in 4-byte words, testing the bound before each read. With a
  // size of 65536 and 1000 untouched words, p stops at base + 4000 and 61536 bytes count as used.
  uintptr_t p = base;
  while (p + 4 <= base + size && std::memcmp(reinterpret_cast<void*>(p), krn::STACK_FILL, 4) == 0) p += 4;
  return static_cast<uint32_t>(base + size - p);
}

TEST_F(ThreadsTest, StackIsAtLeastTheFloorFilledWithTheMarker) {
  StackProbe probe;
  probe.depth = 60 * 1024;
  // The request of 32768 bytes is smaller than the 64 KB buffer in the body, which therefore
  // relies on the floor being applied.
  HANDLE thread = krn::CreateNamedThread("Probe", 0, 32768, ProbeStack, &probe, false);
  WaitForSingleObject(thread, INFINITE);
  uintptr_t base = 0;
  uint32_t size = 0;
  // The stack is examined after the thread has ended, when its contents no longer change, and
  // before its handle is closed.
  ASSERT_TRUE(krn::GetThreadStack(thread, &base, &size));
  EXPECT_GE(size, krn::MIN_THREAD_STACK);
  EXPECT_EQ(probe.self, thread);
  EXPECT_GE(probe.local, base);
  EXPECT_LT(probe.local, base + size);
  uint32_t used = StackUsed(base, size);
  EXPECT_GE(used, 60u * 1024);
  // Less than the full size means that marker words are left at the base.
  EXPECT_LT(used, size);
  EXPECT_EQ(std::memcmp(reinterpret_cast<void*>(base), "STAKSTAK", 8), 0);
  CloseHandle(thread);
}

TEST_F(ThreadsTest, LargerStackRequestIsHonoured) {
  StackProbe probe;
  HANDLE thread = krn::CreateNamedThread("Big", 0, 8u << 20, ProbeStack, &probe, false);
  WaitForSingleObject(thread, INFINITE);
  uintptr_t base = 0;
  uint32_t size = 0;
  ASSERT_TRUE(krn::GetThreadStack(thread, &base, &size));
  // 8u << 20 is 8388608 bytes. The probe's depth stays 0, so the body writes nothing into its
  // buffer.
  EXPECT_GE(size, 8u << 20);
  CloseHandle(thread);
}

TEST_F(ThreadsTest, HostThreadGetsAHandleButNoStackRecord) {
  HANDLE self = GetCurrentThread();
  EXPECT_NE(self, 0u);
  EXPECT_EQ(GetCurrentThread(), self);
  uintptr_t base = 0;
  uint32_t size = 0;
  EXPECT_FALSE(krn::GetThreadStack(self, &base, &size));
  EXPECT_FALSE(krn::GetThreadStack(0, &base, &size));
  DWORD otherId = 0;
  std::thread([&] { otherId = GetCurrentThreadId(); }).join();
  EXPECT_NE(otherId, GetCurrentThreadId());
}

TEST_F(ThreadsTest, ManyThreadsStartAndEnd) {
  std::atomic<bool> flags[32];
  HANDLE threads[32];
  for (int i = 0; i < 32; ++i) {
    // Cleared before the thread is created; the other way round could wipe out the true it has
    // just stored.
    flags[i] = false;
    threads[i] = _beginthreadex(nullptr, 32768, SetFlag, &flags[i], 0, nullptr);
    ASSERT_NE(threads[i], 0u);
  }
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(WaitForSingleObject(threads[i], INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(threads[i]));
    EXPECT_TRUE(flags[i].load());
  }
}

TEST_F(ThreadsTest, ClosingTheHandleOfARunningThreadLetsItFinish) {
  Gate gate;
  HANDLE thread = krn::CreateNamedThread("Detached", 0, 0, WaitAtGate, &gate, false);
  EXPECT_TRUE(CloseHandle(thread));
  gate.open = true;
  // With the handle closed there is nothing to wait on, so the test watches for step 2, the body's
  // last access to the gate.
  EXPECT_TRUE(Eventually([&] { return gate.step.load() == 2; }));
}

}  // namespace
