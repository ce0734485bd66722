// Radius compensation of part programs run on ISO 1 against a recording axes object, and the
// correction, scale and origin codes.
#include <cmath>

#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/PositioningFixture.h"
#include "tests/core/CncProbe.h"

namespace {

struct XY {
  double x, y;
};

class RadiusComp : public PositioningFixture {
 protected:
  void SetUp() override {
    PositioningFixture::SetUp();
    SetGen(102, 0.1);
    SetGen(88, 0x10000);  // no look-ahead program mode: each move waits for the last
    // No drive feeds the position back: no in-position band to wait for.
    for (int a = 0; a < 8; ++a) SetAxis(a, 37, 0.0);
    SetCorrectorRadius(*ch, 1, 1.0);
    ch->SetCorrector(1);
  }
  // Compiles and runs the program. No drive feeds the axes back in this harness: the moves
  // are handed over without waiting for each to end, and once the expected number of moves
  // has been requested and the run stands on the program's last block, the program end's wait
  // for the axes is cut short by an abort.
  int Run(IsoChannel& c, const std::vector<std::string>& lines, size_t expectedMoves = 0) {
    Load(c, SLOT_MAIN, lines);
    EXPECT_EQ(c.CompileProgram(SLOT_MAIN, 0, 0), 0);
    return RunCompiled(c, expectedMoves, int32_t(lines.size()) - 1);
  }
  int RunCompiled(IsoChannel& c, size_t expectedMoves, int32_t lastBlock) {
    size_t before = moveCount;
    c.SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    c.ResetState(-1, 0, 1, 0);
    c.SetMotionMode(0);
    int r = -1;
    Drive([&] { r = c.RunPartProgram(); },
          [&] {
            if (c.IsCycleStarted() == 0) return true;
            if (expectedMoves == 0 || moveCount - before < expectedMoves) return false;
            ExecutionPosition at;
            c.GetExecutionPosition(&at);
            return at.block >= lastBlock;
          },
          [&] { c.Abort(); });
    return r;
  }
  // The X/Y position after every move request of the run.
  std::vector<XY> Path() const {
    std::vector<XY> out;
    XY p{0, 0};
    for (const AxesMoveRequest& r : moves) {
      for (int i = 0; i < r.n && i < 5; ++i) {
        if (r.axes[i] == X) p.x = r.targets[i];
        if (r.axes[i] == Y) p.y = r.targets[i];
      }
      out.push_back(p);
    }
    return out;
  }
  // The value of the first record with the letter in the block.
  double Word(int block, char letter) {
    for (const Rec& r : Records(*ch, SLOT_MAIN, block))
      if (r.code == letter) return r.value;
    ADD_FAILURE() << "no " << letter << " in block " << block;
    return 0.0;
  }
  void ExpectPath(const std::vector<XY>& got, const std::vector<XY>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
      EXPECT_NEAR(got[k].x, want[k].x, 1e-6) << "move " << k;
      EXPECT_NEAR(got[k].y, want[k].y, 1e-6) << "move " << k;
    }
  }
};

const std::vector<std::string> kSquare = {"G41 G1 X0 Y0", "X10", "Y10", "X0", "Y0", "G40", "M2"};

TEST_F(RadiusComp, SquareProfileRunsOnTheInnerCorners) {
  ASSERT_EQ(Run(*ch, kSquare, 5), 0);
  // The first end is offset by the normal of the second move, the last by its own.
  ExpectPath(Path(), {{0, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 0}});
  EXPECT_EQ(IsoChannelProbe::RadiusComp(*ch).m_RadiusCompCode, 40);
  // The rewritten records carry bit 7.
  for (const Rec& r : Records(*ch, SLOT_MAIN, 1))
    if (r.code == 'X') {
      EXPECT_EQ(r.flags & CS_REWRITTEN, CS_REWRITTEN);
    }
}

TEST_F(RadiusComp, ToolOnTheRightRunsOutside) {
  std::vector<std::string> lines = kSquare;
  lines[0] = "G42 G1 X0 Y0";
  ASSERT_EQ(Run(*ch, lines, 5), 0);
  ExpectPath(Path(), {{0, -1}, {11, -1}, {11, 11}, {-1, 11}, {-1, 0}});
}

