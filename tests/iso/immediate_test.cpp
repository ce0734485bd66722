// Immediate lines posted to a channel and the M-function requests they leave for the service
// step.
#include "tests/iso/ChannelSetup.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"
#include "tests/core/RecordingDisplay.h"

namespace {

class Immediate : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    SetGen(63, 3);  // the extra plane axis of six-word G16: C
    ch = &Open(1);
    ch->ResetState(-1, 0, 1, 0);
  }
  // The line posted and run by the next service step; the line's state afterwards.
  int Line(const char* text) {
    ch->PostImmediateLine(text);
    Drive([&] { ch->ServiceStep(); });
    return ch->GetImmediateLineState();
  }
  static void Block(BlockWord* w, std::initializer_list<std::pair<char, double>> words) {
    int n = 0;
    for (auto [letter, value] : words) w[n++] = BlockWord{0, static_cast<uint8_t>(letter), value};
    SetWordCount(w, n);
  }
  IsoChannel* ch = nullptr;
};

TEST_F(Immediate, PostedOnlyWhenNoLineIsPending) {
  ch->PostImmediateLine("G14 K1000");  // a dwell of 1 s
  ch->PostImmediateLine("G18");
  EXPECT_STREQ(IsoChannelProbe::Immediate(*ch).m_ImmediateLineText, "G14 K1000");
  // Posted while the line runs.
  int state = 0;
  Drive([&] { ch->ServiceStep(); }, [&] { return ch->GetImmediateLineState() == 2; },
        [&] {
          state = ch->GetImmediateLineState();
          ch->PostImmediateLine("G18");
        });
  EXPECT_EQ(state, 2);
  EXPECT_STREQ(IsoChannelProbe::Immediate(*ch).m_ImmediateLineText, "G14 K1000");
  ASSERT_EQ(Line("[P1"), -1);  // a failed line lets the next one in
  ch->PostImmediateLine("G18");
  EXPECT_STREQ(IsoChannelProbe::Immediate(*ch).m_ImmediateLineText, "G18");
  EXPECT_EQ(ch->GetImmediateLineState(), 1);
}

TEST_F(Immediate, PlaneByLettersWithAnInvertedToolAxis) {
  EXPECT_EQ(Line("G16 Y1 X1 Z-1"), 0);
  EXPECT_EQ(ch->GetPlaneAxis1(), ch->ChannelAxisOfLetter('Y'));
  EXPECT_EQ(ch->GetPlaneAxis2(), ch->ChannelAxisOfLetter('X'));
  EXPECT_EQ(ch->GetThirdAxis(), ch->ChannelAxisOfLetter('Z'));
  EXPECT_EQ(ch->GetToolAxisDirection(), -1);  // the tool axis's sign
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_PlaneCode, 16);
  EXPECT_EQ(ch->GetPathRecord()->planeAxis1,
            ch->ChannelAxisOfLetter('Y'));
  // Six words add the extra axis; a later G17 keeps it in the path record.
  EXPECT_EQ(Line("G16 X1 Y1 Z1 A1 C1"), 0);
  EXPECT_EQ(ch->GetPlaneExtraAxis(), ch->ChannelAxisOfLetter('C'));
  EXPECT_EQ(Line("G17"), 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_PlaneCode, 17);
  EXPECT_EQ(ch->GetToolAxisDirection(), 1);
  EXPECT_EQ(ch->GetPathRecord()->planeExtraAxis,
            ch->ChannelAxisOfLetter('C'));
}

TEST_F(Immediate, ToolChangeRequestRunsOnTheServiceStep) {
  ch->SetToolNumber(1);
  ch->PostImmediateLine("M96 V5");
  WithTicks([&] { ch->ExecuteImmediateLine(); });
  EXPECT_EQ(ch->GetPendingMFunction(), 6);
  EXPECT_EQ(IsoChannelProbe::Immediate(*ch).m_MRequestValue, 5.0);
  EXPECT_EQ(ch->GetActiveTool(), 1);
  WithTicks([&] { ch->ServiceStep(); });
  EXPECT_EQ(ch->GetPendingMFunction(), 0);
  EXPECT_EQ(ch->GetActiveTool(), 5);
  EXPECT_EQ(ch->GetCorrector(), 5);
  EXPECT_EQ(IsoChannelProbe::Tools(*ch).m_RequestedTool, 5);
}

// The machine functions' M95 request runs the M15 sequence on the next service step and then
// tells the main menu.
TEST_F(Immediate, M95RequestTellsTheMainMenuAfterItRan) {
  const int32_t posted = RecordingDisplay::Installed().m_MainMenu402D;
  ASSERT_EQ(ch->RequestM95(), 1);
  EXPECT_EQ(RecordingDisplay::Installed().m_MainMenu402D, posted);
  WithTicks([&] { ch->ServiceStep(); });
  EXPECT_EQ(ch->GetPendingMFunction(), 0);
  EXPECT_EQ(RecordingDisplay::Installed().m_MainMenu402D, posted + 1);
}

