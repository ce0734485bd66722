// A fresh CNC object on a fresh machine root, with the kernel's manual clock.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/CNC.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/rig/Machine.h"

class CncFixture : public ::testing::Test {
 protected:
  void SetUp() override { machine_.Start(); }
  void TearDown() override { machine_.Stop(); }

  // Host path of a machine path, for checks on the bytes stored.
  std::string Host(const char* path) { return ManualClockMachine::Host(path); }

  ManualClockMachine machine_;
  std::string& root_ = machine_.root;
};
