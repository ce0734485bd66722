// The program's stop: it ends every stop-aware wait (ticks, events, threads, sleeps, a condition
// with its waker) and no other, at once for a wait begun after it; the last check of the stop
// names the threads still running.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "platform/kernel/kernel.h"
#include "tests/platform/kernel/Eventually.h"
#include <gtest/gtest.h>

namespace {

using krn_test::Eventually;

class StopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    krn::Start({.manualClock = true});
    krn::ResetStopRequest();
  }
  void TearDown() override {
    krn::ResetStopRequest();
    krn::Shutdown();
  }
};

// On the manual clock, which stands: only the stop (or the event) can end these waits.
constexpr DWORD kNever = 1'000'000'000;

struct Job {
  std::function<DWORD()> wait;
  std::atomic<DWORD> result{0xDEAD};
};

unsigned RunJob(void* arg) {
  auto* job = static_cast<Job*>(arg);
  job->result = job->wait();
  return 0;
}

HANDLE Start(Job* job, const char* name = "Waiter") {
  return krn::CreateNamedThread(name, 0, 0, RunJob, job, false);
}

bool Ended(HANDLE thread) { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }

// A wait on a condition variable of its own, woken by the stop through its waker.
struct Mailbox {
  std::mutex lock;
  std::condition_variable signal;
  bool mail = false;
  static void Wake(void* self) {
    auto* box = static_cast<Mailbox*>(self);
    std::lock_guard<std::mutex> hold(box->lock);
    box->signal.notify_all();
  }
  DWORD Wait() {
    std::unique_lock<std::mutex> hold(lock);
    while (!mail) {
      if (krn::IsStopRequested()) return krn::WAIT_STOPPED;
      signal.wait(hold);
    }
    return WAIT_OBJECT_0;
  }
};

TEST_F(StopTest, TheStopEndsEveryStopAwareWaitAndNoOther) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  Job blocker;  // a thread that runs until the event: the thread wait's target
  blocker.wait = [&] { return WaitForSingleObject(event, INFINITE); };
  HANDLE blocking = Start(&blocker, "Blocker");
  Mailbox box;
  const int waker = krn::AddStopWaker(&Mailbox::Wake, &box);
  Job jobs[5];
  jobs[0].wait = [] { return krn::WaitForTicksOrStop(1'000'000); };
  jobs[1].wait = [&] { return krn::WaitForObjectOrStop(event, kNever); };
  jobs[2].wait = [&] { return krn::WaitForObjectOrStop(blocking, kNever); };
  jobs[3].wait = [] { return krn::SleepOrStop(kNever) ? WAIT_OBJECT_0 : krn::WAIT_STOPPED; };
  jobs[4].wait = [&] { return box.Wait(); };
  Job plain;  // not stop-aware
  plain.wait = [&] { return WaitForSingleObject(event, kNever); };
  HANDLE threads[5];
  for (int i = 0; i < 5; ++i) threads[i] = Start(&jobs[i]);
  HANDLE plainThread = Start(&plain);
  // In their waits: the tick wait, and the four with a (never reached) deadline.
  ASSERT_TRUE(Eventually([] { return krn::TickWaiterCount() == 1; }));
  ASSERT_TRUE(krn::WaitForClockWaiters(4));
  krn::RequestStop();
  EXPECT_TRUE(krn::IsStopRequested());
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(Eventually([&] { return Ended(threads[i]); })) << i;
    EXPECT_EQ(jobs[i].result.load(), krn::WAIT_STOPPED) << i;
  }
  for (int i = 0; i < 4; ++i) {
    // Begun after the request, a stop-aware wait ends at once.
    EXPECT_EQ(jobs[i].wait(), krn::WAIT_STOPPED) << i;
  }
  EXPECT_FALSE(Ended(plainThread));
  EXPECT_FALSE(Ended(blocking));
  // A new controller starts without the request: the waits wait for their own condition again.
  krn::ResetStopRequest();
  EXPECT_EQ(krn::WaitForObjectOrStop(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(event);
  EXPECT_EQ(krn::WaitForObjectOrStop(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(krn::WaitForTicksOrStop(1, event), WAIT_OBJECT_0);
  for (HANDLE t : {plainThread, blocking}) {
    EXPECT_TRUE(Eventually([&] { return Ended(t); }));
    CloseHandle(t);
  }
  EXPECT_EQ(plain.result.load(), WAIT_OBJECT_0);
  krn::RemoveStopWaker(waker);
  for (HANDLE t : threads) CloseHandle(t);
  CloseHandle(event);
}

void CountWake(void* count) { ++*static_cast<std::atomic<int>*>(count); }

TEST_F(StopTest, ARemovedWakerIsNotCalled) {
  std::atomic<int> kept{0}, removed{0};
  const int a = krn::AddStopWaker(&CountWake, &kept);
  const int b = krn::AddStopWaker(&CountWake, &removed);
  EXPECT_NE(a, b);
  krn::RemoveStopWaker(b);
  krn::RequestStop();
  EXPECT_EQ(kept.load(), 1);
  EXPECT_EQ(removed.load(), 0);
  krn::RemoveStopWaker(a);
}

// The poll of a thread that waits for the machine: its condition, or false on the stop.
TEST_F(StopTest, WaitUntilEndsOnItsConditionOrOnTheStop) {
  std::atomic<bool> done{false};
  Job poller;
  poller.wait = [&] { return krn::WaitUntil([&] { return done.load(); }) ? 1u : 0u; };
  HANDLE thread = Start(&poller);
  done = true;
  ASSERT_TRUE(Eventually([&] { return Ended(thread); }));
  EXPECT_EQ(poller.result.load(), 1u);
  CloseHandle(thread);
  done = false;
  thread = Start(&poller);
  ASSERT_TRUE(Eventually([] { return krn::TickWaiterCount() == 1; }));
  krn::RequestStop();
  ASSERT_TRUE(Eventually([&] { return Ended(thread); }));
  EXPECT_EQ(poller.result.load(), 0u);
  CloseHandle(thread);
}

TEST_F(StopTest, TheLastCheckNamesTheThreadsStillRunning) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  Job held;
  held.wait = [&] { return WaitForSingleObject(event, INFINITE); };
  HANDLE thread = Start(&held, "Held Job");
  std::string running;
  EXPECT_FALSE(krn::WaitForOtherThreads(10, &running));
  EXPECT_EQ(running, "Held Job");
  SetEvent(event);
  EXPECT_TRUE(krn::WaitForOtherThreads(5000, &running));
  EXPECT_EQ(running, "");
  CloseHandle(thread);
  CloseHandle(event);
}

}  // namespace
