// How a part program's run ends on the played drives when a block cannot run or the machine
// stops it: a feed move at no feed and an F word that is no feed are refused with a reason and
// the line that holds them; an emergency names the line the axes were running, not the one the
// block reader had read ahead to.
#include <cmath>
#include <string>
#include <vector>

#include "tests/iso/PositioningFixture.h"

namespace {

class RunEnd : public PositioningFixture {
 protected:
  struct Ending {
    int result = -1;     // the channel's result of the run (FinalRunResult)
    int line = -1;       // the display line, 0-based
    bool ended = false;  // the run ended by itself (not at M30's wait or by the bound)
  };

  // Runs the lines on ISO 1 with the played drives; `each` runs on the test thread every tick.
  // A run that waits at M30 for the next start, or still runs after kTicks, is aborted there.
  Ending RunLines(const std::vector<std::string>& lines, const std::function<void()>& each = {}) {
    Load(*ch, SLOT_MAIN, lines);
    EXPECT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
    ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    ch->ResetState(-1, 0, 1, 0);
    RecordingDisplay::Installed().m_Shown.clear();
    Ending e;
    int r = -1, ticks = 0;
    bool done = false;
    PlayedDrives drives{input, output, counts};
    PlayOptions o;
    o.drives = &drives;
    o.moved = [&](const PlayTick&) {
      ++ticks;
      if (each) each();
    };
    o.until = [&](const PlayTick&) { return done || ch->IsCycleStarted() == 0 || ticks > kTicks; };
    o.then = [&] {
      if (!done) ch->Abort();
    };
    ::Play(
        [&] {
          r = ch->RunPartProgram();
          done = true;
        },
        o);
    e.ended = r >= 0 && ticks <= kTicks && (ch->GetRunRefusalWarning() >= 0 || r != 0);
    e.result = ch->FinalRunResult(r);
    ExecutionPosition at;
    e.line = ch->GetDisplayPosition(&at);
    return e;
  }
  static bool Shown(const std::string& text) {
    const auto& shown = RecordingDisplay::Installed().m_Shown;
    return std::find(shown.begin(), shown.end(), text) != shown.end();
  }
  // 30 s of machine time: every program here ends well within it.
  static constexpr int kTicks = 30000;
  static constexpr int kRefused = 12;    // the run's result: a block was refused
  static constexpr int kEmergency = 9;
};

// A feed move at a feed of 0 or less would stand for ever: the run refuses the block with W035
// naming the feed, ends at once and names the block's line; nothing of the block moves. The
// same for the F word that is no feed: a word E right after F's number (F1E308 reads as F1 and
// a word E308, the move would run at F1) and a variable that holds no number.
TEST_F(RunEnd, AMoveAtNoFeedIsRefusedNamingTheFeedAndItsLine) {
  struct Case {
    const char* line;
    const char* shown;
  } cases[] = {
      {"G1 X15 F0", "W34 F 0.000 <= 0"},
      {"G1 X15 F-500", "W34 F -500.000 <= 0"},
      {"G1 X15 F[P1]", "W34 F -2.000 <= 0"},
      {"G2 X15 Y10 I12.5 J10 F0", "W34 F 0.000 <= 0"},
      {"G1 X15 F1E308", "W34 F 1.000 E308 not a feed"},
      {"G1 X15 F1E10", "W34 F 1.000 E10 not a feed"},
      {"G1 X15 F[P2]", "W34 F not a number"},
      {"F1E308", "W34 F 1.000 E308 not a feed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ch->SetVariable(1, -2.0);
    ch->SetVariable(2, std::nan(""));
    const Ending e = RunLines({"G90 G0 Z-10", "G0 X10 Y10", c.line, "G0 X20", "M30"});
    EXPECT_TRUE(e.ended);
    EXPECT_TRUE(Shown(c.shown));
    EXPECT_EQ(e.line, 2);
    EXPECT_EQ(ch->GetVariable(9), 3.0);
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), 10.0, 1e-6);
    // A refused move fails the run as refused, the F word's group as a block that failed.
    EXPECT_EQ(e.result, std::string(c.line).rfind("G", 0) == 0 ? kRefused : 4);
  }
}

// A feed far above what the axes can run is the rapid feed: the move runs.
TEST_F(RunEnd, AFeedAboveTheRapidFeedRunsAtTheRapidFeed) {
  const Ending e = RunLines({"G90 G0 X0", "G1 X30 F100000000", "M30"});
  EXPECT_FALSE(e.ended);  // it waits at M30
  EXPECT_EQ(ch->GetRunRefusalWarning(), -1);
  EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), 30.0, 1e-6);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_ProgrammedFeed, IsoChannelProbe::Feeds(*ch).m_RapidFeed);
}

// The refused block is named even while the axes still run the moves queued before it.
TEST_F(RunEnd, ABlockRefusedWhileEarlierMovesRunIsTheLineNamed) {
  bool moving = false;
  const Ending e = RunLines({"G90 G0 X0", "G1 X60 F600", "G1 X70 F0", "M30"}, [&] {
    if (ch->GetRunRefusalWarning() == 34 && !moving) moving = g_CNC.Axes().IsAxisMoving(X) != 0;
  });
  EXPECT_TRUE(e.ended);
  EXPECT_TRUE(moving);  // the refusal came while line 2 still ran
  EXPECT_EQ(e.result, kRefused);
  EXPECT_EQ(e.line, 2);
}

// An emergency while the axes run a line that the block reader has long passed: the run names
// the line they ran, its variable #9 and the channel's current line say the same after the run,
// queued and in the planner's program mode alike.
TEST_F(RunEnd, AnEmergencyNamesTheLineTheAxesRan) {
  for (const char* mode : {"G25", "G27 L5"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> lines = {"G90 G0 X0 Y0", mode};
    for (int i = 1; i <= 40; ++i)
      lines.push_back("G1 X" + std::to_string(i * 2) + " Y" + std::to_string(i % 2) + " F600");
    lines.push_back("M30");
    int running = -1;
    bool planner = false;
    const Ending e = RunLines(lines, [&] {
      if (running >= 0 || !g_CNC.Axes().IsAxisMoving(X)) return;
      const int line = g_CNC.Axes().GetCurrentBlockNumber(X);
      ExecutionPosition at;
      ch->GetExecutionPosition(&at);
      if (line < 2 || at.block < line + 3) return;  // the reader is lines ahead of the axes
      running = line;
      planner = g_CNC.Axes().IsProgramMode(X) != 0;
      g_CNC.SetEmergency(1);
    });
    g_CNC.SetEmergency(0);
    ASSERT_GE(running, 2);
    EXPECT_EQ(planner, std::string(mode) != "G25");
    EXPECT_EQ(e.result, kEmergency);
    EXPECT_EQ(e.line, running);
    EXPECT_EQ(ch->GetVariable(9), running + 1.0);
    ExecutionPosition at;
    ch->GetExecutionPosition(&at);
    EXPECT_EQ(ch->GetCurrentSourceLine(at), running);
  }
}

}  // namespace
