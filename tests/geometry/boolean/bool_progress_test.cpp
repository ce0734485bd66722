// Progress of the scan driver: pulses only for the graphic channel's pocket cycle, at most one
// per 20 ms of the machine's time base, counting steps 1..100.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "EngineTestHelpers.h"
#include "geometry/boolean/BoolProgress.h"
#include "platform/kernel/kernel.h"

namespace {

struct Pulse {
  uint32_t step;
  int64_t timeUs;
};

std::vector<Pulse> g_pulses;
int32_t g_channel = 3;

// Each look at the channel record takes 7 ms of machine time.
int32_t PocketChannel() {
  krn::AdvanceTimeUs(7000);
  return g_channel;
}

void PostProgress(uint32_t step) { g_pulses.push_back({step, krn::NowUs()}); }

void RunLargeUnion() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> x(0, 80), y(0, 60);
  TestRing a, b;
  for (int i = 0; i < 40; i++) a.push_back({std::round(x(rng)), std::round(y(rng))});
  for (int i = 0; i < 40; i++) b.push_back({std::round(x(rng)), std::round(y(rng))});
  RunOperation({a}, {b}, OP_OR);
}

class ScanProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    krn::Start({.manualClock = true});
    BoolProgressHooks hooks;
    hooks.pocketChannel = PocketChannel;
    hooks.postProgress = PostProgress;
    SetBoolProgressHooks(hooks);
    g_pulses.clear();
  }
  void TearDown() override {
    SetBoolProgressHooks(BoolProgressHooks{});
    krn::Shutdown();
  }
};

}  // namespace

TEST_F(ScanProgress, PulsesAtMostEvery20MsWithStepsFrom1To100) {
  g_channel = 3;
  RunLargeUnion();
  ASSERT_GT(g_pulses.size(), 10u);
  bool wrapped = false;
  for (size_t i = 0; i < g_pulses.size(); i++) {
    EXPECT_GE(g_pulses[i].step, 1u);
    EXPECT_LE(g_pulses[i].step, 100u);
    if (i > 0) {
      EXPECT_GT(g_pulses[i].timeUs - g_pulses[i - 1].timeUs, 20000);
      wrapped |= g_pulses[i].step < g_pulses[i - 1].step;
    }
  }
  EXPECT_TRUE(wrapped);
}

TEST_F(ScanProgress, NoPulsesForAnotherChannel) {
  g_channel = 1;
  RunLargeUnion();
  EXPECT_TRUE(g_pulses.empty());
}
