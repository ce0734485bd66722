// The program run: results, the display line, block search and line-by-line runs from a file.
#include "io/plc/PLC_Module.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

class RunProgram : public Iso1RunFixture {
 protected:
  // A run line by line from a file under the machine root.
  int RunFile(const std::string& text, int fileSize) {
    _mkdir("C:\\ISO");
    WriteFile("C:\\ISO\\LBL.ISO", text);
    FILE* f = krn::fopen("C:\\ISO\\LBL.ISO", "r");
    EXPECT_NE(f, nullptr);
    ch->StartRun(-1, 0, 0, 0, 1, 0, 0, nullptr);  // line by line; the file's position below
    ch->ResetState(-1, 0, 1, 0);
    ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, f, fileSize, 0);
    int r = -1;
    Drive([&] { r = ch->RunPartProgram(); });
    // The run's flag down with the channel's close, and the next run from the compiled program.
    ch->Close();
    ch->StartRun(-1, 0, 0, 0, 0, 0, 0, nullptr);
    ch->Close();
    return r;
  }
};

TEST_F(RunProgram, DisplayLineIsOneBasedAfterTheRun) {
  ASSERT_EQ(Run(*ch, {"[P1]=1", "[P2]=2", "M2", "[P3]=3"}), 0);
  EXPECT_EQ(ch->GetVariable(9), 3.0);
  EXPECT_EQ(ch->GetVariable(3), 0.0);
  ASSERT_EQ(Run(*ch, {"[P1]=1", "[P1]=[P1]/0"}), 4);
  EXPECT_EQ(ch->GetVariable(9), 2.0);
}

TEST_F(RunProgram, DirectStartOnALineWithoutBlockFails) {
  Load(*ch, SLOT_MAIN, {"[P1]=1", "[P1]=3", "[P2]=2"});
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  ch->SetVariable(1, 0);
  ch->SetVariable(2, 0);
  EXPECT_EQ(RunCompiled(*ch, 50, 1), 3);
  EXPECT_EQ(ch->GetVariable(1), 0.0);
  EXPECT_EQ(RunCompiled(*ch, 2, 1), 0);
  EXPECT_EQ(ch->GetVariable(1), 0.0);
  EXPECT_EQ(ch->GetVariable(2), 2.0);
}

TEST_F(RunProgram, EmergencyWhileWaitingEndsWithNineAndRunsTheEndSteps) {
  Load(*ch, SLOT_MAIN, {"[P1]=1", "[P2]=2"});
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  ch->SetVariable(1, 0);
  g_CNC.SetEmergency(1);
  g_CNC.Plc().SetTemporary(59, 0);
  EXPECT_EQ(RunCompiled(*ch), 9);
  EXPECT_EQ(ch->GetVariable(1), 0.0);
  EXPECT_EQ(g_CNC.Plc().GetTemporary(59), 1000);  // the end steps ran
  EXPECT_EQ(ch->GetVariable(9), 1.0);
  g_CNC.SetEmergency(0);
}

TEST_F(RunProgram, SingleBlockWaitsForOneStepPerBlock) {
  Load(*ch, SLOT_MAIN, {"F50 D2", "[P3]=3"});
  ch->SetVariable(3, 0);
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  ch->ResetState(-1, 0, 0, 0);  // started in single block
  ch->HoldOrStep();              // one step
  int r = -1;
  // The run has used up the first block once its position, read under the channel's
  // position lock, moves to the second; the single block then waits there for a step.
  auto secondBlock = [&] {
    ExecutionPosition p;
    ch->GetExecutionPosition(&p);
    return p.block == 1;
  };
  Drive([&] { r = ch->RunPartProgram(); }, secondBlock, [&] { ch->Abort(); });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_ProgrammedFeed, 50.0);
  // Both groups of the first block ran on one step
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_SearchD, 2);
  EXPECT_EQ(ch->GetVariable(3), 0.0);
}

TEST_F(RunProgram, BlockSearchRecordsAndRestoresTheCorrectors) {
  ch->SetVariable(1, 0);
  ASSERT_EQ(Run(*ch, {"[P1]=[P1]+1", "D5", "[P1]=[P1]+1", "[P2]=[P1]"}, 3), 0);
  EXPECT_EQ(ch->GetVariable(2), 2.0);  // the blocks before the line compute too
}

TEST_F(RunProgram, LineByLineFileEndsWithAnImpliedM30) {
  const std::string text = "[P1]=1\n[P2]=2\n";
  ch->SetVariable(2, 0);
  EXPECT_EQ(RunFile(text, static_cast<int>(text.size())), 0);
  EXPECT_EQ(ch->GetVariable(2), 2.0);
  // A file that ends well before its recorded size was cut short.
  EXPECT_EQ(RunFile(text, 200), 8);
}

// The automatic screen follows a streamed run by its position, read on its own thread while the
// channel reads the file: the bytes read only grow, and end at the file's size.
TEST_F(RunProgram, AStreamedRunsPositionReadFromAnotherThreadOnlyGrows) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "[P1]=[P1]+1\n";
  text += "M30\n";
  ch->SetVariable(1, 0);
  std::atomic<bool> stop{false};
  std::atomic<bool> ordered{true};
  std::thread screen([&] {
    int32_t last = 0;
    while (!stop) {
      ExecutionPosition p;
      ch->GetExecutionPosition(&p);
      if (p.file != nullptr) {
        if (p.bytesRead < last) ordered = false;
        last = p.bytesRead;
      }
      std::this_thread::yield();
    }
  });
  EXPECT_EQ(RunFile(text, static_cast<int>(text.size())), 0);
  stop = true;
  screen.join();
  EXPECT_TRUE(ordered);
  EXPECT_EQ(ch->GetVariable(1), 200.0);
}

TEST_F(RunProgram, JumpsInALineByLineRunFail) {
  const std::string text = "N10\nGOTO 10\n";
  EXPECT_EQ(RunFile(text, static_cast<int>(text.size())), 4);
  const std::string loop = "FOR 2\nNEXT\n";
  EXPECT_EQ(RunFile(loop, static_cast<int>(loop.size())), 4);
}

}  // namespace
