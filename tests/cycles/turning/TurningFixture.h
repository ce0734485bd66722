// A lathe for the turning cycles: ISO 1 on the recording axes object of the positioning tests
// and the graphic channel, both on the plane Z, X without a tool axis, with the machining
// cycles installed. Cycle blocks run through the block executor on a worker while the test
// thread drives the manual clock.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/MachiningCycles.h"
#include "cycles/turning/TurningFrame.h"
#include "tests/cycles/CycleCases.h"
#include "tests/cycles/CycleSetup.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/PositioningFixture.h"
#include "tests/rig/Recorders.h"

class TurningFixture : public PositioningFixture {
 protected:
  void SetUp() override {
    PositioningFixture::SetUp();
    asInRun = true;
    InstallMachiningCycles(g_CNC);
    ASSERT_EQ(Exec("G16"), 0);
    iso1 = ch;
    OpenGraphic();
    moves.clear();
  }
  // The graphic channel opened on the general parameters as they stand, on the plane Z, X.
  void OpenGraphic() {
    graphic = &CycleSetup::ReopenGraphic();
    ASSERT_EQ(On(*graphic, "G16"), 0);
    graphic->PathRecords().Clear();
  }
  // ISO 1 opened again on the general parameters as they stand (it copies some of them at its
  // opening), on the plane Z, X as SetUp leaves it.
  void ReopenIso1() {
    CycleSetup::ReopenIso1();
    ASSERT_EQ(Exec("G16"), 0);
  }

  // One block on the given channel.
  int On(IsoChannel& c, const std::string& line) {
    IsoChannel* keep = ch;
    ch = &c;
    int r = Exec(line);
    ch = keep;
    return r;
  }

  // The ISO 1 move requests as "Z-20@100" (machine axis letter, target, feed; rapid feed
  // written as "R").
  std::vector<std::string> Moves() const {
    std::vector<std::string> out;
    for (const AxesMoveRequest& r : moves) {
      std::ostringstream s;
      s << Ends(r);
      if (r.feed == iso1->GetRapidFeed() || r.interp == 0) s << "@R";
      else s << "@" << r.feed;
      out.push_back(s.str());
    }
    return out;
  }

  // The graphic channel's path records: "Z-20" for a record whose Z end differs from the one
  // before, "X.." likewise, "Z.. X.." for both, "=" for a record that moves nowhere; outline
  // records are prefixed "o" and the record drawn to without a line "m".
  std::vector<std::string> Path() const {
    std::vector<std::string> out;
    double z = 0.0, x = 0.0;
    for (const PathRecord& p : PathRecorder::Queued(*graphic)) {
      std::ostringstream s;
      if (p.flags & kPathOutline) s << "o";
      if (p.flags2 & 1) s << "m";
      bool dz = p.end[Zc] != z, dx = p.end[Xc] != x;
      if (dz) s << "Z" << p.end[Zc];
      if (dz && dx) s << " ";
      if (dx) s << "X" << p.end[Xc];
      if (!dz && !dx) s << "=";
      z = p.end[Zc];
      x = p.end[Xc];
      out.push_back(s.str());
    }
    return out;
  }

  // One block on ISO 1 while the spindle (C) turns by turn() units each tick, on its own drive
  // (0: it follows its set-point like the other axes); each() runs on the test thread at every
  // tick after that.
  int WithSpindle(const std::string& line, const std::function<double()>& turn,
                  const std::function<void()>& each = {}) {
    eachTick = [&] {
      if (const double u = turn(); u != 0.0) {
        counts[C] = spindleCounts += u * 1000.0;
        input.positionCounts[C] = counts[C];
      }
      if (each) each();
    };
    const int r = On(*iso1, line);
    eachTick = nullptr;
    return r;
  }
  double spindleCounts = 0.0;

  // The channel's refused cycle-start M function: the machine's SYS-M01 answers -1.
  void RefuseMFunctions(IsoChannel& c) {
    Load(c, 1, {"[P100]=-1"});
    ASSERT_EQ(c.CompileProgram(1, 2, 1), 0);
  }

  // The cycle case driver's side of the lathe: ISO 1 ("iso1", the default) and the graphic
  // channel ("graphic") run blocks through On; the moves are ISO 1's, as Moves() writes them.
  cycle_cases::Runner CaseRunner() {
    return cycle_cases::Iso1AndGraphic(
        iso1, graphic, [this] { moves.clear(); },
        [this](IsoChannel& c, const std::string& line) { return On(c, line); },
        [this] { return Moves(); });
  }

  static constexpr int Zc = 2, Xc = 0;
  IsoChannel* iso1 = nullptr;
  IsoChannel* graphic = nullptr;
};
