// A commissioning screen's test on the started GUI over the bench machine: the axes in channel
// mode, and out of the emergency for the tests that move them (kReady). SetUpBench is the test's
// own set-up, once both stand.
#pragma once

#include "tests/commissioning/CommissioningBench.h"
#include "tests/ui/ScreenFixture.h"

enum class BenchAxes { kChannelMode, kReady };

template <BenchAxes kAxes>
class BenchScreenFixture : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
    ASSERT_TRUE(kAxes == BenchAxes::kReady ? CommissioningBench::Ready() : CommissioningBench::ChannelMode());
    SetUpBench();
  }
  virtual void SetUpBench() {}
};
