// ISO 1 on an axes object in channel mode whose move requests are recorded: the positioning
// commands run on a worker while the test thread drives the clock and the axes.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "motion/AXES_Module.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"
#include "tests/core/RecordingDisplay.h"
#include "tests/io/plc/PlcProbe.h"

class PositioningFixture : public BlockFixture {
 protected:
  void SetUp() override {
    BlockFixture::SetUp();
    // The axes as the start-up sets them: channel mode, counts of 0.001 mm both ways.
    g_CNC.SetDefaultParams(PAR_AXIS);
    for (int a = 0; a < 8; ++a) {
      SetAxis(a, 1, 1.0);
      SetAxis(a, 25, 1.0);
      SetAxis(a, 26, 1000.0);
      SetAxis(a, 84, 1000.0);
      SetAxis(a, 58, 8000.0);
      PlcProbe::AnalogDrive()[a] = 0;
      PlcProbe::AxisDirection()[a] = 1;
    }
    ASSERT_EQ(g_CNC.Axes().Init_Module(1, 1.0), 1);
    for (int a = 0; a < 8; ++a) g_CNC.ApplyAxisParams(a);
    g_CNC.Axes().SetRoutingLock();
    g_CNC.Axes().SetMoveObserver(&Record, this);
    ch = &Open(1);
    ch->ResetState(-1, 0, 1, 0);
    IsoChannelProbe::Feeds(*ch).m_RapidFeed = 6000.0;
    IsoChannelProbe::Feeds(*ch).m_ProgrammedFeed = 500.0;
    IsoChannelProbe::Modal(*ch).m_WaitMode = 0;
    IsoChannelProbe::Modal(*ch).m_ProgramModeCode = 24;
    RecordingDisplay::Installed().m_Shown.clear();
  }
  void TearDown() override {
    eachTick = nullptr;  // it may hold the test body's locals
    g_CNC.Axes().SetMoveObserver(nullptr, nullptr);
    BlockFixture::TearDown();
  }

  static void Record(void* context, const AxesMoveRequest& r) {
    auto* self = static_cast<PositioningFixture*>(context);
    self->moves.push_back(r);
    ++self->moveCount;  // read by the driving thread while the channel runs
  }

  // Runs fn on a worker while the axes play their moves at 100 % override; a run that never
  // ends is aborted, so that a failing test does not hang.
  void Do(const std::function<void()>& fn) {
    InRun run(*ch, asInRun);
    PlayedDrives drives{input, setPoints, counts};
    PlayOptions o;
    o.drives = &drives;
    o.abortOnRunAway = ch;
    if (eachTick) o.moved = [this](const PlayTick&) { eachTick(); };
    Play(fn, o);
  }
  // Runs on the test thread at every tick that Do plays, after the drives have moved: a test's
  // own drive (a spindle turning on its own) or its look at the axes.
  std::function<void()> eachTick;

  // One line's first word group through the block executor.
  int Exec(const std::string& line, int immediate = 0) {
    EXPECT_EQ(CompileOne(*ch, line), 0) << line;
    IsoChannelProbe::Position(*ch).m_ExecPos.slot = SLOT_IMMEDIATE;
    IsoChannelProbe::Position(*ch).m_ExecPos.block = 0;
    EXPECT_GE(ch->ReadBlock(SLOT_IMMEDIATE, 0, 0, ch->GetBlockWords()), 0) << line;
    int r = -1;
    Do([&] { r = ch->ExecuteBlock(immediate); });
    return r;
  }

  // While set, blocks run as a program's blocks, as machining cycles always do: a move then
  // starts where the run's previous move ends. Outside a run the channel takes a move's start
  // from the axes' set-point, which is the same on the machine only because there every move
  // waits for its stop; the blocks here queue their moves without waiting (wait mode 0), and
  // the set-point lags behind them by as many moves as the load on the test machine allows.
  bool asInRun = false;
  // Marks a machine channel as running a program for one played run (set before the worker
  // starts, restored after it ends); the graphic channel always takes the run's positions.
  class InRun {
   public:
    InRun(IsoChannel& c, bool on) : m_Ch(c), m_Was(IsoChannelProbe::Run(c).m_ProgramActive) {
      if (!on || c.GetKind() == CH_GRAPHIC) return;
      m_Set = true;
      IsoChannelProbe::Run(c).m_ProgramActive = 1;
      // As a run starts: the abort flag of an earlier abort is cleared, or the running channel
      // would abort again at its first wait.
      g_CNC.Plc().SetFlagBit(4, 6, 0);
    }
    // Only a mark of its own is taken back: a run that the played code started stays.
    ~InRun() {
      if (m_Set) IsoChannelProbe::Run(m_Ch).m_ProgramActive = m_Was;
    }
    InRun(const InRun&) = delete;
    InRun& operator=(const InRun&) = delete;

   private:
    IsoChannel& m_Ch;
    int32_t m_Was;
    bool m_Set = false;
  };

  AxesInputRecord input = [] {
    AxesInputRecord in{};
    for (int k = 0; k < 6; ++k) in.overrideSelector[k] = in.overrideMax[k] = 100.0;
    return in;
  }();
  int32_t setPoints[8] = {};
  double counts[8] = {};
  static constexpr int X = 0, Y = 1, Z = 2, C = 3;
  std::vector<AxesMoveRequest> moves;
  // Move requests recorded so far; the only count that may be read during a run.
  std::atomic<size_t> moveCount{0};
};
