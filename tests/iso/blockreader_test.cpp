// The block reader: modal motion, the feed of the move, and the G8 corners found by reading
// ahead.
#include <cmath>

#include "tests/iso/ChannelSetup.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"

namespace {

class BlockReader : public Iso1Fixture, public ChannelSetup {
 protected:
  void SetUp() override {
    Iso1Fixture::SetUp();
    Lines(*ch, {"G10 F1000", "G24"});
  }

  // The program in slot 91, the move starting at (x, y) of the plane.
  void Program(const std::vector<std::string>& lines, double x = -10, double y = 0) {
    Load(*ch, SLOT_MAIN, lines);
    ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
    ch->GetAxisRecords()[0].end = x;
    ch->GetAxisRecords()[1].end = y;
  }

  std::string Read(int block, int first, int* result) {
    *result = ch->ReadBlock(SLOT_MAIN, block, first, w);
    std::string s;
    for (int k = 0; *result > 0 && k < GetWordCount(w); ++k) {
      char buf[32];
      double v = std::round(w[k].value * 1e6) / 1e6 + 0.0;
      snprintf(buf, sizeof buf, "%s%c%g", k ? " " : "", w[k].letter, v);
      s += buf;
    }
    return s;
  }

  BlockWord w[BLOCK_WORDS];
};

TEST_F(BlockReader, FilletBetweenTwoLinesTrimsTheMoveAndInsertsTheArc) {
  Program({"G1 X0 Y0 G8 R2", "G1 X0 Y10"});
  int r = 0;
  EXPECT_EQ(Read(0, 0, &r), "G1 X-2 Y0");
  EXPECT_EQ(r, 3);
  double e1, e2, c1, c2;
  EXPECT_EQ(ch->GetCornerInsertion(&e1, &e2, &c1, &c2), -1);
  EXPECT_NEAR(e1, 0.0, 1e-9);
  EXPECT_NEAR(e2, 2.0, 1e-9);
  EXPECT_NEAR(c1, -2.0, 1e-9);
  EXPECT_NEAR(c2, 2.0, 1e-9);
  EXPECT_EQ(Read(0, 3, &r), "G3 X0 Y2 I-2 J2");
  EXPECT_EQ(r, 5);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_MotionCode, 1);
}

// The first block of a corner read from its start and from its third word: a chamfer between
// two lines, and a corner of 0 that leaves the move alone.
TEST_F(BlockReader, ChamferAndZeroCornerBetweenTwoLines) {
  struct Case {
    std::vector<std::string> program;
    const char* fromStart;
    const char* fromThird;
  } cases[] = {
      {{"G1 X0 Y0 G8 L2", "Y10"}, "G1 X-2 Y0", "G1 X0 Y2"},
      {{"G1 X0 Y0 G8 R0", "G1 X0 Y10"}, "G1 X0 Y0", "G8 R0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program[0]);
    ASSERT_NO_FATAL_FAILURE(Program(c.program));
    int r = 0;
    EXPECT_EQ(Read(0, 0, &r), c.fromStart);
    EXPECT_EQ(Read(0, 3, &r), c.fromThird);
  }
}

TEST_F(BlockReader, UnderIncrementalProgrammingTheTrimmedEndStaysIncremental) {
  Program({"G1 X10 Y0 G8 R2", "G1 X0 Y10"});
  ch->SetIncrementalMode(1);
  int r = 0;
  EXPECT_EQ(Read(0, 0, &r), "G1 X8 Y0");
}

TEST_F(BlockReader, FilletBetweenLineAndArcTouchesBoth) {
  Program({"G1 X0 Y0 G8 R2", "G2 X10 Y0 I5 J0"});
  int r = 0;
  Read(0, 0, &r);
  ASSERT_EQ(r, 3);
  double e1, e2, c1, c2;
  int dir = ch->GetCornerInsertion(&e1, &e2, &c1, &c2);
  EXPECT_TRUE(dir == 1 || dir == -1);
  // The path turns left onto the arc: the fillet centre lies 2 above the line and touches the
  // circle about (5, 0) of radius 5 from outside.
  EXPECT_NEAR(c2, 2.0, 1e-9);
  EXPECT_NEAR(std::hypot(c1 - 5.0, c2), 7.0, 1e-9);
  EXPECT_NEAR(std::hypot(e1 - 5.0, e2), 5.0, 1e-9);
  EXPECT_NEAR(w[2].value, 0.0, 1e-9);
}

TEST_F(BlockReader, FailedCornerInsertionsFailTheRead) {
  const std::vector<std::vector<std::string>> cases = {
      {"G1 X0 Y0 G8 L2", "G2 X10 Y0 I5 J0"},                 // chamfer next to an arc
      {"G2 X0 Y0 I5 J0 G8 R2", "G3 X10 Y0 I5 J0"},           // fillet between two arcs
      {"G1 X0 Y0 G8 R2"},                                    // no move after it
      {"G1 X0 Y0 G8 R2 X3"},                                 // G8 takes R alone
      {"G1 X0 Y0 G8 R2", "G1 X10 Y0"},                       // parallel lines
  };
  for (const auto& lines : cases) {
    Program(lines);
    int r = 0;
    Read(0, 0, &r);
    EXPECT_EQ(r, -1) << lines[0];
  }
}

TEST_F(BlockReader, FeedWordAfterTheMoveIsItsFeedUpToTheRapidFeed) {
  Program({"G1 X10 F100", "G1 X20 F5000"});
  int r = 0;
  Read(0, 0, &r);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_ProgrammedFeed, 100.0);
  Read(1, 0, &r);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_ProgrammedFeed, 1000.0);
}

