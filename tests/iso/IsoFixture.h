// A fresh CNC object with the axis letters X Y Z C A B U W and ISO channel 1 set up on 8 axes,
// plane X/Y and tool axis Z; channels are initialised and their threads stopped again, so that
// the tests drive them from the test thread.
#pragma once

#include <string>

#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "tests/core/CncProbe.h"
#include "tests/rig/Machine.h"

class IsoFixture : public ::testing::Test, public IsoTools {
 protected:
  void SetUp() override {
    machine_.Start();
    SetUpChannels();
  }
  void TearDown() override { machine_.Stop(); }

  ManualClockMachine machine_;
  std::string& root_ = machine_.root;
};

// A fixture of the channel tests with ISO 1 opened after its set-up, as `ch`.
template <class Fixture>
class WithIso1 : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    ch = &Fixture::Open(1);
  }
  IsoChannel* ch = nullptr;
};
using Iso1Fixture = WithIso1<IsoFixture>;
