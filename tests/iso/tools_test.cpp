// Tools, spindle, coolant and feed commands of a channel.
#include <cmath>

#include "core/GENM_Module.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/PositioningFixture.h"
#include "tests/core/CncProbe.h"
#include "tests/core/RecordingDisplay.h"

namespace {

class Tools : public BlockFixture {
 protected:
  void SetUp() override {
    BlockFixture::SetUp();
    for (int k = 0; k < TOOL_RECORDS; ++k) {
      ToolRecord& t = *g_CNC.GetToolRecord(k);
      t.STATUS = 0;
      t.TLIFE = 0;
      t.TWORK = 0.0;
      t.TWINFAM = 0;
    }
  }
  static ToolRecord& Tool(int n) { return *g_CNC.GetToolRecord(n - 1); }
  int Change(int tool, int next = 0) {
    int r = -1;
    Drive([&] { r = ch->ToolChange(tool, next); });
    return r;
  }
};

// Axes with a reference diameter need the axes object in channel mode.
class DiameterAxes : public PositioningFixture {};

// A program run whose tool change by hand (SYS-M06 showing "CHANGE TO TOOL" and answering 2)
// waits for the operator.
class ToolChangeRun : public PositioningFixture {
 protected:
  void SetUp() override {
    PositioningFixture::SetUp();
    Load(*ch, 6, {"DSP \"CHANGE TO TOOL\",3,0,[P105]", "[P100]=2"});
    ASSERT_EQ(ch->CompileProgram(6, 2, 1), 0);
    CreateDirectoryA("C:\\PAR", nullptr);  // the change stores the tool in GENPAR.TXT
    g_CNC.Genm().SetChannelToolNumber(1, 1);
  }
  // Runs the program; `onStop` is called once for each cycle stop with the pending message text,
  // and either starts the cycle again or ends the run. A stop is told by the state, not by its
  // edge: between two ticks the run may go on from one stop to the next.
  void RunProgram(const std::vector<std::string>& lines,
                  const std::function<void(const std::string&)>& onStop) {
    Load(*ch, SLOT_MAIN, lines);
    ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
    ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    ch->ResetState(-1, 0, 1, 0);
    bool told = false;  // this stop was told, and the run ended there
    eachTick = [&] {
      if (told || ch->IsCycleStarted() != 0) return;
      onStop(CncProbe::PendingMessage());
      told = ch->IsCycleStarted() == 0;
    };
    Do([&] { ch->RunPartProgram(); });
    eachTick = nullptr;
  }
};

TEST_F(Tools, ToolOutsideTheTableDoesNothing) {
  // Tool 7 noted by a block search.
  ch->ResetState(1, 0, 1, 1);
  ASSERT_EQ(Change(7), 0);
  ch->ResetState(-1, 0, 1, 1);
  ASSERT_EQ(IsoChannelProbe::Tools(*ch).m_RequestedTool, 7);
  for (int t : {251, -1}) {
    EXPECT_EQ(Change(t), 0);
    EXPECT_EQ(IsoChannelProbe::Tools(*ch).m_RequestedTool, 7) << t;
  }
}

TEST_F(Tools, UnusableToolShowsW036AndAbandonsTheRun) {
  Tool(5).STATUS = 0x20 | 0x10;  // worn out, no twin
  RecordingDisplay::Installed().m_Shown.clear();
  Change(5);
  EXPECT_EQ(ch->IsAbortRequested(), 1);
  // Warning 35 is the text "W036 - Tool not available !".
  ASSERT_FALSE(RecordingDisplay::Installed().m_Shown.empty());
  EXPECT_EQ(RecordingDisplay::Installed().m_Shown.back(), "W35 ");
}

struct LifeCase {
  const char* what;
  int status, tlife;
  double twork;
  int twinFamily, twinTlife;
  double twinTwork;
  bool usable;
  int becomes;
};

TEST_F(Tools, ToolLifeAndTwins) {
  const LifeCase cases[] = {
      {"no life management", 0x10, 5, 9.0, 0, 0, 0.0, true, 5},
      {"life left", 0x20, 10, 9.0, 0, 0, 0.0, true, 5},
      {"worn out without twin", 0x30, 10, 9.0, 0, 0, 0.0, false, 5},
      {"disabled, twin without limit", 0x28, 10, 1.0, 3, 0, 99.0, true, 8},
      {"life exceeded, twin with life left", 0x20, 10, 11.0, 3, 10, 10.0, true, 8},
      {"life exceeded, twin worn out too", 0x20, 10, 11.0, 3, 10, 11.0, false, 5},
  };
  for (const LifeCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Tool(5) = ToolRecord{};
    Tool(5).STATUS = c.status;
    Tool(5).TLIFE = c.tlife;
    Tool(5).TWORK = c.twork;
    Tool(5).TWINFAM = c.twinFamily;
    Tool(8).TWINFAM = c.twinFamily;
    Tool(8).TLIFE = c.twinTlife;
    Tool(8).TWORK = c.twinTwork;
    int t = 5;
    EXPECT_EQ(ch->CheckToolUsable(&t), c.usable ? 1 : 0);
    EXPECT_EQ(t, c.becomes);
  }
  // The tool whose life ran out is marked worn out before its twin is looked for.
  EXPECT_NE(Tool(5).STATUS & 0x10, 0);
  EXPECT_NE(Tool(8).STATUS & 0x10, 0);
  int none = 0;
  EXPECT_EQ(ch->CheckToolUsable(&none), 1);
}

// The next tool of the program: an M6 or M06 line with a T before any comment.
TEST_F(Tools, NextToolIsTheToolOfTheNextToolChangeLine) {
  struct Case {
    std::vector<std::string> lines;
    int next;
  } cases[] = {
      {{"T1 M6", "G1 X1", "T5 (M6)", "T7 M6"}, 5},
      {{"T1 M6", "(T5) M6", "T7 M06"}, 7},
      {{"T1 M6", "T5 M60", "T6 M600", "T7 M6"}, 7},
      {{"T9 M6", "G1 X1", "G1 X2"}, 9},  // wraps to the first line
      {{"T1 M6", "G1 X1"}, 1},
  };
  for (const Case& c : cases) {
    Load(*ch, SLOT_MAIN, c.lines);
    ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
    ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    EXPECT_EQ(ch->FindNextTool(), c.next) << c.lines[1];
  }
}

TEST_F(Tools, SpindleAndCoolantAreRecordedOutsideSystemPrograms) {
  IsoChannel& g = Open(CH_GRAPHIC, 1);
  EXPECT_EQ(g.SpindleStart(1), 0);
  EXPECT_EQ(IsoChannelProbe::Search(g).m_SpindleRecord, 0);
  ExecutionPosition at;
  ch->GetExecutionPosition(&at);
  ch->SetExecutionPosition(at.block, at.slot, 1, at.callKind, at.reserved, at.file, at.fileSize,
                           at.bytesRead);  // inside a macro
  g_CNC.Genm().SpindleStart(CH_ISO1, 1);
  int r = -1;
  Drive([&] { r = ch->CoolantOn(8); });
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_CoolantRecord, 0);
  ch->SetExecutionPosition(at.block, at.slot, 0, at.callKind, at.reserved, at.file, at.fileSize,
                           at.bytesRead);
  Drive([&] { r = ch->CoolantOn(8); });
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_CoolantRecord, 8);
}

