// ISO 1 on an axes object in channel mode whose move requests are recorded: the positioning
// commands run on a worker while the test thread drives the clock and the axes. The machine, the
// played axes and the move recorder are parts of tests/rig; the names here are the tests'.
#pragma once

#include <atomic>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "motion/AXES_Module.h"
#include "tests/core/RecordingDisplay.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"
#include "tests/rig/Machine.h"
#include "tests/rig/PlayedAxes.h"
#include "tests/rig/Runs.h"

class PositioningFixture : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    axes_.Start();
    recorder_.Install();
    ch = &Open(1);
    ch->ResetState(-1, 0, 1, 0);
    // Rapid and programmed feed, blocks queued without waiting, program mode G24.
    SetUpLine(*ch, "G10 F6000");
    SetUpLine(*ch, "G24");
    ch->SetProgrammedFeed(500.0);
    ch->SetMotionMode(0);
    RecordingDisplay::Installed().m_Shown.clear();
  }
  void TearDown() override {
    eachTick = nullptr;  // it may hold the test body's locals
    recorder_.Remove();
    RunFixture::TearDown();
  }

  static void Record(void* context, const AxesMoveRequest& r) {
    static_cast<PositioningFixture*>(context)->recorder_.Add(r);
  }

  // Runs fn on a worker while the axes play their moves at 100 % override; a run that never
  // ends is aborted, so that a failing test does not hang.
  void Do(const std::function<void()>& fn) { axes_.Play(*ch, fn); }

  // Compiles the lines into the main slot and runs them on ISO 1 with the played drives; the
  // run's end waits for the next cycle start: it is ended there. The run's result.
  int RunProgramOnDrives(const std::vector<std::string>& lines) {
    Load(*ch, SLOT_MAIN, lines);
    EXPECT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
    ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    ch->ResetState(-1, 0, 1, 0);
    int r = -1;
    PlayedDrives drives{input, output, counts};
    PlayOptions o;
    o.drives = &drives;
    o.until = [&](const PlayTick&) { return ch->IsCycleStarted() == 0; };
    o.then = [&] { ch->Abort(); };
    ::Play([&] { r = ch->RunPartProgram(); }, o);
    return r;
  }

  // A move request's ends as "X10Y20Z5": the machine axes' letters and targets.
  static std::string Ends(const AxesMoveRequest& r) {
    std::ostringstream s;
    for (int i = 0; i < r.n; ++i) s << "XYZCABUW"[r.axes[i]] << r.targets[i];
    return s.str();
  }

  // The recorded moves of one axis: each request that drives it, its target on that axis.
  std::vector<double> TargetsOf(int axis) const {
    std::vector<double> out;
    for (const AxesMoveRequest& r : moves)
      for (int i = 0; i < r.n; ++i)
        if (r.axes[i] == axis) out.push_back(r.targets[i]);
    return out;
  }

  // One line's first word group through the block executor.
  int Exec(const std::string& line, int immediate = 0) {
    return ExecuteLine(*ch, line, immediate, [this](const std::function<void()>& fn) { Do(fn); });
  }

  // G41 or G42 as a program starts it: the code's word group at the head of a compiled profile,
  // whose contour the compensation works out ahead; the code group's result.
  int StartCompensation(const std::string& code) {
    Load(*ch, SLOT_MAIN, {code + " G1 X10 Y0", "X20", "G40"});
    EXPECT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
    ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    EXPECT_GE(ch->ReadBlock(SLOT_MAIN, 0, 0, ch->GetBlockWords()), 0);
    int r = -1;
    Do([&] { r = ch->ExecuteBlock(0); });
    return r;
  }

  using InRun = PlayedAxes::InRun;

  PlayedAxes axes_;
  MoveRecorder recorder_;
  IsoChannel* ch = nullptr;
  // Runs on the test thread at every tick that Do plays, after the drives have moved.
  std::function<void()>& eachTick = axes_.eachTick;
  // Blocks run as a program's blocks (PlayedAxes::asInRun).
  bool& asInRun = axes_.asInRun;
  AxesInputRecord& input = axes_.input;
  AxesOutputRecord& output = axes_.output;
  int32_t (&setPoints)[8] = axes_.output.setPoints;
  double (&counts)[8] = axes_.counts;
  static constexpr int X = 0, Y = 1, Z = 2, C = 3;
  std::vector<AxesMoveRequest>& moves = recorder_.moves;
  // Move requests recorded so far; the only count that may be read during a run.
  std::atomic<size_t>& moveCount = recorder_.moveCount;
};
