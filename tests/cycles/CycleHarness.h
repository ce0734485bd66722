// Machining cycles run through the real dispatcher: on ISO 1 on the manual clock, with the axes
// played and their move requests recorded, the machine functions' outputs and the PLC flags
// sampled every tick; and on the graphic channel, whose queued path records are the moves.
#pragma once

#include <atomic>
#include <cmath>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "core/params/GeneralParams.h"
#include "cycles/MachiningCycles.h"
#include "tests/iso/PositioningFixture.h"
#include "tests/rig/Recorders.h"

class CycleHarness : public PositioningFixture {
 protected:
  void SetUp() override {
    PositioningFixture::SetUp();
    InstallMachiningCycles();
    SetGen(gen::RETURN_APPROACH, 2.0);  // approach distance
    gr = &Open(CH_GRAPHIC, 1);
    gr->ResetState(-1, 0, 1, 0);
    SetUpLine(*gr, "G10 F6000");
    gr->SetProgrammedFeed(500.0);
    // The machine's state with each move request, taken on the channel's thread.
    recorder_.also.push_back([this](const AxesMoveRequest&) {
      moveStates.push_back(MoveState::Of(*ch));
    });
    asInRun = true;
  }

  using MoveState = ::MoveState;
  using Event = OutputRecorder::Event;

  // One line's first word group through ISO 1's block executor (immediate 1: as the immediate
  // line); the block's result.
  int Run1(const std::string& line, int immediate = 0) {
    ReadyLine(*ch, line);
    int r = -1;
    Play([&] { r = ch->ExecuteBlock(immediate); });
    return r;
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

  // The recorded moves of one axis: each request that drives it, its target on that axis.
  std::vector<double> TargetsOf(int axis) const {
    std::vector<double> out;
    for (const AxesMoveRequest& r : moves)
      for (int i = 0; i < r.n; ++i)
        if (r.axes[i] == axis) out.push_back(r.targets[i]);
    return out;
  }

  bool Aborted(IsoChannel& c) const { return c.IsAbortRequested() != 0; }

  OutputRecorder outputs_;
  IsoChannel* gr = nullptr;
  std::vector<PathRecord> records;
  std::vector<MoveState> moveStates;
  std::vector<Event>& events = outputs_.events;
  std::function<void()> tick;
};