TEST_F(Tools, FeedPerRevolutionFlags) {
  ch->SetFeedPerRevolution(1);
  ch->SetFeedPerRevActive(1);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(6, 2), 1);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(6, 3), 1);
  ch->SetFeedPerRevActive(0);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(6, 3), 0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_FeedPerRevActive, 0);
  ch->RecordCommandedFeed(321.0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_LastMoveFeed, 321.0);
}

TEST_F(DiameterAxes, RotaryDiameterConversions) {
  ch->SetRotaryAxisDiameter(3, -100.0);
  EXPECT_NEAR(ch->RotaryToLinear(3, 360.0), 314.159, 1e-3);
  EXPECT_NEAR(ch->LinearToRotary(3, 314.15927410125732), 360.0, 1e-9);
  ch->SetRotaryAxisDiameter(3, 0.0);
  EXPECT_EQ(ch->RotaryToLinear(3, 360.0), 360.0);
  ch->SetRotaryAxisDiameter(4, -50.0);
  EXPECT_NEAR(ch->LinearToRotary(4, 78.5398), 180.0, 1e-3);
}

// A work feed over a rotary axis on a reference diameter counts the length it travels there.
TEST_F(DiameterAxes, WorkFeedOverDiameterAxes) {
  double x = ch->GetAxisPosition(0), c = ch->GetAxisPosition(3);
  EXPECT_EQ(ch->ConvertWorkFeed2(0, 3, 500.0, x + 10.0, c + 90.0), 500.0);  // no diameter
  ch->SetRotaryAxisDiameter(3, 40.0);  // degrees, fed as length on 40 mm
  double length = 90.0 * 3.1415927410125732 * 40.0 / 360.0;
  EXPECT_NEAR(ch->ConvertWorkFeed2(0, 3, 500.0, x + 10.0, c + 90.0),
              500.0 * 10.0 / std::sqrt(100.0 + length * length), 1e-9);
  // Only the rotary axis moves: the feed is taken as a length per minute on the diameter.
  EXPECT_NEAR(ch->ConvertWorkFeed1(3, 500.0, c + 90.0), 500.0 * 90.0 / length, 1e-9);
  IsoChannel& g = Open(CH_GRAPHIC, 1);
  g.SetRotaryAxisDiameter(3, 40.0);
  EXPECT_EQ(g.ConvertWorkFeed1(3, 500.0, 90.0), 500.0);
}

