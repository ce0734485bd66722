// Channel state of the cycle tests that comes from the general parameters: a channel takes its
// copies of the spindle options (GEN 60), GEN 110 and the highest tool number (GEN 111) when it
// is opened, so a test that changes one of them opens the channel again, as the start-up does.
#pragma once

#include <vector>

#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "tests/iso/IsoChannelProbe.h"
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
  // The profile program's moves as the first pass of a profile cycle collects them: for each
  // rectangle {x1, y1, x2, y2} a rapid to its first corner, then its four sides.
  static void CollectRectangles(IsoChannel& c, const std::vector<std::vector<double>>& rects) {
    ProfileElementList& list = c.GetProfileElements();
    list.Clear();
    for (const auto& r : rects) {
      const double pts[5][2] = {{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}, {r[0], r[1]}};
      for (int k = 0; k < 5; ++k) {
        ContourElement e;
        e.kind = k == 0 ? 0 : 1;
        e.end[0] = pts[k][0];
        e.end[1] = pts[k][1];
        list.Add(e);
      }
    }
    IsoChannelProbe::RadiusComp(c).m_ProfileCollection = 1;
  }
  // The graphic channel opened again on ISO 1's general parameters, its state reset.
  static IsoChannel& ReopenGraphic() {
    IsoChannel& g = IsoTools::Open(CH_GRAPHIC, 1);
    g.ResetState(-1, 0, 1, 0);
    return g;
  }
};
