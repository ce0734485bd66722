// A user macro called from ISO: the block's words into the variables that the description file
// names, the macro's program run as a called program, and the production events of ISO 1.
#include <string>
#include <utility>
#include <vector>

#include "net/production/PRODUCTION_Module.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"
#include "tests/rig/PositionSetup.h"

namespace {

class MacroCall : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    for (const char* d : {"C:\\PLC", "C:\\ISO"}) _mkdir(d);
    ch = &Open(1);
    ch->ResetState(-1, 0, 1, 0);
    for (int v = 10; v <= 40; ++v) ch->SetVariable(v, -1.0);
    production.SetEventRecorder([this](int32_t e, const char* text) {
      events.emplace_back(e, text ? text : "");
    });
    g_CNC.SetProductionLog(&production);
  }
  void TearDown() override {
    g_CNC.SetProductionLog(nullptr);
    RunFixture::TearDown();
  }

  // A description of G with fields (letter, variable) and dials (digit position, variable).
  void Describe(int g, const std::vector<std::pair<char, int>>& fields,
                const std::vector<std::pair<int, int>>& dials = {}) {
    std::string s = "#START_FILE#\n#NAME_FILE_DATA#=D\n#NAME_FILE_GUI#=G\n#NR_MACRO_PRO#=" +
                    std::to_string(g) + "\n#NR_TYPE_MACRO#=1\n#NR_EDIT_FIELD#=" +
                    std::to_string(fields.size()) + "\n#NR_LABEL#=0\n#NR_DIAL#=" +
                    std::to_string(dials.size()) + "\n#NR_LINE#=0\n#ELEMENT#\n#TYPE_ELEMENT#=1\n";
    for (auto [letter, var] : fields)
      s += std::string("#EDT#\n#CMD_ISO#=") + letter + "\n#VAR_PAR_EDT#=P" + std::to_string(var) + "\n#END_EDT#\n";
    s += "#ELEMENT#\n#TYPE_ELEMENT#=2\n";
    for (auto [digit, var] : dials)
      s += "#ICO#\n#FILE_IMG_LIST#=A\n#FILE_IMG_LIST#=B\n#INDEX_ICO_DEC#=" + std::to_string(digit) +
           "\n#VAR_PAR_ICO#=P" + std::to_string(var) + "\n#END_ICO#\n";
    s += "#END_FILE#\n";
    WriteFile(("C:\\PLC\\SYS-GUI-G" + std::to_string(g)).c_str(), s);
  }
  void Program(int g, const std::string& text) {
    WriteFile(("C:\\PLC\\SYS-EXE-G" + std::to_string(g)).c_str(), text);
  }
  // One block executed on the channel; the executor's result.
  int Exec(IsoChannel& c, const std::string& line) {
    ReadyLine(c, line);
    int r = -1;
    Drive([&] { r = c.ExecuteBlock(0); });
    return r;
  }
  // P11, P12 and P13 as the call's fields left them.
  void ExpectFields(double p11, double p12, double p13) {
    EXPECT_EQ(ch->GetVariable(11), p11);
    EXPECT_EQ(ch->GetVariable(12), p12);
    EXPECT_EQ(ch->GetVariable(13), p13);
  }
  IsoChannel* ch = nullptr;
  PRODUCTION_Module production;
  std::vector<std::pair<int, std::string>> events;
};

TEST_F(MacroCall, DialDigitsOfTheGWord) {
  Describe(600, {}, {{1, 20}, {2, 21}});
  Program(600, "[P1]=1\n");
  EXPECT_EQ(Exec(*ch, "G600.125"), 0);
  EXPECT_EQ(ch->GetVariable(20), 2.0);
  EXPECT_EQ(ch->GetVariable(21), 5.0);
}

// Fields take the block's words in order whatever their letters; on a lathe axis (and its arc
// centre) a word is a diameter and counts twice; a field without a word gets 0.
TEST_F(MacroCall, FieldsFromTheWordsInBlockOrder) {
  Describe(600, {{'A', 11}, {'B', 12}, {'C', 13}});
  Program(600, "[P1]=1\n");
  EXPECT_EQ(Exec(*ch, "G600 X1 Y2 Z3"), 0);
  ExpectFields(1.0, 2.0, 3.0);

  // On a lathe (X a diameter axis) the block reader halves X and I: the call doubles the
  // records, so the variables get the values as written; Z, a milling axis, stays as it is.
  SetAxis(0, 56, 1.0);
  ch->ResetState(-1, 0, 1, 0);
  EXPECT_EQ(Exec(*ch, "G600 X20 I3 Z5"), 0);
  ExpectFields(20.0, 3.0, 5.0);
}

// The rule on the records themselves: an X record of 20 on a diameter axis gives 40, its
// centre letter I likewise; a record of a milling axis is taken as it is.
TEST_F(MacroCall, DiameterAxisRecordsAreDoubled) {
  Describe(600, {{'A', 11}, {'B', 12}, {'C', 13}});
  Program(600, "[P1]=1\n");
  SetAxis(0, 56, 1.0);
  ASSERT_EQ(CompileOne(*ch, "G600 X20 I3 Z5"), 0);
  PositionSetup::At(*ch, SLOT_IMMEDIATE, 0);
  ASSERT_GE(ch->ReadBlock(SLOT_IMMEDIATE, 0, 0, ch->GetBlockWords()), 0);
  BlockWord* words = ch->GetBlockWords();
  words[1].value = 20.0;
  words[2].value = 3.0;
  int r = -1;
  Drive([&] { r = ch->CallMacroGCode(600); });
  EXPECT_EQ(r, 0);
  ExpectFields(40.0, 6.0, 5.0);
}

