// A lathe with a driven tool for the face and side cycles: ISO 1 on the recording axes object in
// channel mode and the graphic channel. The face plane is X, Z (cross axis X, drill axis Z), the
// side plane Z, X; both have the main spindle C as the plane's extra axis and no tool axis of
// their own. The driven-tool spindle is B. Blocks run through the block executor on a worker
// while the test thread drives the manual clock.
#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "app/MachiningCycles.h"
#include "tests/cycles/CycleCases.h"
#include "tests/cycles/CycleSetup.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/PositioningFixture.h"
#include "tests/rig/Recorders.h"

class FrontLateralFixture : public PositioningFixture {
 protected:
  void SetUp() override {
    PositioningFixture::SetUp();
    InstallMachiningCycles(g_CNC);
    SetGen(gen::RETURN_APPROACH, 2.0);
    // Quick axes, so that the holes take few ticks.
    for (int a = 0; a < 8; ++a) {
      SetAxis(a, axp::ISO_MAX_SPEED, 60000.0);
      g_CNC.ApplyAxisParams(a);
    }
    iso1 = ch;
    SetUpIso1();
    graphic = &Open(CH_GRAPHIC, 1);
    graphic->ResetState(-1, 0, 1, 0);
    SetUpLine(*graphic, "G10 F60000");
    graphic->SetProgrammedFeed(500.0);
    Face(*graphic);
    graphic->SetToolAndCorrectors(1);
    graphic->PathRecords().Clear();
    moves.clear();
  }
  // ISO 1's own set-up: quick rapids, the face plane, the driven tool's spindle, tool 1.
  void SetUpIso1() {
    SetUpLine(*iso1, "G10 F60000");
    Face(*iso1);
    SetSelector(*iso1, 24, B);  // the driven tool's spindle
    iso1->SetToolAndCorrectors(1);
  }
  // ISO 1 opened again on the general parameters as they stand (it copies some of them, and
  // its axes, at its opening), set up as SetUp sets it up.
  void ReopenIso1() {
    CycleSetup::ReopenIso1();
    SetUpIso1();
  }

  // The plane of the face cycles: X, Z with C; of the side cycles: Z, X with C. The tool axis is
  // the plane's second axis (G16 of three letters), the extra axis the main spindle.
  static void Face(IsoChannel& c) { Plane(c, X, Z); }
  static void Side(IsoChannel& c) { Plane(c, Z, X); }
  static void Plane(IsoChannel& c, int a1, int a2) {
    const std::string l1(1, static_cast<char>(c.GetAxisLetter(a1)));
    const std::string l2(1, static_cast<char>(c.GetAxisLetter(a2)));
    SetUpLine(c, "G16 " + l1 + "1 " + l2 + "1 " + l2 + "1");
    SetSelector(c, 25, C);
  }

  // One block on the given channel (the graphic one runs on the test thread).
  int On(IsoChannel& c, const std::string& line) {
    if (&c == graphic) {
      ReadyLine(c, line);
      return c.ExecuteBlock(0);
    }
    return Exec(line);
  }

  // The machine functions of the channel answer `answer` in #100; #105 keeps the last code.
  static void LoadMFunctions(IsoChannel& c, int answer) {
    Load(c, 1, {"[P100]=" + std::to_string(answer)});
    ASSERT_EQ(c.CompileProgram(1, 2, 1), 0);
  }

  // The ISO 1 move requests as "Z-10 X40@100" (letters of the machine axes, targets rounded to
  // 0.001, "@R" for the rapid feed).
  std::vector<std::string> Moves() const {
    std::vector<std::string> out;
    for (const AxesMoveRequest& r : moves) {
      std::ostringstream s;
      for (int i = 0; i < r.n; ++i) {
        if (i) s << " ";
        s << "XYZCABUW"[r.axes[i]] << Round(r.targets[i]);
      }
      if (r.feed == iso1->GetRapidFeed()) s << "@R";
      else s << "@" << Round(r.feed);
      out.push_back(s.str());
    }
    return out;
  }
  static double Round(double v) {
    double r = std::round(v * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r;
  }

  const std::list<PathRecord>& Path() const { return PathRecorder::Queued(*graphic); }

  // The cycle case driver's side of the lathe: ISO 1 ("iso1", the default) and the graphic
  // channel ("graphic") run blocks through On; the moves are ISO 1's, as Moves() writes them.
  cycle_cases::Runner CaseRunner() {
    return cycle_cases::Iso1AndGraphic(
        iso1, graphic, [this] { moves.clear(); },
        [this](IsoChannel& c, const std::string& line) { return On(c, line); },
        [this] { return Moves(); });
  }

  static constexpr int B = 5;
  IsoChannel* iso1 = nullptr;
  IsoChannel* graphic = nullptr;
};
