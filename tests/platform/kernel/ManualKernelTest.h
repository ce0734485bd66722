// The kernel layer started on its manual clock for each test and shut down after it.
#pragma once

#include <gtest/gtest.h>

#include "platform/kernel/kernel.h"

namespace krn_test {

class ManualKernelTest : public ::testing::Test {
 protected:
  void SetUp() override { krn::Start({.manualClock = true}); }
  void TearDown() override { krn::Shutdown(); }
};

}  // namespace krn_test
