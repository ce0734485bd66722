// The simulated devices' register lock: taken again by its holder, kept from other threads until
// the outermost release, and given up by a condition wait of its holder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/hw/DeviceLock.h"

namespace {

// Waits (bounded in turns of the host scheduler) until `done` holds.
template <class Done>
bool Within(Done done) {
  for (int turn = 0; turn < 200000; ++turn) {
    if (done()) return true;
    std::this_thread::yield();
  }
  return done();
}

// A thread that takes the lock once and marks it; it waits on the lock as long as it is held.
struct Taker {
  explicit Taker(hw::DeviceLock& lock)
      : thread([this, &lock] {
          started = true;
          std::lock_guard<hw::DeviceLock> hold(lock);
          entered = true;
        }) {}
  ~Taker() {
    if (thread.joinable()) thread.join();
  }
  std::atomic<bool> started{false};
  std::atomic<bool> entered{false};
  std::thread thread;
};

TEST(DeviceLockTest, HolderTakesItAgainAndOthersWaitForTheOutermostRelease) {
  hw::DeviceLock lock;
  lock.lock();
  lock.lock();  // a frame that comes back to the same device
  Taker other(lock);
  ASSERT_TRUE(Within([&] { return other.started.load(); }));
  // Long enough for the other thread to be past its yields and asleep on the lock.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(other.entered.load());
  lock.unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(other.entered.load()) << "entered before the outermost release";
  lock.unlock();
  other.thread.join();
  EXPECT_TRUE(other.entered.load());
}

// The board's cycle waits for the host's release holding the lock at depth one: the wait gives
// the lock up, so that the host can write the register that ends it.
TEST(DeviceLockTest, AConditionWaitGivesTheLockUpUntilItIsWoken) {
  hw::DeviceLock lock;
  std::condition_variable_any released;
  bool holds = true;
  std::unique_lock<hw::DeviceLock> hold(lock);  // before the host asks for it
  std::thread host([&] {
    std::lock_guard<hw::DeviceLock> access(lock);
    holds = false;
    released.notify_all();
  });
  const bool ended = released.wait_for(hold, std::chrono::seconds(10), [&] { return !holds; });
  hold.unlock();
  host.join();
  EXPECT_TRUE(ended);
}

// Many short holds from several threads: every increment lands, whether a waiter yielded or
// slept.
TEST(DeviceLockTest, GuardsACounterAcrossThreads) {
  hw::DeviceLock lock;
  long counter = 0;
  constexpr int kThreads = 4, kRounds = 20000;
  std::thread threads[kThreads];
  for (std::thread& t : threads)
    t = std::thread([&] {
      for (int i = 0; i < kRounds; ++i) {
        std::lock_guard<hw::DeviceLock> hold(lock);
        std::lock_guard<hw::DeviceLock> again(lock);
        ++counter;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, long{kThreads} * kRounds);
}

}  // namespace
