// The system access statements SET and GET on ISO 1 and on the graphic channel.
#include <cstring>
#include <fstream>
#include <sstream>

#include "motion/AxisSettings.h"
#include "tests/core/CncProbe.h"
#include "io/plc/PLC_Module.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

// Two results are checked for a statement. The return value is 0 when it executed and 3 when it
// was refused outright. The variable on its left side, [P1] throughout, is a flag that receives 0
// when the access succeeded and 1 when it did not. A statement refused with 3 leaves the flag as
// it was.
class SetGet : public BlockFixture {
 protected:
  // A statement executed on the test thread (one that does not wait).
  int Now(const std::string& line) { return ExecStatement(line); }
  double P(int n) { return ch->GetVariable(n); }
  void SetP(int n, double v) { ch->SetVariable(n, v); }
  // Opened in binary so that the line ends come back as written and a test can check for \r\n. A
  // file that cannot be opened gives the same result as one with no content; Exists tells the two
  // apart.
  std::string Read(const char* path) {
    std::ifstream in(Host(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const char* path) { return std::ifstream(Host(path)).good(); }
};

TEST_F(SetGet, OutputPulseSetsTheOutputForItsTime) {
  PLC_Module& plc = g_CNC.Plc();
  bool seen = false;
  int r = -1;
  int32_t start = g_CNC.GetTimeMs();
  ReadyLine(*ch, "[P1]=SET0,5,200");
  // The pulse is over by the time the statement returns, so the output is sampled while the run is
  // driven. The condition always answers false, which keeps the drive going until the statement
  // ends. Output 5 is byte 0, bit 4, since outputs count from 1 and bits from 0.
  Drive([&] { r = ch->ExecuteStatement(); }, [&] { seen |= plc.GetOutputBit(0, 4) != 0; return false; });
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(seen);
  EXPECT_EQ(plc.GetOutputBit(0, 4), 0);
  EXPECT_GE(g_CNC.GetTimeMs() - start, 200);
  EXPECT_EQ(P(1), 0.0);
  EXPECT_EQ(Now("[P1]=SET0,161,0"), 3);
}

// Nothing here raises input 3, so the wait can end only on its limit, the 5000 ms put in temporary
// 60. The time-out is not reported in [P1], which still goes from 9 to 0, but in F62: byte 7, bit
// 5, as 7*8+5+1 = 62.
TEST_F(SetGet, InputWaitEndsOnItsTimeOutWithF62) {
  PLC_Module& plc = g_CNC.Plc();
  plc.SetTemporary(60, 5000);
  SetP(1, 9.0);
  int32_t start = g_CNC.GetTimeMs();
  EXPECT_EQ(Exec("[P1]=SET1,3,1"), 0);
  EXPECT_GT(g_CNC.GetTimeMs() - start, 5000);
  EXPECT_EQ(plc.GetFlagBit(7, 5), 1);
  EXPECT_EQ(P(1), 0.0);
}

TEST_F(SetGet, SaveAndApplyOneAxisFileOnly) {
  g_CNC.SetParam(PAR_AXIS, 2, 6, 123.0);  // software limit + of axis 2
  g_CNC.SetParam(PAR_AXIS, 1, 6, 77.0);
  // Axis 1 gets a working value (5) unlike its parameter (77), so a statement that applied more
  // than axis 2 would show up as 77 here.
  g_CNC.Axes().SetAxisParam(1, axs::SW_LIMIT_PLUS, 5.0);
  ASSERT_EQ(Now("[P1]=SET18,2,3"), 0);
  EXPECT_EQ(P(1), 0.0);
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(2, axs::SW_LIMIT_PLUS), 123.0);
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(1, axs::SW_LIMIT_PLUS), 5.0);
  ASSERT_EQ(Now("[P1]=SET18,9,0"), 0);
  EXPECT_EQ(P(1), 0.0);
}