// Constant surface speed as a cutting speed: the limit below the radius where it is reached.
TEST_F(Tools, ConstantSurfaceSpeedWithCuttingSpeed) {
  SetGen(88, 0x2);
  int m = ch->GetMachineAxis(ch->GetSpindleAxis());
  ASSERT_GE(m, 0);
  SetAxis(m, 14, 5000);
  ch->ResetState(1, 0, 1, 1);  // block search: the speed is only recorded
  ch->SetConstantSurfaceSpeed(200, 0, 0.0, 0.0, 2000);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_SpindleSpeed, 2000);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_CssActive, 1);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(2, 2), 1);
  ch->SetConstantSurfaceSpeed(0, 0, 0.0, 0.0, 0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_CssActive, 0);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(2, 2), 0);
}

// The tool change's message names the tool asked for and goes when the change is done (the
// cycle start after it) or the run ends; it stayed on the band across runs, over the title and
// under the next change's message.
TEST_F(ToolChangeRun, TheMessageGoesWhenTheChangeIsDoneOrTheRunEnds) {
  std::vector<std::string> seen;
  RunProgram({"M6 T2", "M6 T2", "M30"}, [&](const std::string& pending) {
    seen.push_back(pending);
    if (seen.size() == 1) ch->CycleStart();  // the operator changed the tool
    else ch->Abort();                        // the rewound program: the operator ends the run
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].rfind("CHANGE TO TOOL  2", 0), 0u) << seen[0];
  // The second M6 T2 finds the tool in place: its message goes at once.
  EXPECT_EQ(seen[1], "");
  EXPECT_STREQ(CncProbe::PendingMessage(), "");
  // A run ended while it waits for the change takes the message with it.
  g_CNC.Genm().SetChannelToolNumber(1, 1);
  seen.clear();
  RunProgram({"M6 T3", "M30"}, [&](const std::string& pending) {
    seen.push_back(pending);
    ch->Abort();
  });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].rfind("CHANGE TO TOOL  3", 0), 0u) << seen[0];
  EXPECT_STREQ(CncProbe::PendingMessage(), "");
}

// A change that shows nothing takes nothing away: the message shown before it stays.
TEST_F(ToolChangeRun, AChangeThatShowsNothingClearsNothing) {
  Load(*ch, 6, {"[P100]=2"});
  ASSERT_EQ(ch->CompileProgram(6, 2, 1), 0);
  g_CNC.SetPendingMessage("KEEP");
  RunProgram({"M6 T1", "M30"}, [&](const std::string&) { ch->Abort(); });
  EXPECT_STREQ(CncProbe::PendingMessage(), "KEEP");
  g_CNC.SetPendingMessage("");
}

}  // namespace
