// Sub-program calls, returns and chaining, and the call stack they use.
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

class SubPrograms : public Iso1RunFixture {
 protected:
  void SetUp() override {
    Iso1RunFixture::SetUp();
    for (const char* d : {"C:\\ISO", "C:\\ISO\\JOB", "C:\\ISO\\TORCALL", "C:\\ISO\\OTHER"})
      _mkdir(d);
    for (int v = 1; v <= 5; ++v) ch->SetVariable(v, 0);
  }
  // The main program loaded from C:\ISO\JOB\MAIN.
  int RunMain(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    WriteFile("C:\\ISO\\JOB\\MAIN", text);
    EXPECT_EQ(ch->LoadProgramFile(SLOT_MAIN, "C:\\ISO\\JOB\\MAIN"), 1);
    EXPECT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
    return RunCompiled(*ch);
  }
  // The text operand as TEXT statements leave it.
  void SetText(const std::string& s) {
    for (const std::string& line : {std::string("TEXT\"\""), "TEXT\"" + s + "\""}) {
      ReadyLine(*ch, line);
      ASSERT_EQ(ch->ExecuteStatement(), 0) << line;
    }
    ASSERT_STREQ(ch->GetTextOperand(), s.c_str());
  }
  // The call stack emptied.
  void ReturnFromAllCalls() {
    while (ch->PopCallFrame()) {
    }
  }
};

TEST_F(SubPrograms, OwnFolderComesBeforeTheCalledProgramsFolder) {
  WriteFile("C:\\ISO\\JOB\\P7", "[P1]=1\n");
  WriteFile("C:\\ISO\\TORCALL\\P7", "[P1]=2\n");
  EXPECT_EQ(RunMain({"M98 P7", "[P3]=[P1]"}), 0);
  EXPECT_EQ(ch->GetVariable(3), 1.0);  // and the run goes on after the calling block
  std::filesystem::remove(Host("C:\\ISO\\JOB\\P7"));
  EXPECT_EQ(RunMain({"M98 P7", "[P3]=[P1]"}), 0);
  EXPECT_EQ(ch->GetVariable(3), 2.0);
  // A name followed by a blank and any text is found too.
  WriteFile("C:\\ISO\\JOB\\P9 ROUGHING", "[P4]=9\n");
  EXPECT_EQ(RunMain({"M98 P9"}), 0);
  EXPECT_EQ(ch->GetVariable(4), 9.0);
}

TEST_F(SubPrograms, NestedCallLooksInItsCallersFolder) {
  WriteFile("C:\\ISO\\TORCALL\\P8", "M98 P11\n[P2]=[P1]+1\n");
  WriteFile("C:\\ISO\\JOB\\P11", "[P1]=11\n");
  EXPECT_EQ(RunMain({"M98 P8"}), 0);
  EXPECT_EQ(ch->GetVariable(2), 12.0);
  // Not found anywhere: the call is refused and the run ends with a program error.
  EXPECT_EQ(RunMain({"M98 P404"}), 4);
  // A main program without a folder calls only from C:\ISO\TORCALL.
  ch->LoadProgramFile(SLOT_MAIN, "");
  EXPECT_EQ(Run(*ch, {"M98 P11"}), 4);
}

TEST_F(SubPrograms, FortyFirstNestedCallIsRefused) {
  WriteFile("C:\\ISO\\TORCALL\\P1", "[P1]=[P1]+1\nM98 P1\n");
  EXPECT_EQ(RunMain({"M98 P1"}), 4);
  EXPECT_EQ(ch->GetVariable(1), 40.0);

  ReturnFromAllCalls();
  ExecutionPosition target;
  for (int k = 0; k < CALL_STACK; ++k) EXPECT_EQ(ch->PushCallFrame(target, 0), 1);
  EXPECT_EQ(ch->PushCallFrame(target, 0), 0);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_CallDepth, CALL_STACK);
}