// The second operand is the number of the first of two variables, not the index itself: with 10,
// [P10] holds the tool or row and [P11] the field. Tool 5 with field 2 therefore reaches LEN1 of
// record 4, tools counting from 1 and records from 0.
TEST_F(SetGet, ToolFieldsAndParametersByIndex) {
  SetP(10, 5.0);
  SetP(11, 2.0);
  ASSERT_EQ(Now("[P1]=SET43,10,25.0"), 0);
  EXPECT_EQ(CncProbe::Tools()[4].LEN1, 25.0);
  EXPECT_EQ(P(1), 0.0);
  ASSERT_EQ(Now("[P1]=GET43,10,[P2]"), 0);
  EXPECT_EQ(P(2), 25.0);
  // A field number the tool record does not know still executes with 0 and is reported as 1 in the
  // flag, unlike the indices below, which end the statement with 3.
  SetP(11, 21.0);
  ASSERT_EQ(Now("[P1]=SET43,10,25.0"), 0);
  EXPECT_EQ(P(1), 1.0);

  // Every index from the program is checked against its table.
  const struct {
    double a, b;
    const char* line;
  } bad[] = {{251, 0, "[P1]=SET45,10,12.5"}, {0, 0, "[P1]=SET45,10,12.5"},
             {1, 8, "[P1]=SET48,10,12.5"},   {251, 2, "[P1]=SET43,10,1"},
             {0, 2, "[P1]=GET43,10,[P2]"},    {1, 9, "[P1]=GET45,10,[P2]"},
             {150, 0, "[P1]=SET47,10,1"},     {3, -1, "[P1]=GET47,10,[P2]"}};
  for (const auto& c : bad) {
    SetP(10, c.a);
    SetP(11, c.b);
    // The mark is set anew for each row: 42 is neither 0 nor 1, so finding it afterwards proves
    // that the flag was not written.
    SetP(1, 42.0);
    EXPECT_EQ(Now(c.line), 3) << c.line << " " << c.a << "," << c.b;
    EXPECT_EQ(P(1), 42.0) << c.line;
  }
  // These selectors take the index straight from the statement instead of from a pair of
  // variables.
  EXPECT_EQ(Now("[P1]=SET46,1000,1"), 3);
  EXPECT_EQ(Now("[P1]=SET17,20,1"), 3);
  EXPECT_EQ(Now("[P1]=SET15,8,1"), 3);
  EXPECT_EQ(Now("[P1]=GET17,24,[P2]"), 3);

  // The highest row still accepted: 250 lands in row 249 of the table, while 251 was refused
  // above.
  SetP(10, 250.0);
  SetP(11, 7.0);
  ASSERT_EQ(Now("[P1]=SET45,10,12.5"), 0);
  EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN, 249, 7), 12.5);
}

// SET42: the length corrector's tool gets the length at which the tool axis's target reads v.
TEST_F(SetGet, ToolLengthFromThePosition) {
  ch->SetLengthCorrector(3);
  g_CNC.GetToolRecord(2)->LEN1 = 100.0;
  g_CNC.GetToolRecord(2)->LEN2 = 50.0;
  // Read before the statement because the expected length is built from it: the new LEN1 is the
  // old one plus the target minus v, so with a target of 20 it would be 100 + 20 - 5 = 115.
  double target = ch->GetTargetPosition(ch->GetThirdAxis());
  ASSERT_EQ(Now("[P1]=SET42,1,5.0"), 0);
  EXPECT_DOUBLE_EQ(CncProbe::Tools()[2].LEN1, 100.0 + target - 5.0);
  // The channel keeps its own sum of LEN1 and OLEN1 for the corrector; it has to follow the tool
  // record at once, or the two would disagree on the length.
  EXPECT_DOUBLE_EQ(IsoChannelProbe::Tools(*ch).m_CorrectorLength1[2],
                   CncProbe::Tools()[2].LEN1 + CncProbe::Tools()[2].OLEN1);
  ASSERT_EQ(Now("[P1]=SET42,3,5.0"), 0);  // neither length
  ch->SetLengthCorrector(0);  // no length corrector: nothing changes
  ASSERT_EQ(Now("[P1]=SET42,1,7.0"), 0);
  EXPECT_DOUBLE_EQ(CncProbe::Tools()[2].LEN1, 100.0 + target - 5.0);
  EXPECT_EQ(CncProbe::Tools()[2].LEN2, 50.0);
}