// The group after the move is looked at from its records where that cannot differ from reading
// it: every form of what may follow a move gives the feed the whole reading gives.
TEST_F(BlockReader, TheMoveTakesTheFeedOfWhatFollowsItInItsBlock) {
  struct Case {
    const char* line;
    double feed;
  } cases[] = {
      {"G1 X10 F100", 100.0},         {"G1 X10 F5000", 1000.0},  // up to the rapid feed
      {"G1 X10 F[P7]", 250.0},        {"G1 X10 F300 S200", 300.0},
      {"G1 X10 F300 Y5", 300.0},      {"G1 X10 M8", 77.0},  // no feed word: the feed stands
      {"G1 X10", 77.0},               {"G1 X10 F[P7] Y5", 250.0},
      {"G2 X10 Y0 I5 J0 F400", 400.0}, {"X10 Y2 F600", 600.0},
  };
  for (const Case& c : cases) {
    Program({c.line});
    ch->SetVariable(7, 250.0);
    ReadMove(*ch, "G1");
    ch->SetProgrammedFeed(77.0);
    int r = 0;
    Read(0, 0, &r);
    EXPECT_GT(r, 0) << c.line;
    EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_ProgrammedFeed, c.feed) << c.line;
  }
}

TEST_F(BlockReader, ArcsSetModalMotionAndTheirCentres) {
  Program({"G3 X0 Y10 I10 J0", "X-10 Y0"}, 10, 0);
  int r = 0;
  EXPECT_EQ(Read(0, 0, &r), "G3 X0 Y10 I10 J0");
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_MotionCode, 3);
  EXPECT_EQ(ch->GetAxisRecords()[0].centre, 10.0);
  EXPECT_EQ(Read(1, 0, &r), "G3 X-10 Y0 I10 J0");
}

// A filler rewritten into a straight move by the contour processing keeps the modal motion.
TEST_F(BlockReader, FillerGroupDoesNotChangeModalMotion) {
  Program({"G41 G2 X0 Y10 I10 J0"});
  CompiledProgram& p = ch->Program(SLOT_MAIN);
  BlockEntry e = p.GetBlock(0);
  int first = e.statementCount - 3;
  p.SetStatement(e.firstStatement + first, {0x21, 'G', 1.0});
  p.SetStatement(e.firstStatement + first + 1, {0x20, 'X', 4.0});
  p.SetStatement(e.firstStatement + first + 2, {0x20, 'Y', 5.0});
  // The block read up to the filler: its arc leaves the modal motion.
  int r = 0;
  for (int k = 0; k < first && r >= 0; k = r) Read(0, k, &r);
  ASSERT_EQ(r, first);
  ASSERT_EQ(IsoChannelProbe::Modal(*ch).m_MotionCode, 2);
  EXPECT_EQ(Read(0, first, &r), "G1 X4 Y5");
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_MotionCode, 2);
}

TEST_F(BlockReader, AngleInTheAxesRealDirections) {
  const struct {
    double a, b, angle, expected;
    int flags;
  } cases[] = {{-1, 1, 30, 150, 1}, {1, -1, 30, -30, 1}, {-1, -1, 30, 210, 0}, {1, 1, 30, 30, 0}};
  for (const auto& c : cases) {
    SetAxis(0, 51, c.a);
    SetAxis(1, 51, c.b);
    int fa = 0, fb = 0;
    double angle = c.angle;
    ch->AdjustAngleToAxisDirections(&fa, &fb, &angle);
    EXPECT_EQ(angle, c.expected);
    EXPECT_EQ(fa, c.flags);
    EXPECT_EQ(fb, c.flags);
  }
}

// A plane axis index beyond the channel's eight axes counts as an undefined plane: the arc
// check refuses an arc on an ISO channel and lets a straight move through; the PLC channel,
// which checks no arcs, reads it without the plane's records.
TEST_F(BlockReader, PlaneAxisOutsideTheChannelIsAnUndefinedPlane) {
  Program({"G2 X5 Y6 R4"});
  IsoChannelProbe::Axes(*ch).m_PlaneAxis2 = 9;
  int r = 0;
  Read(0, 0, &r);
  EXPECT_EQ(r, -1);
  Program({"G1 X5 Y6"});
  IsoChannelProbe::Axes(*ch).m_PlaneAxis2 = 9;
  EXPECT_EQ(Read(0, 0, &r), "G1 X5 Y6");
  EXPECT_EQ(r, 3);
  ch = &Open(0);
  Program({"G1 X5 Y6"});
  IsoChannelProbe::Axes(*ch).m_PlaneAxis1 = 0;
  IsoChannelProbe::Axes(*ch).m_PlaneAxis2 = 9;
  EXPECT_EQ(Read(0, 0, &r), "G1 X5 Y6");
  EXPECT_EQ(r, 3);
}

}  // namespace