TEST_F(Immediate, MWordsThatAreNotRequestsGoToTheExecutor) {
  BlockWord w[BLOCK_WORDS];
  for (auto words : {std::initializer_list<std::pair<char, double>>{{'M', 96}},
                     {{'M', 96}, {'T', 5}},
                     {{'M', 96}, {'V', 5}, {'X', 1}},
                     {{'M', 11}},
                     {{'M', 30}},
                     {{'M', 2}},
                     {{'M', 99}},
                     {{'M', 89}},
                     {{'M', 25}, {'P', 1}, {'Q', 2}}}) {
    Block(w, words);
    EXPECT_EQ(ch->ExecuteImmediateWord(w), 1u) << w[0].value;
    EXPECT_EQ(ch->GetPendingMFunction(), 0);
  }
  Block(w, {{'M', 25}, {'Q', 2.5}});  // any letter carries the value
  EXPECT_EQ(ch->ExecuteImmediateWord(w), 0u);
  EXPECT_EQ(IsoChannelProbe::Immediate(*ch).m_MRequestState, 2);
  EXPECT_EQ(IsoChannelProbe::Immediate(*ch).m_MRequestValue, 2.5);
  Block(w, {{'M', 8}});  // one request at a time
  EXPECT_EQ(ch->ExecuteImmediateWord(w), 1u);
  EXPECT_EQ(ch->GetPendingMFunction(), 25);
  EXPECT_EQ(ch->RequestM95(), 0);
  WithTicks([&] { ch->ServiceStep(); });  // the request runs
  ASSERT_EQ(ch->GetPendingMFunction(), 0);
  EXPECT_EQ(ch->RequestM95(), 1);
  EXPECT_EQ(ch->GetPendingMFunction(), 95);
  EXPECT_EQ(IsoChannelProbe::Immediate(*ch).m_MRequestState, 1);
}

TEST_F(Immediate, FeedPerRevolutionTakesTheCommandedSpeed) {
  int spindle = ch->GetMachineAxis(ch->GetSpindleAxis());
  ASSERT_GE(spindle, 0);
  SetAxis(spindle, 16, 360.0);
  ChannelSetup::StartPlcWithCycleTime(2.0);
  g_CNC.Plc().SetTemporary(4, 1000);
  ASSERT_EQ(ch->GetProgrammedSpindleSpeed(), 0);  // none at the state reset
  EXPECT_EQ(Line("G95"), 0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_SpindleSpeed, 1000);
  EXPECT_DOUBLE_EQ(ch->GetVariable(5), 12.0);  // 1000 * 360 * 2 / 60000
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_FeedPerRevMode, 1);
  EXPECT_EQ(Line("G94"), 0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_FeedPerRevMode, 0);
}

TEST_F(Immediate, LengthCompensationAndFailedLines) {
  EXPECT_EQ(Line("G45"), 0);
  EXPECT_EQ(IsoChannelProbe::Axes(*ch).m_LengthCompOn, 0);
  EXPECT_EQ(Line("G46"), 0);
  EXPECT_EQ(IsoChannelProbe::Axes(*ch).m_LengthCompOn, 1);
  EXPECT_EQ(Line("[P1"), -1);  // does not compile
  ch->SetProgrammedFeed(10.0);
  EXPECT_EQ(Line("F50"), 0);  // anything else goes to the block executor
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_ProgrammedFeed, 50.0);
}

// Each line taken has its number; its end tells the number and whether it failed (a line that
// does not compile fails); a line posted while another is pending is not taken.
TEST_F(Immediate, EveryLineEndsWithItsNumberAndWhetherItRan) {
  struct Case {
    const char* line;
    int state;
    bool failed;
  } cases[] = {{"G17", 0, false}, {"[P1", -1, true}, {"F50", 0, false}};
  for (const Case& c : cases) {
    ch->ClearImmediateLineState();
    const int number = ch->PostImmediateLine(c.line);
    ASSERT_GT(number, 0) << c.line;
    EXPECT_EQ(ch->PostImmediateLine("G18"), 0) << c.line;  // one line at a time
    Drive([&] { ch->ServiceStep(); });
    EXPECT_EQ(ch->GetImmediateLineState(), c.state) << c.line;
    EXPECT_EQ(ch->GetImmediateLineEnd(), number * 2 + (c.failed ? 1 : 0)) << c.line;
  }
}

}  // namespace