// An unknown selector executes with 0, sets the flag and clears the destination, so 5 becomes 0
// and no old value passes for a reading. GET10 is refused with 3 instead.
TEST_F(SetGet, GetReportsUnknownSelectorsInItsFlag) {
  SetP(2, 5.0);
  ASSERT_EQ(Now("[P1]=GET99,0,[P2]"), 0);
  EXPECT_EQ(P(1), 1.0);
  EXPECT_EQ(P(2), 0.0);
  EXPECT_EQ(Now("[P1]=GET10,0,[P2]"), 3);
  // GET17 counts bytes from 0 and gives the whole byte as an unsigned number: 0xA5 = 128+32+4+1 =
  // 165.
  g_CNC.Plc().SetInputByte(3, 0xA5);
  ASSERT_EQ(Now("[P1]=GET17,3,[P2]"), 0);
  EXPECT_EQ(P(2), 165.0);
  EXPECT_EQ(P(1), 0.0);
}

// The points (0,0), (2,0) and (1,1) lie in P20 to P25 as x,y pairs. The result follows directly
// behind them: centre (1,0) in P26 and P27, radius 1 in P28.
TEST_F(SetGet, CircleThroughThreePoints) {
  const double pts[6] = {0, 0, 2, 0, 1, 1};
  for (int k = 0; k < 6; ++k) SetP(20 + k, pts[k]);
  ASSERT_EQ(Now("[P1]=SET39,0,20"), 0);
  EXPECT_EQ(P(1), 0.0);
  EXPECT_NEAR(P(26), 1.0, 1e-12);
  EXPECT_NEAR(P(27), 0.0, 1e-12);
  EXPECT_NEAR(P(28), 1.0, 1e-12);
}

// Two points per line fill P20 to P27: (0,0)-(10,0) and (10,0)-(10,10). Their intersection (10,0)
// is written behind them, to P28 and P29.
TEST_F(SetGet, CornerOfTwoLines) {
  const double pts[8] = {0, 0, 10, 0, 10, 0, 10, 10};
  for (int k = 0; k < 8; ++k) SetP(20 + k, pts[k]);
  ASSERT_EQ(Now("[P1]=SET30,0,20"), 0);
  EXPECT_EQ(P(1), 0.0);
  EXPECT_NEAR(P(28), 10.0, 1e-9);
  EXPECT_NEAR(P(29), 0.0, 1e-9);
}

TEST_F(SetGet, NotGraphicSelectorsOnlySetTheFlagOnTheGraphicChannel) {
  IsoChannel& g = Open(3);
  // The words as ISO 1 reads them, executed on the graphic channel.
  auto onGraphic = [&](const std::string& line) {
    EXPECT_EQ(CompileOne(*ch, line), 0);
    EXPECT_GE(ch->ReadBlock(SLOT_IMMEDIATE, 0, 0, ch->GetBlockWords()), 0);
    std::memcpy(g.GetBlockWords(), ch->GetBlockWords(), sizeof(BlockWord) * BLOCK_WORDS);
    // The copied words do not carry a position, so the graphic channel is pointed at block 0 of
    // the immediate slot before it executes them.
    g.SetExecutionPosition(0, SLOT_IMMEDIATE, 0, 0, 0, nullptr, 0, 0);
    return g.ExecuteStatement();
  };
  ASSERT_EQ(onGraphic("[P1]=SET0,5,0"), 0);
  EXPECT_EQ(g.GetVariable(1), 1.0);
  EXPECT_EQ(g_CNC.Plc().GetOutputBit(0, 4), 0);
  // Selector 40 does work on the graphic channel, on a value each channel holds for itself: 2.5 is
  // read back here while ISO 1's stays 0, as the last check shows.
  ASSERT_EQ(onGraphic("[P1]=SET40,0,2.5"), 0);
  EXPECT_EQ(g.GetVariable(1), 0.0);
  ASSERT_EQ(onGraphic("[P1]=GET40,0,[P2]"), 0);
  EXPECT_EQ(g.GetVariable(2), 2.5);
  ASSERT_EQ(onGraphic("[P1]=GET46,5,[P2]"), 0);
  EXPECT_EQ(g.GetVariable(1), 1.0);
  EXPECT_EQ(ch->GetCycleScratchValue(), 0.0);
}