TEST_F(SubPrograms, PushWithAdvanceReturnsToTheNextBlock) {
  ReturnFromAllCalls();
  ch->SetExecutionPosition(7, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  ExecutionPosition target;
  target.slot = SLOT_FIRST_CALL;
  ASSERT_EQ(ch->PushCallFrame(target, 1), 1);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_ExecPos.slot, SLOT_FIRST_CALL);
  ASSERT_EQ(ch->PopCallFrame(), 1);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_ExecPos.block, 8);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_ExecPos.slot, SLOT_MAIN);
  EXPECT_EQ(ch->PopCallFrame(), 0);
}

TEST_F(SubPrograms, ProgramZeroIsNamedByTheText) {
  WriteFile("C:\\ISO\\TORCALL\\CONTOUR1", "[P5]=1\n");
  SetText("CONTOUR1");  // TEXT's string
  EXPECT_EQ(RunMain({"M98 P0"}), 0);
  EXPECT_EQ(ch->GetVariable(5), 1.0);
  // A text is a name, never a pattern or a way out of the folders.
  WriteFile("C:\\ISO\\OTHER\\P3", "[P5]=3\n");
  for (const char* text : {"CONTOUR*", "..\\OTHER\\P3", "P?"}) {
    SetText(text);
    ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    EXPECT_EQ(ch->CallSubProgram(0, 1), 3) << text;
  }
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_CallDepth, 0);
}

TEST_F(SubPrograms, ChainingByParameterOrNumber) {
  WriteFile("C:\\ISO\\TORCALL\\P15", "[P1]=15\nM2\n");
  SetGen(181, 2);
  SetGen(184, 15);
  EXPECT_EQ(RunMain({"M97 P0", "[P1]=99"}), 0);
  EXPECT_EQ(ch->GetVariable(1), 15.0);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_CallDepth, 0);
  SetGen(184, 0);  // nothing to chain to: the program goes on
  EXPECT_EQ(RunMain({"M97 P0", "[P1]=99"}), 0);
  EXPECT_EQ(ch->GetVariable(1), 99.0);
  EXPECT_EQ(RunMain({"M97 P-3"}), 4);
  EXPECT_EQ(RunMain({"M97 P16"}), 4);
  // A chained program ends as a main program does, without returning.
  WriteFile("C:\\ISO\\JOB\\P16", "[P2]=16\n");
  EXPECT_EQ(RunMain({"M97 P16", "[P2]=99"}), 0);
  EXPECT_EQ(ch->GetVariable(2), 16.0);
}

TEST_F(SubPrograms, CalledProgramReadLineByLine) {
  WriteFile("C:\\ISO\\TORCALL\\P5", "[P1]=7\n[P1]=[P1]+1\n");
  const std::string text = "M98 P5\n[P2]=[P1]\n";
  WriteFile("C:\\ISO\\MAIN.ISO", text);
  FILE* f = krn::fopen("C:\\ISO\\MAIN.ISO", "r");
  ASSERT_NE(f, nullptr);
  ch->LoadProgramFile(SLOT_MAIN, "C:\\ISO\\MAIN.ISO");
  // Started line by line from the file.
  ch->StartRun(-1, 0, 0, 0, 1, 0, 0, nullptr);
  ch->ResetState(-1, 0, 1, 0);
  ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, f, static_cast<int>(text.size()), 0);
  int r = -1;
  Drive([&] { r = ch->RunPartProgram(); });
  ch->Close();
  EXPECT_EQ(r, 0);
  EXPECT_EQ(ch->GetVariable(2), 8.0);  // the called file ends with an implied M99
}

TEST_F(SubPrograms, M98RefusedWhileFedByDnc) {
  WriteFile("C:\\ISO\\TORCALL\\P7", "[P1]=1\n");
  ch->StartRun(-1, 0, 0, 0, 0, 1, 0, nullptr);  // a run fed by DNC
  EXPECT_EQ(ch->CallSubProgram(7, 1), 3);
  ch->Close();
  ch->StartRun(-1, 0, 0, 0, 0, 0, 0, nullptr);  // a run from the compiled program
  ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  ReturnFromAllCalls();
  EXPECT_EQ(ch->CallSubProgram(7, 1), 0);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_ExecPos.slot, SLOT_FIRST_CALL);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_ExecPos.callKind, 1);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_CallStack[0].block, 1);
}

}  // namespace
