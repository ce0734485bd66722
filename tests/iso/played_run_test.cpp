// The rig's bound on a played run, in the run's own terms: the ticks its worker waited for. A run
// that waits in vain fails its test at the bound and is released, then stopped; a worker that
// the host leaves behind the clock is not taken for one that waits.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "tests/core/CncFixture.h"
#include "tests/rig/Play.h"

namespace {

using ::testing::HasSubstr;

class PlayedRunBound : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    ASSERT_EQ(g_CNC.Axes().Init_Module(1, 1.0), 1);
  }
  // The run played to its end; the failures it reported.
  static std::vector<std::string> Failures(const std::function<void()>& fn, const PlayOptions& o) {
    ::testing::TestPartResultArray results;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      Play(fn, o);
    }
    std::vector<std::string> out;
    for (int i = 0; i < results.size(); ++i) out.push_back(results.GetTestPartResult(i).message());
    return out;
  }
};

// Released by `then` 100 ticks after the bound, the run ends there; with nothing to release it,
// it ends on the program's stop.
TEST_F(PlayedRunBound, ARunWaitingInVainFailsAtItsBoundAndIsReleasedThenStopped) {
  std::atomic<bool> released{false};
  int played = 0;
  PlayOptions o;
  o.waitedTicks = 300;
  o.until = [](const PlayTick&) { return false; };
  o.then = [&] { released = true; };
  o.moved = [&](const PlayTick&) { ++played; };
  std::vector<std::string> failed =
      Failures([&] { krn::WaitUntil([&] { return released.load(); }); }, o);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_THAT(failed[0], HasSubstr("after 300 ticks it waited for (its bound 300;"));
  EXPECT_THAT(failed[0], HasSubstr("ended as a run-away"));
  EXPECT_GE(played, 400);
  EXPECT_FALSE(krn::IsStopRequested());

  played = 0;
  o.until = nullptr;
  o.then = nullptr;
  failed = Failures([] { krn::WaitUntil([] { return false; }); }, o);
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_THAT(failed[1], HasSubstr("the program's stop is asked"));
  EXPECT_TRUE(krn::IsStopRequested());
  EXPECT_GE(played, static_cast<int>(300 + WaitedTicks::kReleaseTicks));
}

// A worker that is not back in its tick wait (the host runs it late, or it works) does not use
// up its bound, however many ticks the test thread plays meanwhile.
TEST_F(PlayedRunBound, TicksTheWorkerDidNotWaitForAreNotCounted) {
  std::atomic<bool> go{false};
  PlayOptions o;
  o.waitedTicks = 300;
  o.moved = [&](const PlayTick& now) {
    if (now.t == 5000) go = true;
  };
  const std::vector<std::string> failed = Failures(
      [&] {
        while (!go) std::this_thread::yield();
      },
      o);
  EXPECT_TRUE(failed.empty()) << failed.front();
}

}  // namespace