TEST_F(RadiusComp, ProfileRunTwiceStartsFromTheProgrammedValues) {
  ASSERT_EQ(Run(*ch, kSquare, 5), 0);
  moves.clear();
  ASSERT_EQ(RunCompiled(*ch, 5, int32_t(kSquare.size()) - 1), 0);
  ExpectPath(Path(), {{0, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 0}});
}

TEST_F(RadiusComp, ProfileEndingInM30IsCompensatedToTheEnd) {
  ASSERT_EQ(Run(*ch, {"G41 G1 X0 Y0", "X10", "Y10", "M30"}, 3), 0);
  ExpectPath(Path(), {{0, 1}, {9, 1}, {9, 10}});
}

// Line, quarter arc G4 R5 (clockwise about (10,-5)), line.
std::vector<std::string> ArcProfile(const char* code, const char* radius) {
  return {std::string(code) + " G1 X0 Y0", "X10",
          std::string("G4 X15 Y-5 R") + radius, "G1 Y-15", "G40", "M2"};
}

TEST_F(RadiusComp, RadiusArcGrowsOnTheLeftAndShrinksOnTheRight) {
  ASSERT_EQ(Run(*ch, ArcProfile("G41", "5"), 4), 0);
  EXPECT_NEAR(Word(2, 'R'), 6.0, 1e-9);
  ExpectPath(Path(), {{0, 1}, {10, 1}, {16, -5}, {16, -15}});

  moves.clear();
  ASSERT_EQ(Run(*ch, ArcProfile("G42", "5"), 4), 0);
  EXPECT_NEAR(Word(2, 'R'), 4.0, 1e-9);
  ExpectPath(Path(), {{0, -1}, {10, -1}, {14, -5}, {14, -15}});
}

TEST_F(RadiusComp, ArcSmallerThanTheToolOnTheInsideFailsWithItsLine) {
  int r = Run(*ch, {"G42 G1 X10 Y0", "G4 X10.5 Y-0.5 R0.5", "G1 Y-5", "G40", "M2"});
  EXPECT_EQ(r, 1);  // contour error
  EXPECT_EQ(ch->GetVariable(9), 2.0);  // line 2, one-based
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(IsoChannelProbe::RadiusComp(*ch).m_RadiusCompCode, 40);
}

TEST_F(RadiusComp, FailureOnTheFirstLineIsNotTakenForSuccess) {
  // The arc on line 0 is swallowed by the tool: the failing line 0 must not read as 0 = done.
  int r = Run(*ch, {"G42 G4 X0.5 Y-0.5 R0.5", "G1 Y-5", "G40", "M2"});
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(ch->GetVariable(9), 1.0);
}

TEST_F(RadiusComp, ChamferLengthFollowsTheOffsetCorner) {
  ASSERT_EQ(Run(*ch, {"G41 G1 X0 Y0", "G1 X10 G8 L2", "G1 Y10", "G40", "M2"}, 4), 0);
  EXPECT_NEAR(Word(1, 'L'), 2.0 + (1.0 - std::tan(0.39269909262657166)), 1e-9);
  EXPECT_NEAR(Word(1, 'L'), 2.585786, 1e-6);
  ASSERT_EQ(Run(*ch, {"G42 G1 X0 Y0", "G1 X10 G8 L2", "G1 Y10", "G40", "M2"}, 4), 0);
  EXPECT_NEAR(Word(1, 'L'), 1.414213, 1e-6);
}

TEST_F(RadiusComp, FilletRadiusFollowsTheOffsetCorner) {
  ASSERT_EQ(Run(*ch, {"G41 G1 X0 Y0", "G1 X10 G8 R2", "G1 Y10", "G40", "M2"}, 4), 0);
  EXPECT_NEAR(Word(1, 'R'), 3.0, 1e-9);
  // Under G42 a fillet smaller than the tool on the inside is swallowed.
  EXPECT_EQ(Run(*ch, {"G42 G1 X0 Y0", "G1 X10 G8 R0.5", "G1 Y10", "G40", "M2"}), 1);
  EXPECT_EQ(ch->GetVariable(9), 2.0);
}

