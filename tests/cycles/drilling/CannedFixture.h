// Canned cycles run as programs: on the graphic channel, whose moves and hole drawings become
// path records, and on ISO 1 over an axes object in channel mode whose move requests are
// recorded, on the manual clock.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/params/GeneralParams.h"
#include "app/MachiningCycles.h"
#include "cycles/drilling/CannedCycleManager.h"
#include "tests/cycles/CycleCases.h"
#include "tests/iso/PositioningFixture.h"
#include "tests/rig/Recorders.h"

class CannedFixture : public PositioningFixture {
 protected:
  void SetUp() override {
    InstallMachiningCycles(g_CNC);
    PositioningFixture::SetUp();
    // The spindle turns clockwise.
    g_CNC.Plc().SetOutputByte(0, 0x10);
    // Peck back-off and re-approach clearance at their defaults.
    SetGen(gen::PECK_RETRACT_G73, 0.5);
    SetGen(gen::PECK_CLEARANCE_G83, 0.1);
    // The kernel time and the channel's spindle command with each move request.
    recorder_.also.push_back([this](const AxesMoveRequest&) {
      moveTimes.push_back(g_CNC.GetTimeMs());
      spindleAtMove.push_back(ch->GetRecordedSpindleDirection());
    });
  }

  // The move requests with the kernel time at which each was asked for.
  static void RecordTimed(void* context, const AxesMoveRequest& r) { Record(context, r); }
  std::vector<int32_t> moveTimes;
  int releases = 0;
  std::vector<int32_t> releaseTimes;
  // The channel's spindle command (1 M3, -1 M4, 0 stopped) when each move was asked for.
  std::vector<int32_t> spindleAtMove;

  // Runs the lines as the main program of `c` up to their M30 (or their end).
  int RunLines(IsoChannel& c, const std::vector<std::string>& lines) {
    Load(c, SLOT_MAIN, lines);
    EXPECT_EQ(c.CompileProgram(SLOT_MAIN, 0, 0), 0);
    c.SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    c.ResetState(-1, 0, 1, 0);
    SetUpLine(c, "G10 F6000");
    c.SetMotionMode(0);
    int r = -1;
    // A program run as the channel's run starts it (the cycle stop acts on an active program).
    c.SetProgramActive(1);
    // M30 waits for the next cycle start: the run is ended there. A hold that the test means
    // to release (`releases`) gets the operator's cycle start 50 ticks after it began. The start
    // reaches the channel through its thread: until the channel has taken it, the hold is the
    // same one (no second start for it) and the run is not over.
    int heldSince = -1;
    bool startPosted = false;
    PlayOptions o;
    o.until = [&](const PlayTick& now) {
      return !startPosted && !(releases > 0 && c.IsCycleStarted() == 0 && !now.runAway) &&
             c.IsCycleStarted() == 0;
    };
    o.then = [&] { c.Abort(); };
    o.moved = [&](const PlayTick& now) {
      if (c.IsCycleStarted() != 0) {
        startPosted = false;
        heldSince = -1;
      } else if (releases > 0 && !startPosted && !now.runAway) {
        if (heldSince < 0) heldSince = now.t;
        if (now.t - heldSince == 50) {
          releaseTimes.push_back(g_CNC.GetTimeMs());
          g_CNC.PostCycleStart(c.GetKind());
          --releases;
          heldSince = -1;
          startPosted = true;
        }
      }
      TurnSpindle();
    };
    axes_.Play(
        c,
        [&] {
          r = c.RunPartProgram();
          c.SetProgramActive(0);
        },
        o);
    return r;
  }

  // A spindle that turns on its own drive: while the channel's spindle outputs are on (M3 on
  // bit 6, M4 on bit 7 of output byte 1) its encoder counts `spindleStep` a tick forward or
  // back, whatever its set-point says. 0 leaves the spindle to its set-point.
  void TurnSpindle() {
    if (spindleStep == 0.0) return;
    const int32_t out = g_CNC.Plc().GetOutputByte(1);
    const double dir = (out & 0x40) ? 1.0 : (out & 0x80) ? -1.0 : 0.0;
    spindleCounts += dir * spindleStep;
    input.positionCounts[spindleMachineAxis] = spindleCounts;
  }
  double spindleStep = 0.0;
  double spindleCounts = 0.0;
  int spindleMachineAxis = 3;

  IsoChannel& Graphic() {
    IsoChannel& g = Open(3, 1);
    g.ResetState(-1, 0, 1, 0);
    return g;
  }

  // Targets of the single-axis moves of `axis` that ISO 1 asked for, in order.
  std::vector<double> AxisTargets(int axis) const {
    std::vector<double> out;
    for (const AxesMoveRequest& m : moves)
      if (m.n == 1 && m.axes[0] == axis) out.push_back(m.targets[0]);
    return out;
  }

  // The cycle case driver's side of the fixture: ISO 1 runs the case's program as its main
  // program; the targets are its single-axis moves'.
  cycle_cases::Runner CaseRunner() {
    cycle_cases::Runner r;
    r.channel = [this](const std::string& name) { return name.empty() ? ch : nullptr; };
    r.setGen = [](gen::Number n, double v) { g_CNC.SetParam(PAR_GENERAL, 0, n, v); };
    r.clear = [this] { moves.clear(); };
    r.run = [this](IsoChannel& c, const std::vector<std::string>& lines) {
      return RunLines(c, lines);
    };
    r.targets = [this](int axis) { return AxisTargets(axis); };
    return r;
  }

  static const std::list<PathRecord>& PathOf(IsoChannel& c) { return PathRecorder::Queued(c); }
  // The bores drawn on the graphic channel: feed records with the hole flag.
  static std::vector<PathRecord> Bores(IsoChannel& c) {
    std::vector<PathRecord> out;
    for (const PathRecord& r : PathOf(c))
      if (r.motionKind == 1 && (r.flags & 0x40) && (r.flags & 0x20)) out.push_back(r);
    return out;
  }
  static CannedCycleManager& Manager(IsoChannel& c) {
    return *static_cast<CannedCycleManager*>(c.GetBlockContext()->GetCycleManager());
  }
};
