// A screen fixture ready for the CAD's ISO output: ISO 1 opened (its plane letters), the
// generator's folders made, the first two axes counting forward, and no program lines shown
// before or after the test.
#pragma once

#include "core/params/AxisParams.h"
#include "platform/kernel/files.h"
#include "ui/frame/MainFrame.h"

template <class Fixture>
class WithCadIsoOutput : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    Fixture::Open(1);
    for (const char* folder : {"C:\\ISO\\TORCALL", "C:\\ISO\\TORCAM"}) _mkdir(folder);
    for (int a = 0; a < 2; ++a) Fixture::SetAxis(a, axp::DIRECTION, 1);
    g_MainFrame.ClearProgramLines();
  }
  void TearDown() override {
    g_MainFrame.ClearProgramLines();
    Fixture::TearDown();
  }
};
