// The compile threads: loading and compiling a part program on ISO 1, its progress stages, the
// run it requests, the graphic estimate and the faults of bad input.
#include <atomic>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/core/RecordingDisplay.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/PositioningFixture.h"

namespace {

using Stage = std::pair<int, int>;

// The reading of a file reports its progress now and then on the clock: such a report depends
// on how fast the compile thread runs, so the stage lists leave it out.
bool IsReadingProgress(int stage, int percent) {
  return stage == 1 && percent != 33 && percent != 66 && percent != 99;
}

class CompileThreads : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    _mkdir("C:\\ISO");
    Drain();
  }

  static void Drain() { RecordingDisplay::Installed().TakePosts(); }

  // The stages posted to the window so far.
  std::vector<Stage> Stages() {
    std::vector<Stage> out;
    for (const RecordingDisplay::Post& p : RecordingDisplay::Installed().TakePosts())
      if (p.window == &window && !IsReadingProgress(p.word, p.data))
        out.push_back({p.word, p.data});
    return out;
  }

  // Compiles the file on ISO 1 (without its channel thread) and waits for the compile thread.
  IsoChannel& Compile(const char* path) {
    IsoChannel& ch = Open(CH_ISO1);
    EXPECT_EQ(ch.StartProgramCompile(path, &window, -1, 0, 0, 0, 0, 0), 1);
    ch.WaitCompileThread();
    return ch;
  }

  char window = 0;  // the progress window's handle, as the engine sees it
};

const std::vector<Stage> kPrepared = {{1, 33}, {1, 66}, {1, 99}};

std::vector<Stage> Then(std::vector<Stage> a, Stage last) {
  a.push_back(last);
  return a;
}