// ---- User files ------------------------------------------------------------------------------------

class UserFiles : public SetGet {
 protected:
  // The main program is loaded from C:\ISO because a file name without a folder is resolved
  // against the main program's folder.
  void SetUp() override {
    SetGet::SetUp();
    for (const char* d : {"C:\\ISO", "C:\\PAR", "C:\\PLC", "C:\\SYS", "C:\\TEMP", "C:\\PARBAK"})
      _mkdir(d);
    WriteFile("C:\\ISO\\MAIN", "");
    ASSERT_EQ(ch->LoadProgramFile(SLOT_MAIN, "C:\\ISO\\MAIN"), 1);
  }
  // TEXT statements append to the operand, so it is cleared first; otherwise each name would be
  // joined to the one before.
  void Text(const std::string& s) {
    ASSERT_EQ(Now("TEXT\"\""), 0);
    if (!s.empty()) {
      ASSERT_EQ(Now("TEXT\"" + s + "\""), 0);
    }
  }
};

// The text operand serves twice: as the file's name for SET60 and SET61, then as the line SET62
// appends with \r\n. The file number, 1 here, remembers the name, so the operand may change in
// between. A number out of range or never named sets the flag.
TEST_F(UserFiles, CreateInTheProgramFolderAndAppendLines) {
  Text("LOG.TXT");
  ASSERT_EQ(Now("[P1]=SET60,1,0"), 0);
  EXPECT_EQ(P(1), 0.0);
  EXPECT_EQ(Read("C:\\ISO\\LOG.TXT"), "");
  Text("PIECE 1 OK");
  ASSERT_EQ(Now("[P1]=SET62,1,0"), 0);
  ASSERT_EQ(Now("[P1]=SET62,1,0"), 0);
  EXPECT_EQ(Read("C:\\ISO\\LOG.TXT"), "PIECE 1 OK\r\nPIECE 1 OK\r\n");
  Text("LOG.TXT");
  ASSERT_EQ(Now("[P1]=SET61,1,0"), 0);  // kept
  EXPECT_EQ(Read("C:\\ISO\\LOG.TXT"), "PIECE 1 OK\r\nPIECE 1 OK\r\n");
  ASSERT_EQ(Now("[P1]=SET62,10,0"), 0);
  EXPECT_EQ(P(1), 1.0);
  ASSERT_EQ(Now("[P1]=SET62,2,0"), 0);  // never named
  EXPECT_EQ(P(1), 1.0);
}