TEST_F(RadiusComp, CentreArcWithMissingCoordinateGetsItInserted) {
  // G2 X20 I15 J0: Y is taken from its last programmed position (0) and written in.
  ASSERT_EQ(Run(*ch, {"G41 G1 X0 Y0", "X10", "G2 X20 I15 J0", "G1 Y-10", "G40", "M2"}, 4), 0);
  std::vector<Rec> recs = Records(*ch, SLOT_MAIN, 2);
  ASSERT_GE(recs.size(), 4u);
  EXPECT_EQ(recs[1].code, 'X');
  EXPECT_EQ(recs[2].code, 'Y');
  EXPECT_EQ(recs[2].flags, CS_REWRITTEN);
  EXPECT_NEAR(recs[2].value, 0.0, 1e-6);
  EXPECT_NEAR(recs[1].value, 21.0, 1e-6);  // left of a clockwise arc: radius 5 + 1
  EXPECT_NEAR(Path().back().x, 21.0, 1e-6);
  EXPECT_NEAR(Path().back().y, -10.0, 1e-6);
}

TEST_F(RadiusComp, DiameterAxisIsWrittenBackAsDiameter) {
  SetAxis(0, 56, 1.0);  // X programmed as a diameter
  ASSERT_EQ(Run(*ch, {"G41 G1 X0 Y0", "X25", "Y10", "G40", "M2"}, 3), 0);
  // The X end 12.5 (radius) becomes 11.5 with the tool, stored as the diameter 23.
  EXPECT_NEAR(Word(1, 'X'), 23.0, 1e-9);
}

TEST_F(RadiusComp, LineIntoAnArcItCannotMeetGetsAConnectingMove) {
  // A U-turn: the line runs +x to (15,5), the arc turns back counter-clockwise about (15,3).
  // Offset line y = 6 and the offset circle of radius 1 miss each other: the line ends on the
  // arc's offset tangent and the spare records cross to the arc's offset start.
  ASSERT_EQ(Run(*ch, {"G41 G1 X0 Y5", "X15", "G3 X13 Y3 I15 J3", "G1 Y-10", "G40", "M2"}, 5), 0);
  std::vector<Rec> recs = Records(*ch, SLOT_MAIN, 1);
  bool connecting = false;
  for (size_t k = 0; k + 2 < recs.size(); ++k)
    if ((recs[k].flags & (CS_GROUP | CS_FILLER)) == (CS_GROUP | CS_FILLER) && recs[k].code == 'G')
      connecting = recs[k].value == 1.0 && recs[k + 1].code == 'X' && recs[k + 2].code == 'Y';
  EXPECT_TRUE(connecting);
  ExpectPath(Path(), {{0, 6}, {15, 6}, {15, 4}, {14, 3}, {14, -10}});
}

TEST_F(RadiusComp, ProgramRunLineByLineIsNotCompensated) {
  Load(*ch, SLOT_MAIN, {"G41 G1 X0 Y0"});
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  // A run started line by line from its file: G40 in force, block 0 of the main slot.
  ch->StartRun(-1, 0, 0, 0, 1, 0, 0, nullptr);
  ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  EXPECT_EQ(ch->ProcessContour(0), -1);  // line 0 must not read as success
  ch->Close();
}

// ---- Single groups -----------------------------------------------------------------------------

class CompCodes : public RadiusComp {};

TEST_F(CompCodes, CompensationShapes) {
  ASSERT_EQ(StartCompensation("G42"), 0);
  ASSERT_EQ(IsoChannelProbe::RadiusComp(*ch).m_RadiusCompCode, 42);
  EXPECT_EQ(Exec("G41"), 0);
  // G41 while G42 is active changes nothing
  EXPECT_EQ(IsoChannelProbe::RadiusComp(*ch).m_RadiusCompCode, 42);
  EXPECT_EQ(Exec("G40"), 0);
  EXPECT_EQ(IsoChannelProbe::RadiusComp(*ch).m_RadiusCompCode, 40);
  EXPECT_EQ(Exec("G40", 1), 3);  // not in immediate mode
  IsoChannelProbe::RadiusComp(*ch).m_ProfileCollection = 1;
  EXPECT_EQ(Exec("G40"), 3);
  IsoChannelProbe::RadiusComp(*ch).m_ProfileCollection = 0;
}