TEST_F(CompileThreads, ProgramIsCompiledAndItsRunRequested) {
  WriteFile("C:\\ISO\\P1.TXT", "g1 x10 f1000\n(done)\n");
  IsoChannel& ch = Compile("C:\\ISO\\P1.TXT");
  EXPECT_EQ(Stages(), Then(kPrepared, {0, 0}));
  EXPECT_EQ(ch.IsProgramActive(), 1);
  EXPECT_EQ(ch.IsProgramCompileRunning(), 0);
  ASSERT_GE(ch.Source(SLOT_MAIN).GetLineCount(), 2);
  EXPECT_STREQ(ch.Source(SLOT_MAIN).GetLine(0), "G1 X10 F1000");
  EXPECT_STREQ(ch.GetProgramName(SLOT_MAIN), "C:\\ISO\\P1.TXT");
  // A compile while the run is active is refused and leaves the program alone.
  EXPECT_EQ(ch.StartProgramCompile("C:\\ISO\\P1.TXT", &window, -1, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(Stages(), (std::vector<Stage>{{-2, 0}}));
  EXPECT_STREQ(ch.Source(SLOT_MAIN).GetLine(0), "G1 X10 F1000");
}

// A new load into slot 91 waits until the previous run's "Free Memory" is done with it.
TEST_F(CompileThreads, LoadWaitsForTheFreeMemoryThreadOfThePreviousRun) {
  WriteFile("C:\\ISO\\P1.TXT", "G1 X1\n");
  IsoChannel& ch = Open(CH_ISO1);
  static std::atomic<bool> release;
  release = false;
  IsoChannelProbe::Threads(ch).m_FreeMemoryHandle = _beginthreadex(
      nullptr, 0,
      [](void*) -> unsigned {
        while (!release) Sleep(0);
        return 0;
      },
      nullptr, 0, nullptr);
  ASSERT_NE(IsoChannelProbe::Threads(ch).m_FreeMemoryHandle, 0u);
  ch.ReportCompileProgress(42, 0, nullptr);
  ASSERT_EQ(ch.StartProgramCompile("C:\\ISO\\P1.TXT", &window, -1, 0, 0, 0, 0, 0), 1);
  for (int i = 0; i < 20000; ++i) Sleep(0);
  EXPECT_EQ(IsoChannelProbe::Compile(ch).m_ProgressStage, 42) << "nothing before the slot is free";
  EXPECT_TRUE(Stages().empty());
  release = true;
  ch.WaitCompileThread();
  EXPECT_EQ(Stages(), Then(kPrepared, {0, 0}));
  EXPECT_EQ(IsoChannelProbe::Threads(ch).m_FreeMemoryHandle, 0u);
}

TEST_F(CompileThreads, MissingFileReportsSeven) {
  IsoChannel& ch = Compile("C:\\ISO\\NONE.TXT");
  EXPECT_EQ(Stages(), Then(kPrepared, {-7, 0}));
  EXPECT_EQ(ch.IsProgramActive(), 0);
  EXPECT_EQ(ch.IsProgramCompileRunning(), 0);
}

TEST_F(CompileThreads, CompileErrorOnLineTwelveShowsThatLine) {
  std::string text;
  for (int i = 1; i <= 11; ++i) text += "G1 X" + std::to_string(i) + "\n";
  text += "XX5\nG1 X0\n";
  WriteFile("C:\\ISO\\BAD.TXT", text);
  IsoChannel& ch = Compile("C:\\ISO\\BAD.TXT");
  EXPECT_EQ(Stages(), Then(kPrepared, {-5, 0}));
  EXPECT_EQ(ch.IsProgramActive(), 0);
  ExecutionPosition shown;
  EXPECT_EQ(ch.GetDisplayPosition(&shown), 11);
  EXPECT_EQ(shown.slot, SLOT_MAIN);
}

// A zero byte hides nothing: its line is a compile error, whole or streamed.
TEST_F(CompileThreads, AZeroByteIsACompileErrorOnItsLine) {
  SetGen(88, 0x20000);  // no estimate on the graphic channel
  WriteFile("C:\\ISO\\ZERO.TXT", "G1 X1\nG1 X2" + std::string(1, '\0') + "Y9\nG1 X3\n");
  IsoChannel& ch = Compile("C:\\ISO\\ZERO.TXT");
  EXPECT_EQ(Stages(), Then(kPrepared, {-5, 0}));
  EXPECT_EQ(ch.IsProgramActive(), 0);
  ExecutionPosition shown;
  EXPECT_EQ(ch.GetDisplayPosition(&shown), 1);

  WriteFile("C:\\ISO\\ZERO.TXT", "G1 X2" + std::string(1, '\0') + "Y9\nG1 X3\n");
  IsoChannel& streamed = Open(CH_ISO1);
  ASSERT_EQ(streamed.StartProgramCompile("C:\\ISO\\ZERO.TXT", &window, -1, 0, 0, 0, 1, 0), 1);
  streamed.WaitCompileThread();
  EXPECT_EQ(streamed.IsProgramActive(), 0);
}

TEST_F(CompileThreads, WrongChannelKindIsRefused) {
  IsoChannel& g = Open(CH_GRAPHIC, 1);
  EXPECT_EQ(g.StartProgramCompile("C:\\ISO\\P1.TXT", &window, -1, 0, 0, 0, 0, 0), 0);
  IsoChannel& ch = Open(CH_ISO1);
  EXPECT_EQ(ch.StartGraphCompile(nullptr, 1, &window, nullptr, 0), 0);
  EXPECT_EQ(Stages(), (std::vector<Stage>{{-1, 0}, {-1, 0}}));
}

TEST_F(CompileThreads, EndLineIsStoredOneLower) {
  WriteFile("C:\\ISO\\P1.TXT", "G1 X1\n");
  for (auto [given, stored] : {std::pair{5, 4}, {0, 0}, {-3, -3}}) {
    IsoChannel& ch = Open(CH_ISO1);  // no run active: the compile is taken
    ASSERT_EQ(ch.StartProgramCompile("C:\\ISO\\P1.TXT", nullptr, -1, given, 0, 0, 0, 0), 1);
    ch.WaitCompileThread();
    EXPECT_EQ(IsoChannelProbe::Compile(ch).m_EndLine, stored) << given;
  }
}

// A file of 10,000,000 bytes or more is not held for the graphic channel's estimate.
TEST_F(CompileThreads, GraphicEstimateOnlyBelowTenMillionBytes) {
  // The file too big first: the graphic channel has held no program yet.
  for (auto [size, estimated] : {std::pair{10000000, false}, {9999999, true}}) {
    SCOPED_TRACE(size);
    std::string text = "G1 X1\n";
    std::string blank(299, ' ');
    blank += '\n';
    while (text.size() + blank.size() <= static_cast<size_t>(size)) text += blank;
    text += std::string(static_cast<size_t>(size) - text.size() - 1, ' ') + "\n";
    ASSERT_EQ(text.size(), static_cast<size_t>(size));
    WriteFile("C:\\ISO\\BIG.TXT", text);
    IsoChannel& g = Open(CH_GRAPHIC, 1);
    IsoChannel& ch = Compile("C:\\ISO\\BIG.TXT");
    EXPECT_EQ(ch.IsProgramActive(), 1);
    EXPECT_EQ(ch.IsProgramPrecompiled(), estimated ? 1 : 0);
    g.WaitCompileThread();
    EXPECT_STREQ(IsoChannelProbe::Compile(g).m_ProgramPath, estimated ? "C:\\ISO\\BIG.TXT" : "");
    if (estimated) {
      EXPECT_EQ(g.GetIsoNumber(), 1);
    }
    // The run of a program too big to estimate has no time to its end: never 1 s (the estimate
    // it does not have, 0, less the time it has run).
    EXPECT_EQ(g.GetSimulatedRemainingTime(CH_ISO1) == IsoChannel::kTimeUnknown, !estimated);
    g_CNC.Iso().Stop();
    ch.Close();  // the requested run ends: the channel runs no thread
  }
}

TEST_F(CompileThreads, NothingIsHeldInMemoryWithGeneralParameter88Bit17) {
  SetGen(88, 0x20000);
  WriteFile("C:\\ISO\\P1.TXT", "G1 X1\n");
  IsoChannel& g = Open(CH_GRAPHIC, 1);
  Compile("C:\\ISO\\P1.TXT");
  g.WaitCompileThread();
  EXPECT_EQ(g.Source(SLOT_MAIN).GetLineCount(), 0);
  EXPECT_STREQ(IsoChannelProbe::Compile(g).m_ProgramPath, "");
}

TEST_F(CompileThreads, LinesKeepTheirCaseWithGeneralParameter88Bit11) {
  SetGen(88, 0x800);
  WriteFile("C:\\ISO\\P1.TXT", "G1 X1 (fine)\n");
  IsoChannel& ch = Compile("C:\\ISO\\P1.TXT");
  EXPECT_STREQ(ch.Source(SLOT_MAIN).GetLine(0), "G1 X1 (fine)");
}

// Regression: a line of more than 300 characters was read whole into a buffer one byte too
// short, whole or streamed. It is taken as lines of at most 300 characters.
TEST_F(CompileThreads, LinesLongerThan300CharactersAreCut) {
  SetGen(88, 0x20000);  // no estimate on the graphic channel
  std::string line = "G1 X1" + std::string(395, ' ');
  WriteFile("C:\\ISO\\LONG.TXT", line + "\nG1 X2\n");
  for (int streamed : {0, 1}) {
    SCOPED_TRACE(streamed);
    IsoChannel& ch = Open(CH_ISO1);  // no run active: the compile is taken
    ASSERT_EQ(ch.StartProgramCompile("C:\\ISO\\LONG.TXT", &window, -1, 0, 0, 0, streamed, 0), 1);
    ch.WaitCompileThread();
    EXPECT_EQ(Stages(), Then(kPrepared, {0, 0}));
    ASSERT_GE(ch.Source(SLOT_MAIN).GetLineCount(), 1);
    EXPECT_EQ(ch.Source(SLOT_MAIN).GetLine(0), line.substr(0, 300));
    if (streamed) {
      EXPECT_EQ(std::string(IsoChannelProbe::Compile(ch).m_CurrentLine), line.substr(0, 300));
      ExecutionPosition pos;
      ch.GetExecutionPosition(&pos);
      ASSERT_NE(pos.file, nullptr);
      std::fclose(pos.file);
      ch.SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    } else {
      ASSERT_GE(ch.Source(SLOT_MAIN).GetLineCount(), 3);
      EXPECT_EQ(ch.Source(SLOT_MAIN).GetLine(1), line.substr(300));
      EXPECT_STREQ(ch.Source(SLOT_MAIN).GetLine(2), "G1 X2");
    }
  }
}

// Streamed: only the first line is compiled; the file travels with the run.
TEST_F(CompileThreads, StreamedProgramStartsWithItsFirstLine) {
  SetGen(88, 0x800);
  WriteFile("C:\\ISO\\S.TXT", "g1 x1\nG1 X2\n");
  IsoChannel& ch = Open(CH_ISO1);
  ASSERT_EQ(ch.StartProgramCompile("C:\\ISO\\S.TXT", &window, -1, 0, 0, 0, 1, 0), 1);
  ch.WaitCompileThread();
  EXPECT_EQ(Stages(), Then(kPrepared, {0, 0}));
  EXPECT_EQ(ch.IsProgramActive(), 1);
  EXPECT_TRUE(ch.IsLineByLineRun());
  EXPECT_EQ(ch.IsProgramPrecompiled(), 0);
  EXPECT_EQ(ch.Source(SLOT_MAIN).GetLineCount(), 1);
  EXPECT_STREQ(ch.Source(SLOT_MAIN).GetLine(0), "G1 X1");  // the first line is always upper-cased
  ExecutionPosition pos;
  ch.GetExecutionPosition(&pos);
  ASSERT_NE(pos.file, nullptr);
  EXPECT_EQ(pos.fileSize, 12 + 1);
  std::fclose(pos.file);
  ch.SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
}

TEST_F(CompileThreads, GraphCompileOfALineListStartsTheSimulation) {
  IsoChannel& g = Open(CH_GRAPHIC, 1);
  std::vector<std::string> lines = {"G1 X1 F100", "G1 X2"};
  ASSERT_EQ(g.StartGraphCompile(nullptr, 1, &window, &lines, 0), 1);
  lines.clear();  // the list was copied
  g.WaitCompileThread();
  EXPECT_EQ(g.IsGraphCompileRunning(), 0);
  EXPECT_TRUE(g.HasThread());
  // The simulation ends and posts its final stage.
  for (int i = 0; i < 2000000 && g.IsProgramActive(); ++i) Sleep(0);
  EXPECT_EQ(g.IsProgramActive(), 0);
  EXPECT_EQ(g.GetResult(), 0);
  EXPECT_EQ(Stages(), Then(kPrepared, {0, 0}));
}

// An editor's text compiled for its check: the main slot bears the edited file's name, by
// which the editor tells its own faulty lines from those of called programs.
TEST_F(CompileThreads, GraphCompileOfALineListNamesTheMainSlotByItsPath) {
  IsoChannel& g = Open(CH_GRAPHIC, 1);
  std::vector<std::string> lines = {"G1 X1 F100"};
  ASSERT_EQ(g.StartGraphCompile("C:\\ISO\\EDITED.ISO", 1, &window, &lines, 0), 1);
  g.WaitCompileThread();
  for (int i = 0; i < 2000000 && g.IsProgramActive(); ++i) Sleep(0);
  EXPECT_STREQ(g.GetProgramName(SLOT_MAIN), "C:\\ISO\\EDITED.ISO");
}

// The simulation view's hole counts start from 0 with every program compiled for it.
TEST_F(CompileThreads, GraphCompileClearsTheHoleCounts) {
  IsoChannel& g = Open(CH_GRAPHIC, 1);
  for (int op = 0; op < CYCLE_OPERATIONS; ++op)
    for (int k = 0; k <= op; ++k) g.CountOperation(static_cast<CycleOperation>(op));
  std::vector<std::string> lines = {"G1 X1 F100"};
  ASSERT_EQ(g.StartGraphCompile(nullptr, 1, &window, &lines, 0), 1);
  g.WaitCompileThread();
  for (int i = 0; i < 2000000 && g.IsProgramActive(); ++i) Sleep(0);
  ASSERT_EQ(g.IsProgramActive(), 0);
  for (int op = 0; op < CYCLE_OPERATIONS; ++op)
    EXPECT_EQ(g.GetOperationCount(static_cast<CycleOperation>(op)), 0) << op;
}

// The estimate of a run follows it into the programs it calls from its own folder, and starts
// where the axes stand: X at 100, the first move (to Z-10, its start unknown) adds nothing, then
// 90 mm to X10 and 30 mm in the called program, both at 0.5 mm/s. (The graphic channel's copy of
// the program had no name, so that the call found no program and ended the estimate; and the
// axes that the first move left alone were taken at 0.)
TEST_F(CompileThreads, TheEstimateFollowsTheCalledProgramsFromWhereTheAxesStand) {
  WriteFile("C:\\ISO\\P100", "G1 X40 F30\nM99\n");
  WriteFile("C:\\ISO\\MAIN.ISO", "G90 G0 Z-10\nG1 X10 F30\nM98 P100\nM30\n");
  IsoChannel& g = Open(CH_GRAPHIC, 1);
  IsoChannel& ch = Open(CH_ISO1);
  const int32_t x = ch.GetMachineAxis(0);
  g_CNC.Axes().PresetAxisPosition(x, 100.0);
  Compile("C:\\ISO\\MAIN.ISO");
  g.WaitCompileThread();
  for (int i = 0; i < 2000000 && g.IsProgramActive(); ++i) Sleep(0);
  EXPECT_EQ(g.GetProgramName(SLOT_MAIN), std::string("C:\\ISO\\MAIN.ISO"));
  EXPECT_NEAR(g.PathRecords().m_SimulatedTime, 240.0, 1e-9);
  g_CNC.Axes().ClearPresetOffset(x);
  g_CNC.Iso().Stop();
  ch.Close();  // the requested run ends: the channel runs no thread
}

TEST_F(CompileThreads, ProgramPathsResolveInTheMainProgramsFolder) {
  IsoChannel& ch = Open(CH_ISO1);
  char out[MAX_PATH];
  EXPECT_EQ(ch.ResolveProgramPath(out, "SUB1"), nullptr);
  WriteFile("C:\\ISO\\MAIN.TXT", "G1 X1\n");
  ASSERT_EQ(ch.LoadProgramFile(SLOT_MAIN, "C:\\ISO\\MAIN.TXT"), 1);
  ASSERT_NE(ch.ResolveProgramPath(out, "SUB1"), nullptr);
  EXPECT_STREQ(out, "C:\\ISO\\SUB1");
  ASSERT_NE(ch.ResolveProgramPath(out, "D:\\X\\SUB1"), nullptr);
  EXPECT_STREQ(out, "D:\\X\\SUB1");
}

// A name with wildcard characters names no file: it is not a pattern.
TEST_F(CompileThreads, FindProgramFileTakesNoPatterns) {
  WriteFile("C:\\ISO\\P100 FLANGE.TXT", "G1\n");
  IsoChannel& ch = Open(CH_ISO1);
  char out[MAX_PATH];
  ASSERT_EQ(ch.FindProgramFile(out, "C:\\ISO", "P100"), 1);
  EXPECT_STREQ(out, "C:\\ISO\\P100 FLANGE.TXT");
  WriteFile("C:\\ISO\\P100", "G1\n");
  ASSERT_EQ(ch.FindProgramFile(out, "C:\\ISO", "P100"), 1);
  EXPECT_STREQ(out, "C:\\ISO\\P100");
  EXPECT_EQ(ch.FindProgramFile(out, "C:\\ISO", "P*"), 0);
  EXPECT_EQ(ch.FindProgramFile(out, "C:\\ISO", "P10?"), 0);
}

}  // namespace

namespace {

class EndToEnd : public PositioningFixture {};

// From the drive to the axes: compile, a run that waits for the cycle start, the axes at the
// programmed end points, result 11, the position back at the start and slot 91 freed.
TEST_F(EndToEnd, ProgramFromTheDriveRunsAfterTheCycleStart) {
  _mkdir("C:\\ISO");
  WriteFile("C:\\ISO\\E2E.TXT", "G1 X10 Y5 F1000\nG1 Z-2\n");
  IsoChannel& g = Open(CH_GRAPHIC, 1);
  char window = 0;
  RecordingDisplay::Installed().TakePosts();
  ASSERT_EQ(ch->Init(CH_ISO1, 1, 0), 1);
  ASSERT_EQ(ch->StartProgramCompile("C:\\ISO\\E2E.TXT", &window, -1, 0, 0, 0, 0, 0), 1);
  Do([&] { ch->WaitCompileThread(); });
  std::vector<Stage> stages;
  for (const RecordingDisplay::Post& p : RecordingDisplay::Installed().TakePosts())
    if (p.window == &window && !IsReadingProgress(p.word, p.data))
      stages.push_back({p.word, p.data});
  EXPECT_EQ(stages, Then(kPrepared, {0, 0}));
  ASSERT_EQ(ch->IsProgramActive(), 1);
  // The graphic channel estimates the program held in memory.
  g.WaitCompileThread();
  EXPECT_STREQ(IsoChannelProbe::Compile(g).m_ProgramPath, "C:\\ISO\\E2E.TXT");

  Do([&] {
    for (int i = 0; i < 2000; ++i) Sleep(0);
  });
  EXPECT_TRUE(moves.empty()) << "nothing moves before the cycle start";
  ch->CycleStart();
  Do([&] {
    while (!g_CNC.Plc().GetFlagBit(0, 6)) Sleep(0);  // M30 reached: the operator ends the run
    ch->Abort();
    while (ch->IsProgramActive()) Sleep(0);
  });
  EXPECT_EQ(ch->GetResult(), 11);
  EXPECT_NEAR(g_CNC.Axes().GetAxisPosition(0), 10.0, 1e-3);
  EXPECT_NEAR(g_CNC.Axes().GetAxisPosition(1), 5.0, 1e-3);
  EXPECT_NEAR(g_CNC.Axes().GetAxisPosition(2), -2.0, 1e-3);
  ExecutionPosition pos;
  ch->GetExecutionPosition(&pos);
  EXPECT_EQ(pos.block, 0);
  EXPECT_EQ(pos.slot, SLOT_MAIN);
  ch->WaitFreeMemory();
  EXPECT_EQ(ch->Source(SLOT_MAIN).GetLineCount(), 0);
  EXPECT_EQ(ch->Program(SLOT_MAIN).GetBlockCount(), 0);
}

}  // namespace
