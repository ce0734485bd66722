// A fresh CNC object on a fresh machine root, with the kernel's manual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "core/CNC.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"

class CncFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    krn::Start({.manualClock = true});
    char tmpl[] = "/tmp/cnc-test-XXXXXX";
    root_ = mkdtemp(tmpl);
    krn::SetRoot(root_);
    // The modules reach the CNC object through g_CNC: rebuild it in place for each test.
    g_CNC.~CNC();
    new (&g_CNC) CNC();
  }

  void TearDown() override {
    g_CNC.Stop();
    krn::Shutdown();
    std::filesystem::remove_all(root_);
  }

  // Host path of a machine path, for checks on the bytes stored.
  std::string Host(const char* path) {
    std::string host;
    krn::HostPath(path, &host);
    return host;
  }

  std::string root_;
};