TEST_F(CompCodes, CorrectorValues) {
  ch->SetCorrector(0);
  EXPECT_EQ(Exec("G47 R2.5"), 3);
  ch->SetCorrector(3);
  EXPECT_EQ(Exec("G47 R2.5"), 0);
  EXPECT_EQ(ch->GetCorrectorRadius(3), 2.5);
  EXPECT_EQ(ch->GetPathRecord()->toolDiameter, 5.0);
  EXPECT_EQ(CncProbe::Tools()[2].R, 0.0);  // the tool table itself is not changed

  ch->SetLengthCorrector(0);
  double before = ch->GetCorrectorLength1(3);
  EXPECT_EQ(Exec("G47 X0.01 Z-0.02 R0.005"), 0);
  EXPECT_EQ(ch->GetCorrectorLength1(3), before);
  EXPECT_EQ(ch->GetCorrectorRadius(3), 2.5);

  ch->SetLengthCorrector(3);
  EXPECT_EQ(Exec("G47 L100"), 0);
  EXPECT_EQ(ch->GetCorrectorLength1(3), 100.0);
  EXPECT_EQ(Exec("G47 X0.5 Z-0.25 R0.125"), 0);
  EXPECT_EQ(ch->GetCorrectorLength1(3), 100.5);
  EXPECT_EQ(ch->GetCorrectorLength2(3), -0.25);
  EXPECT_EQ(ch->GetCorrectorRadius(3), 2.625);

  // A corrector beyond the table is refused instead of written past it: corrector 250 of ISO 2,
  // whose table starts at tool 5.
  SetGen(gen::CORRECTOR_BASE_ISO2, 5);
  IsoChannel& iso2 = Open(2);
  iso2.SetCorrector(250);
  ReadyLine(iso2, "G47 R1");
  EXPECT_EQ(iso2.ExecuteBlock(0), 3);
}

TEST_F(CompCodes, StoreCorrectorIntoTheToolTable) {
  g_CNC.GetToolRecord(3)->OR = 0.25;
  ch->SetCorrector(4);
  ASSERT_EQ(Exec("G47 R3"), 0);
  ASSERT_EQ(Exec("G49 N4"), 0);
  EXPECT_EQ(CncProbe::Tools()[3].R, 2.75);
  ch->StoreCorrectorTables(251);  // out of range: nothing
  EXPECT_EQ(CncProbe::Tools()[3].R, 2.75);
}

TEST_F(CompCodes, ScaleAndOffsets) {
  SetAxis(0, 56, 1.0);
  EXPECT_EQ(Exec("G51 X2 Y3"), 0);
  // The word of a diameter axis is read halved and doubled back: the factor as programmed.
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_AxisScale[0], 2.0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_AxisScale[1], 3.0);
  EXPECT_EQ(Exec("G50"), 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_AxisScale[0], 1.0);
  EXPECT_EQ(Exec("G58 Y2"), 0);
  EXPECT_EQ(Exec("G58 Y0.5"), 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_AxisOffset[1], 2.5);
  EXPECT_EQ(Exec("G58"), 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_AxisOffset[1], 0.0);
  EXPECT_EQ(Exec("G51 X2", 1), 3);
}

TEST_F(CompCodes, Origins) {
  EXPECT_EQ(Exec("G54 O251"), 3);
  EXPECT_EQ(Exec("G54 O7"), 0);
  EXPECT_EQ(ch->GetActiveOrigin(), 7);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 239), 7.0);
  EXPECT_EQ(Exec("G55"), 0);
  EXPECT_EQ(Exec("G54 O0"), 0);  // no origin, and 0 is kept
  EXPECT_EQ(ch->GetActiveOrigin(), 0);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 239), 0.0);
  EXPECT_EQ(Exec("G56"), 0);
  EXPECT_EQ(ch->GetActiveOrigin(), 7);
  EXPECT_EQ(Exec("G53"), 0);
  EXPECT_EQ(ch->GetActiveOrigin(), 0);
  EXPECT_EQ(Exec("G54"), 0);
  EXPECT_EQ(ch->GetActiveOrigin(), 1);
  EXPECT_EQ(Exec("G57 O0 X5"), 3);
}

