// Machining cycles run through the real dispatcher: on ISO 1 on the manual clock, with the axes
// played and their move requests recorded, the machine functions' outputs and the PLC flags
// sampled every tick; and on the graphic channel, whose queued path records are the moves.
#pragma once

#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cycles/MachiningCycles.h"
#include "tests/iso/RunFixture.h"
#include "tests/iso/PositioningFixture.h"

class CycleHarness : public PositioningFixture {
 protected:
  void SetUp() override {
    PositioningFixture::SetUp();
    InstallMachiningCycles();
    g_CNC.SetParam(PAR_GENERAL, 0, 89, 2.0);  // approach distance
    gr = &Open(3, 1);
    gr->ResetState(-1, 0, 1, 0);
    IsoChannelProbe::Feeds(*gr).m_RapidFeed = 6000.0;
    IsoChannelProbe::Feeds(*gr).m_ProgrammedFeed = 500.0;
    g_CNC.Axes().SetMoveObserver(&RecordWithState, this);
    asInRun = true;
  }

  // The machine's state when a move was requested (on the channel's thread, with the request).
  struct MoveState {
    bool cw, ccw, m8, m7, flag02;
    double v105;  // the last value the machine functions handed to a macro
    int32_t motionMode;
  };
  static void RecordWithState(void* context, const AxesMoveRequest& r) {
    auto* self = static_cast<CycleHarness*>(context);
    PLC_Module& plc = g_CNC.Plc();
    self->moveStates.push_back({plc.GetOutputBit(1, 6) != 0, plc.GetOutputBit(1, 7) != 0,
                                plc.GetOutputBit(1, 5) != 0, plc.GetOutputBit(1, 3) != 0,
                                plc.GetFlagBit(0, 2) != 0, self->ch->GetVariable(105),
                                self->ch->GetMotionMode()});
    Record(context, r);
  }

  // What the machine did besides moving, in order, sampled once a tick: a change that a move
  // follows within the same tick may be seen after it, so the state at each move is in
  // moveStates, taken with the request.
  struct Event {
    std::string what;  // "M3", "M4", "M5", "M8", "M7", "M9", "F0.2+", "F0.2-"
  };

  // One line's first word group through ISO 1's block executor (immediate 1: as the immediate
  // line); the block's result.
  int Run1(const std::string& line, int immediate = 0) {
    EXPECT_EQ(CompileOne(*ch, line), 0) << line;
    IsoChannelProbe::Position(*ch).m_ExecPos.slot = SLOT_IMMEDIATE;
    IsoChannelProbe::Position(*ch).m_ExecPos.block = 0;
    EXPECT_GE(ch->ReadBlock(SLOT_IMMEDIATE, 0, 0, ch->GetBlockWords()), 0) << line;
    int r = -1;
    Play([&] { r = ch->ExecuteBlock(immediate); });
    return r;
  }

  // The same line on the graphic channel; its path records queued meanwhile go to `records`.
  int RunGraphic(const std::string& line) {
    EXPECT_EQ(CompileOne(*gr, line), 0) << line;
    IsoChannelProbe::Position(*gr).m_ExecPos.slot = SLOT_IMMEDIATE;
    IsoChannelProbe::Position(*gr).m_ExecPos.block = 0;
    EXPECT_GE(gr->ReadBlock(SLOT_IMMEDIATE, 0, 0, gr->GetBlockWords()), 0) << line;
    size_t before = QueuedRecords(*gr).size();
    int r = gr->ExecuteBlock(0);
    records.clear();
    size_t i = 0;
    for (const PathRecord& p : QueuedRecords(*gr))
      if (i++ >= before) records.push_back(p);
    return r;
  }

  static const std::list<PathRecord>& QueuedRecords(IsoChannel& c) {
    return IsoChannelProbe::Path(c).m_PathRecords.GetRecords();
  }

  // Runs fn on a worker while the axes play their moves; `tick` runs once per tick on the test
  // thread (after the axes' cycle and the outputs' sample), and may abort the channel.
  void Play(const std::function<void()>& fn) {
    InRun run(*ch, asInRun);
    Sample();
    PlayedDrives drives{input, setPoints, counts};
    PlayOptions o;
    o.drives = &drives;
    o.abortOnRunAway = ch;
    o.ticked = [&] {
      Sample();
      if (tick) tick();
    };
    ::Play(fn, o);
    Sample();
  }

  // The machine functions' outputs and flag 0.2 as events, when they change.
  void Sample() {
    PLC_Module& plc = g_CNC.Plc();
    bool cw = plc.GetOutputBit(1, 6), ccw = plc.GetOutputBit(1, 7);
    bool m8 = plc.GetOutputBit(1, 5), m7 = plc.GetOutputBit(1, 3);
    bool f02 = plc.GetFlagBit(0, 2);
    if (cw != lastCw && cw) events.push_back({"M3"});
    if (ccw != lastCcw && ccw) events.push_back({"M4"});
    if ((lastCw || lastCcw) && !cw && !ccw) events.push_back({"M5"});
    if (m8 != lastM8 && m8) events.push_back({"M8"});
    if (m7 != lastM7 && m7) events.push_back({"M7"});
    if ((lastM8 || lastM7) && !m8 && !m7) events.push_back({"M9"});
    if (f02 != lastF02) events.push_back({f02 ? "F0.2+" : "F0.2-"});
    lastCw = cw;
    lastCcw = ccw;
    lastM8 = m8;
    lastM7 = m7;
    lastF02 = f02;
  }

  // The recorded moves of one axis: each request that drives it, its target on that axis.
  std::vector<double> TargetsOf(int axis) const {
    std::vector<double> out;
    for (const AxesMoveRequest& r : moves)
      for (int i = 0; i < r.n; ++i)
        if (r.axes[i] == axis) out.push_back(r.targets[i]);
    return out;
  }

  bool Aborted(IsoChannel& c) const { return c.IsAbortRequested() != 0; }

  IsoChannel* gr = nullptr;
  std::vector<PathRecord> records;
  std::vector<MoveState> moveStates;
  std::vector<Event> events;
  std::function<void()> tick;
  bool lastCw = false, lastCcw = false, lastM8 = false, lastM7 = false, lastF02 = false;
};
