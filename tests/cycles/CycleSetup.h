// Channel state of the cycle tests that comes from the general parameters: a channel takes its
// copies of the spindle options (GEN 60), GEN 110 and the highest tool number (GEN 111) when it
// is opened, so a test that changes one of them opens the channel again, as the start-up does.
#pragma once

#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "tests/rig/Machine.h"
#include "tests/rig/Runs.h"

struct CycleSetup {
  // ISO 1 opened again on the general parameters as they stand, then set up as the positioning
  // fixture sets it up: rapid feed 6000, program mode G24, programmed feed 500, motion mode 0.
  static IsoChannel& ReopenIso1() {
    IsoChannel& c = IsoTools::Open(1);
    c.ResetState(-1, 0, 1, 0);
    RunTools::SetUpLine(c, "G10 F6000");
    RunTools::SetUpLine(c, "G24");
    c.SetProgrammedFeed(500.0);
    c.SetMotionMode(0);
    return c;
  }
  // The graphic channel opened again on ISO 1's general parameters, its state reset.
  static IsoChannel& ReopenGraphic() {
    IsoChannel& g = IsoTools::Open(CH_GRAPHIC, 1);
    g.ResetState(-1, 0, 1, 0);
    return g;
  }
};