TEST_F(CompCodes, LengthCompensation) {
  ASSERT_EQ(Exec("G45"), 0);
  ASSERT_EQ(IsoChannelProbe::Axes(*ch).m_LengthCompOn, 0);
  EXPECT_EQ(Exec("G44"), 0);
  EXPECT_EQ(IsoChannelProbe::Axes(*ch).m_LengthCompOn, 1);
  EXPECT_EQ(ch->GetToolAxisDirection(), -1);
  EXPECT_EQ(Exec("G45"), 0);
  EXPECT_EQ(IsoChannelProbe::Axes(*ch).m_LengthCompOn, 0);
  EXPECT_EQ(Exec("G43"), 0);
  EXPECT_EQ(ch->GetToolAxisDirection(), 1);
  EXPECT_EQ(Exec("G49"), 0);
  EXPECT_EQ(IsoChannelProbe::Axes(*ch).m_LengthCompOn, 0);
}

}  // namespace

namespace {

// The graphic channel draws the profile as programmed first, then goes back to its start and
// draws it compensated.
class GraphicProfile : public RunFixture {};

TEST_F(GraphicProfile, DrawsTheProgrammedThenTheCompensatedProfile) {
  SetGen(102, 0.1);
  IsoChannel& g = Open(3, 1);
  SetCorrectorRadius(g, 1, 1.0);
  g.SetCorrector(1);
  ASSERT_EQ(Run(g, kSquare), 0);
  std::vector<XY> ends;
  bool repositioned = false;
  for (const PathRecord& r : g.PathRecords().GetRecords()) {
    ends.push_back({r.end[0], r.end[1]});
    if (r.motionKind == 0 && (r.flags2 & 1) && ends.size() > 1) repositioned = true;
  }
  EXPECT_TRUE(repositioned);
  ASSERT_GE(ends.size(), 2u);
  EXPECT_NEAR(ends.back().x, 1.0, 1e-6);  // the compensated pass ends on the last offset
  EXPECT_NEAR(ends.back().y, 0.0, 1e-6);
  bool programmedCorner = false;
  for (const XY& p : ends) programmedCorner = programmedCorner || (p.x == 10.0 && p.y == 0.0);
  EXPECT_TRUE(programmedCorner);  // the first pass
  EXPECT_EQ(IsoChannelProbe::RadiusComp(g).m_RadiusCompCode, 40);
  EXPECT_EQ(IsoChannelProbe::Modal(g).m_ModalWords[0], -1);
}

}  // namespace

namespace {

// The compensated pass that the graphic channel draws is the path ISO 1 moves, the approach
// move of the G41 block included (it was left out of the drawing).
TEST_F(RadiusComp, GraphicCompensatedPassIsThePathIso1Moves) {
  const std::vector<std::vector<std::string>> programs = {
      {"G0 X-5 Y-5", "G41 G1 X0 Y0", "X10", "Y10", "X0", "Y0", "G40", "M2"},
      {"G0 X-5 Y3", "G42 G1 X0 Y0", "X10", "G4 X15 Y-5 R5", "G1 Y-15", "G40", "M2"},
      {"G0 X5 Y-5", "G41 G1 X0 Y5", "X15", "G3 X13 Y3 I15 J3", "G1 Y-10", "G40", "M2"},
  };
  for (const std::vector<std::string>& program : programs) {
    SCOPED_TRACE(program[1]);
    moves.clear();
    ASSERT_EQ(Run(*ch, program, program.size() - 3), 0);
    const std::vector<XY> iso1 = Path();
    IsoChannel& g = Open(CH_GRAPHIC, 1);
    g.SetCorrector(1);
    ASSERT_EQ(RunTools::Run(g, program), 0);
    std::vector<XY> drawn;
    bool second = false;
    for (const PathRecord& r : IsoChannelProbe::Path(g).m_PathRecords.GetRecords()) {
      // A record with bit 0 of its second flag byte only places the pen.
      if (second && !(r.flags2 & 1)) drawn.push_back({r.end[0], r.end[1]});
      if (r.motionKind == 0 && (r.flags & 2) && (r.flags2 & 1) && r.sourceLine > 0) second = true;
    }
    ASSERT_FALSE(iso1.empty());
    // ISO 1's first move is the rapid to the start, drawn before the profile.
    ExpectPath(drawn, std::vector<XY>(iso1.begin() + 1, iso1.end()));
  }
}

}  // namespace
