// Machining cycles run through the real dispatcher: on ISO 1 on the manual clock, with the axes
// played and their move requests recorded, the machine functions' outputs and the PLC flags
// sampled every tick; and on the graphic channel, whose queued path records are the moves.
#pragma once

#include <atomic>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "core/params/GeneralParams.h"
#include "app/MachiningCycles.h"
#include "tests/cycles/CycleCases.h"
#include "tests/cycles/CycleSetup.h"
#include "tests/iso/PositioningFixture.h"
#include "tests/rig/Recorders.h"

class CycleHarness : public PositioningFixture {
 protected:
  void SetUp() override {
    PositioningFixture::SetUp();
    InstallMachiningCycles(g_CNC);
    SetGen(gen::RETURN_APPROACH, 2.0);  // approach distance
    OpenGraphic();
    // The machine's state with each move request, taken on the channel's thread.
    recorder_.also.push_back([this](const AxesMoveRequest&) {
      moveStates.push_back(MoveState::Of(*ch));
    });
    asInRun = true;
  }

  // The graphic channel opened on the general parameters as they stand: rapid feed 6000,
  // programmed feed 500.
  void OpenGraphic() {
    gr = &CycleSetup::ReopenGraphic();
    SetUpLine(*gr, "G10 F6000");
    gr->SetProgrammedFeed(500.0);
  }
  // Both channels opened again on the general parameters as they stand (a channel copies some
  // of them at its opening), set up as SetUp sets them up.
  void Reopen() {
    CycleSetup::ReopenIso1();
    OpenGraphic();
  }

  using MoveState = ::MoveState;
  using Event = OutputRecorder::Event;

  // Tool 1 on ISO 1 and on the graphic channel, its correctors D1, D2, ... of these radii.
  void ToolOneWithCorrectors(std::initializer_list<double> radii) {
    for (IsoChannel* c : {ch, gr}) {
      c->SetToolNumber(1);
      int32_t d = 1;
      for (double r : radii) SetCorrectorRadius(*c, d++, r);
    }
  }

  // The spiral pockets' machine: every axis counting positive, tool 1 on both channels with
  // corrector D1 of radius 5 and D2 of radius `d2`.
  void SetUpSpiralPocket(double d2) {
    for (int a = 0; a < 8; ++a) SetAxis(a, axp::DIRECTION, 1.0);
    ToolOneWithCorrectors({5.0, d2});
  }

  // One line's first word group through ISO 1's block executor (immediate 1: as the immediate
  // line); the block's result.
  int Run1(const std::string& line, int immediate = 0) {
    return ExecuteLine(*ch, line, immediate, [this](const std::function<void()>& fn) { Play(fn); });
  }

  // The same line on the graphic channel; its path records queued meanwhile go to `records`.
  int RunGraphic(const std::string& line) {
    ReadyLine(*gr, line);
    const size_t before = QueuedRecords(*gr).size();
    const int r = gr->ExecuteBlock(0);
    records = PathRecorder::Since(*gr, before);
    return r;
  }

  static const std::list<PathRecord>& QueuedRecords(IsoChannel& c) { return PathRecorder::Queued(c); }

  // Runs fn on a worker while the axes play their moves; `tick` runs once per tick on the test
  // thread (after the axes' cycle and the outputs' sample), and may abort the channel.
  void Play(const std::function<void()>& fn) {
    outputs_.Sample();
    PlayOptions o;
    o.ticked = [&] {
      outputs_.Sample();
      if (tick) tick();
    };
    axes_.Play(*ch, fn, o);
    outputs_.Sample();
  }
  void Sample() { outputs_.Sample(); }

  bool Aborted(IsoChannel& c) const { return c.IsAbortRequested() != 0; }

  // ISO 1 aborted while its `move`th move request runs: the cycle of `line` still answers 0, no
  // move follows and the abort flag stays for the run to end on.
  void ExpectAbortedDuringMove(const std::string& line, size_t move) {
    tick = [this, move] {
      if (moveCount == move && !Aborted(*ch)) ch->Abort();
    };
    ASSERT_EQ(Run1(line), 0);
    EXPECT_EQ(moves.size(), move);
    EXPECT_TRUE(Aborted(*ch));
  }

  // The cycle case driver's side of the harness: ISO 1 ("iso1", the default) runs a block
  // through Run1, the graphic channel ("graphic") through RunGraphic; the moves are ISO 1's
  // requests or the graphic channel's records, by their ends ("X10Y20Z5").
  cycle_cases::Runner CaseRunner() {
    cycle_cases::Runner r;
    r.channel = [this](const std::string& name) -> IsoChannel* {
      if (name.empty() || name == "iso1") return ch;
      return name == "graphic" ? gr : nullptr;
    };
    r.setGen = [](gen::Number n, double v) { g_CNC.SetParam(PAR_GENERAL, 0, n, v); };
    r.clear = [this] {
      moves.clear();
      records.clear();
    };
    r.runBlock = [this](IsoChannel& c, const std::string& line) {
      return &c == gr ? RunGraphic(line) : Run1(line);
    };
    r.moves = [this](IsoChannel& c) { return &c == gr ? RecordEnds() : RequestEnds(); };
    return r;
  }
  std::vector<std::string> RecordEnds() const {
    std::vector<std::string> out;
    for (const PathRecord& p : records) {
      std::ostringstream s;
      s << "X" << p.end[0] << "Y" << p.end[1] << "Z" << p.end[2];
      out.push_back(s.str());
    }
    return out;
  }
  std::vector<std::string> RequestEnds() const {
    std::vector<std::string> out;
    for (const AxesMoveRequest& m : moves) out.push_back(Ends(m));
    return out;
  }

  OutputRecorder outputs_;
  IsoChannel* gr = nullptr;
  std::vector<PathRecord> records;
  std::vector<MoveState> moveStates;
  std::vector<Event>& events = outputs_.events;
  std::function<void()> tick;
};
