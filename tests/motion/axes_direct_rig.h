// A direct axis controller on its own, on a fresh CNC object with the manual clock: analogue
// axes whose drives reach the commanded position one cycle later (1 count = 0.001 mm), unless a
// test drives an axis's feedback itself.
#pragma once

#include <cstdint>

#include "motion/DirectAxisController.h"
#include "tests/core/CncFixture.h"
#include "tests/rig/PlayedCycle.h"

namespace axes_test {

class DirectRig : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    ctl.Init(4.0);
    // Axes placed by hand stand far from their feedback: no following-error fault unless a test
    // asks for one.
    for (int32_t a = 0; a < 8; ++a) ctl.SetParam(a, 3, 1000.0);
    for (int32_t k = 0; k < 6; ++k) in.selectorOverride[k] = 100.0;
    in.feedScale = 100.0;
  }

  // One cycle, under the scheduler lock as on the machine; then the following drives take up their command (counts of 0.001 mm: the
  // controller divides the converted counts by 4 for an encoder without a station word).
  void Cycle(int32_t n = 1) {
    for (int32_t i = 0; i < n; ++i) {
      krn::SchedulerGuard rt;  // as the machine's cycle runs
      in.plc = PlcOutputsNow();
      ctl.Cycle(&in, &output);
      for (int32_t a = 0; a < 8; ++a)
        if (!(manual & (1u << a))) in.feedback[a] = ctl.GetCommandPosition(a) * 1000.0;
    }
  }

  // Feedback of an axis that the test moves itself, in axis units.
  void Drive(int32_t axis, double position) {
    manual |= 1u << axis;
    in.feedback[axis] = position * 1000.0;
  }

  DirectAxisController ctl;
  AxesCycleInput in;
  AxesOutputRecord output;
  int32_t (&out)[8] = output.setPoints;
  uint32_t manual = 0;
};

}  // namespace axes_test