// Regression: the fields beyond the block's last word read the earlier block's words.
TEST_F(MacroCall, FieldWithoutAWordGetsZeroNotAnEarlierBlocksValue) {
  Describe(600, {{'X', 11}, {'Y', 12}, {'Z', 13}});
  Program(600, "[P1]=1\n");
  ch->ResetState(-1, 0, 1, 0);
  EXPECT_EQ(Exec(*ch, "G600 X7 Y8 Z9"), 0);
  ch->ResetState(-1, 0, 1, 0);
  EXPECT_EQ(Exec(*ch, "G600 X4"), 0);
  ExpectFields(4.0, 0.0, 0.0);
}

TEST_F(MacroCall, ProgramRunsAsACalledProgramAndTheRunGoesOn) {
  Describe(600, {{'X', 11}});
  Program(600, "[P2]=[P11]+1\n");
  std::vector<int> depths;
  EXPECT_EQ(Run(*ch, {"G600 X5", "[P3]=[P2]*10", "M30"}), 0);
  EXPECT_EQ(ch->GetVariable(2), 6.0);
  EXPECT_EQ(ch->GetVariable(3), 60.0);
  EXPECT_EQ(ch->GetActiveMacroNumber(), 0);  // cleared when the macro's frame was popped
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], std::make_pair(13, std::string("C:\\PLC\\SYS-EXE-G600")));
  EXPECT_EQ(events[1].first, 14);
}

TEST_F(MacroCall, CallPushesAFrameInTheSlotOfItsLevel) {
  Describe(600, {{'X', 11}});
  Program(600, "[P1]=1\n");
  IsoChannelProbe::Position(*ch).m_CallDepth = 2;
  EXPECT_EQ(Exec(*ch, "G600 X1"), 0);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_CallDepth, 3);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_ExecPos.slot, SLOT_FIRST_CALL + 2);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_ExecPos.block, 0);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_CallStack[2].block, 1);  // returns after the call
  EXPECT_EQ(ch->GetActiveMacroNumber(), 600);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_MacroSlot, SLOT_FIRST_CALL + 2);
  EXPECT_EQ(ch->PopCallFrame(), 1);
  EXPECT_EQ(ch->GetActiveMacroNumber(), 0);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].first, 14);
}

TEST_F(MacroCall, MissingFilesOrFullCallStackGiveThree) {
  Describe(600, {{'X', 11}});
  EXPECT_EQ(Exec(*ch, "G600 X1"), 3);  // no SYS-EXE-G600
  Program(601, "[P1]=1\n");
  EXPECT_EQ(Exec(*ch, "G601 X1"), 3);  // no SYS-GUI-G601
  WriteFile("C:\\PLC\\SYS-GUI-G602", "#NAME_FILE_DATA#\n#START_FILE#\n");
  Program(602, "[P1]=1\n");
  EXPECT_EQ(Exec(*ch, "G602 X1"), 3);  // not a description file
  Program(600, "[P1]=1\n");
  IsoChannelProbe::Position(*ch).m_CallDepth = CALL_STACK;
  EXPECT_EQ(Exec(*ch, "G600 X1"), 3);
  EXPECT_EQ(ch->GetVariable(11), 1.0);  // the variables stay written
  EXPECT_EQ(ch->GetActiveMacroNumber(), 0);
  IsoChannelProbe::Position(*ch).m_CallDepth = 0;
  Program(603, "G1 X\n");
  Describe(603, {{'X', 11}});
  EXPECT_EQ(Exec(*ch, "G603 X1"), 3);  // the program does not compile
  EXPECT_TRUE(events.empty());
}

TEST_F(MacroCall, FilesWithACommentInTheirNameAreFound) {
  Describe(600, {{'X', 11}});
  WriteFile("C:\\PLC\\SYS-EXE-G600 FACING.ISO", "[P1]=1\n");
  EXPECT_EQ(Exec(*ch, "G600 X2"), 0);
  EXPECT_EQ(ch->GetVariable(11), 2.0);
}

TEST_F(MacroCall, GraphicChannelRunsTheMacroWithoutEvents) {
  IsoChannel& graph = Open(CH_GRAPHIC, 1);
  graph.ResetState(-1, 0, 1, 0);
  Describe(600, {{'X', 11}});
  Program(600, "[P1]=1\n");
  EXPECT_EQ(Exec(graph, "G600 X3"), 0);
  EXPECT_EQ(graph.GetVariable(11), 3.0);
  EXPECT_EQ(graph.GetActiveMacroNumber(), 600);
  EXPECT_EQ(graph.PopCallFrame(), 1);
  EXPECT_EQ(graph.GetActiveMacroNumber(), 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(MacroCall, ActiveMacroClearedByProgramStartAndInitialisation) {
  Describe(600, {{'X', 11}});
  Program(600, "[P1]=1\n");
  EXPECT_EQ(Exec(*ch, "G600 X3"), 0);
  EXPECT_EQ(ch->GetActiveMacroNumber(), 600);
  IsoChannelProbe::Position(*ch).m_CallDepth = 0;
  EXPECT_EQ(Run(*ch, {"[P5]=1"}), 0);
  EXPECT_EQ(ch->GetActiveMacroNumber(), 0);
  EXPECT_EQ(Exec(*ch, "G600 X3"), 0);
  EXPECT_EQ(ch->GetActiveMacroNumber(), 600);
  Open(1);
  EXPECT_EQ(ch->GetActiveMacroNumber(), 0);
}

}  // namespace