// A file name from the program never reaches the configuration, the PLC programs, the system
// files or their backups, nor climbs out of its folder.
TEST_F(UserFiles, SystemFoldersAndEscapesAreRefused) {
  WriteFile("C:\\PAR\\GENPAR.TXT", "KEEP");
  WriteFile("C:\\PLC\\SYS-PLC", "KEEP");
  WriteFile("C:\\SYS\\MACHINE_TIME.TXT", "KEEP");
  WriteFile("C:\\PARBAK\\GENPAR.TXT", "KEEP");
  // The same protected places written in several ways: lower case, forward slashes, dot segments
  // and doubled separators, besides other drives, relative paths and a folder without a file name.
  // Comparing only the start of the raw text would miss some of them.
  const char* refused[] = {"C:\\PAR\\GENPAR.TXT",    "c:/par/genpar.txt",
                           "C:\\ISO\\..\\PAR\\GENPAR.TXT", "C:\\PLC\\SYS-PLC",
                           "C:\\SYS\\MACHINE_TIME.TXT",    "C:\\.\\PAR\\GENPAR.TXT",
                           "C:\\\\PAR\\GENPAR.TXT",        "C:\\PARBAK\\GENPAR.TXT",
                           "D:\\PLCBAK\\X",                "E:\\X.TXT",
                           "ISO\\X.TXT",                   "..\\PAR\\GENPAR.TXT",
                           "C:\\",                         "C:\\ISO\\.."};
  for (const char* name : refused) {
    Text(name);
    ASSERT_EQ(Now("[P1]=SET60,3,0"), 0);
    EXPECT_EQ(P(1), 1.0) << name;
  }
  for (const char* f :
       {"C:\\PAR\\GENPAR.TXT", "C:\\PLC\\SYS-PLC", "C:\\SYS\\MACHINE_TIME.TXT", "C:\\PARBAK\\GENPAR.TXT"})
    EXPECT_EQ(Read(f), "KEEP") << f;
  // An accepted name as a counter-check, so that the refusals above cannot come from a statement
  // that refuses everything.
  Text("C:\\TEMP\\REPORT.TXT");
  ASSERT_EQ(Now("[P1]=SET60,3,0"), 0);
  EXPECT_EQ(P(1), 0.0);
  EXPECT_TRUE(Exists("C:\\TEMP\\REPORT.TXT"));
  // A bare name needs the main program's folder: a main slot loaded under no name.
  ch->LoadProgramFile(SLOT_MAIN, "");
  ASSERT_STREQ(ch->GetProgramName(SLOT_MAIN), "");
  Text("LOG.TXT");
  ASSERT_EQ(Now("[P1]=SET60,4,0"), 0);
  EXPECT_EQ(P(1), 1.0);
}

// ---- Plane axis moves -------------------------------------------------------------------------------

class PlaneAxisMoves : public SetGet {
 protected:
  void SetUp() override {
    SetGet::SetUp();
    ASSERT_EQ(g_CNC.Axes().Init_Module(1, 1.0), 1);
    for (int a = 0; a < 8; ++a) SetAxis(a, 58, 8000.0);
    g_CNC.Axes().SetMoveObserver(&Record, this);
    SetUpLine(*ch, "G10 F6000");
    ch->SetMotionMode(0);
  }
  // The observer holds a plain pointer to this fixture, so it is removed before the fixture is
  // destroyed; a later move would otherwise write through a dangling pointer.
  void TearDown() override {
    g_CNC.Axes().SetMoveObserver(nullptr, nullptr);
    SetGet::TearDown();
  }
  // Static because the observer is a plain function pointer; the fixture comes back through the
  // context given at registration.
  static void Record(void* context, const AxesMoveRequest& r) {
    static_cast<PlaneAxisMoves*>(context)->moves.push_back(r);
  }
  std::vector<AxesMoveRequest> moves;
};

TEST_F(PlaneAxisMoves, IncrementalMoveOfPlaneAxisOneAtRapid) {
  ch->SetIncrementalMode(1);
  // With the axis's end at 0 and incremental mode on, a value of 10 gives the target 0 + 10 = 10.
  // Selector 0 means plane axis one; 3 is outside the plane axes and is refused.
  ch->GetAxisRecords()[0].end = 0.0;
  ASSERT_EQ(Exec("[P1]=SET53,0,10"), 0);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().axes[0], 0);
  EXPECT_NEAR(moves.back().targets[0], 10.0, 1e-9);
  EXPECT_EQ(Now("[P1]=SET53,3,10"), 3);
}

}  // namespace
