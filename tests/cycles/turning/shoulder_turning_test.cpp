// G260 cylindrical turning and G261 facing on the lathe: passes, finishing, resume and the
// checks that refuse a block before anything moves.
#include <string>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "tests/cycles/turning/TurningFixture.h"
#include "tests/iso/ChannelSetup.h"
#include "tests/iso/RunFixture.h"

namespace {

class Shoulder : public TurningFixture {
 protected:
  // A G260/G261 block from its words after the G number.
  static std::string Block(const std::string& g, const std::string& words) {
    return g + " " + words;
  }
};

// Xi 40 Zi 0 Xf 30 Zf -20 Xs 50 Zs 5 dZ 0 SMAX 0 XSc 0 | T1 D1 F4000 S500 | dX 2 | T1 D1 F3000 S800 |
// Xe 1 [Ze]
const char* kOutside = "X40 Z0 X30 Z-20 X50 Z5 Z0 S0 X0 T1 D1 F4000 S500 X2 T1 D1 F3000 S800 X1";

// Passes end only on the exact end diameter: one short of it by any amount takes the rest.
TEST_F(Shoulder, PassesEndOnlyOnTheExactEndDiameter) {
  const struct {
    const char* words;
    std::vector<std::string> cuts;
  } cases[] = {
      // dX larger than the whole depth: one pass, clamped to the roughing end.
      {"X40 Z0 X30 Z-20 X50 Z5 Z0 S0 X0 T1 D1 F100 S500 X20 T0 D0 F0 S0 X1", {"X31"}},
      {"X40 Z0 X33.9999 Z-20 X50 Z5 Z0 S0 X0 T1 D1 F100 S500 X2 T0 D0 F0 S0 X0",
       {"X38", "X36", "X34", "X33.9999"}},
      // Inside turning grows the diameter.
      {"X20 Z0 X25 Z-20 X10 Z5 Z0 S0 X0 T1 D1 F100 S500 X2 T0 D0 F0 S0 X0",
       {"X22", "X24", "X25"}},
  };
  for (const auto& c : cases) {
    graphic->PathRecords().Clear();
    ASSERT_EQ(On(*graphic, Block("G260.11133", c.words)), 0) << c.words;
    std::vector<std::string> cuts;
    std::vector<std::string> path = Path();
    // A pass's plunge is the X record right before its cut along Z.
    for (size_t i = 1; i < path.size(); ++i)
      if (path[i] == "Z-20") cuts.push_back(path[i - 1]);
    EXPECT_EQ(cuts, c.cuts) << c.words;
  }
}

// A block of 20 words has no Ze: roughing cuts along Z to Zf itself. With Ze the roughing
// stops short of the shoulder.
TEST_F(Shoulder, WithoutZeRoughingCutsToTheShoulder) {
  ASSERT_EQ(On(*graphic, Block("G260.11133", kOutside)), 0);
  std::vector<std::string> path = Path();
  EXPECT_EQ(std::count(path.begin(), path.end(), "Z-20"), 6);  // 5 roughing, 1 finishing
  graphic->PathRecords().Clear();
  ASSERT_EQ(On(*graphic, Block("G260.11133", std::string(kOutside) + " Z0.5")), 0);
  path = Path();
  EXPECT_EQ(std::count(path.begin(), path.end(), "Z-19.5"), 5);
  EXPECT_EQ(std::count(path.begin(), path.end(), "Z-20"), 1);
}

// The outline comes first on the graphic channel: the finished diameter, then the face, and
// the drawing goes back to the tool without a line.
TEST_F(Shoulder, GraphicChannelDrawsTheOutlineFirst) {
  ASSERT_EQ(On(*graphic, Block("G260.11111", kOutside)), 0);
  std::vector<std::string> path = Path();
  ASSERT_GE(path.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(path.begin(), path.begin() + 4),
            (std::vector<std::string>{"omX30", "oZ-20", "oX40", "mZ0 X0"}));
  EXPECT_EQ(graphic->GetPathRecord()->flags & 0x7e, kPathCycleEnded);
  EXPECT_EQ(graphic->GetCycleScratchValue(), 0.0);
}

// A tool change goes to the safety point first, unless GEN 88 bit 0x100 says otherwise.
TEST_F(Shoulder, SafetyMovesBeforeTheToolChangeFollowGen88) {
  const char* words = "X40 Z0 X30 Z-20 X50 Z5 Z0 S0 X0 T2 D2 F100 S500 X20 T0 D0 F0 S0 X1";
  ASSERT_EQ(On(*graphic, Block("G260.11133", words)), 0);
  std::vector<std::string> with = Path();
  EXPECT_EQ(graphic->GetActiveTool(), 2);
  graphic->PathRecords().Clear();
  graphic->SetToolAndCorrectors(0);
  SetGen(gen::ISO_OPTIONS, 0x100);
  ASSERT_EQ(On(*graphic, Block("G260.11133", words)), 0);
  std::vector<std::string> without = Path();
  // Safety retract and the tool change's X and Z: four rapids fewer.
  EXPECT_EQ(with.size(), without.size() + 4);
  EXPECT_EQ(graphic->GetActiveTool(), 2);
}

// The pass depth is doubled for a diameter axis under GEN 88 bit 0x20, read from the X axis's
// own machine axis, however the channel numbers its axes.
TEST_F(Shoulder, DiameterDoublingReadsTheMachineAxisOfX) {
  // The channel's axes 0 and 1 carry machine axes 1 and 0: X is channel axis 1.
  SetGen(gen::CHANNEL1_AXIS_FIRST, 1);
  SetGen(gen::At(gen::CHANNEL1_AXIS_FIRST, 1), 0);
  graphic = &Open(CH_GRAPHIC, 1);
  graphic->ResetState(-1, 0, 1, 0);
  ASSERT_EQ(On(*graphic, "G16"), 0);
  ASSERT_EQ(graphic->GetMachineAxis(graphic->GetPlaneAxis2()), 0);
  ASSERT_NE(graphic->GetPlaneAxis2(), 0);
  SetGen(gen::ISO_OPTIONS, 0x20);
  SetAxis(0, axp::DIAMETER, 1.0);
  graphic->PathRecords().Clear();
  ASSERT_EQ(On(*graphic, Block("G260.11133", "X40 Z0 X30 Z-20 X50 Z5 Z0 S0 X0 T1 D1 F100 S500 X2 "
                                             "T0 D0 F0 S0 X0")),
            0);
  int xAxis = graphic->GetPlaneAxis2(), zAxis = graphic->GetPlaneAxis1();
  std::vector<double> cuts;
  const auto& records = graphic->PathRecords().GetRecords();
  double lastZ = 0.0, lastX = 0.0;
  for (const PathRecord& p : records) {
    if (!(p.flags & kPathOutline) && p.end[zAxis] == -20.0 && lastZ != -20.0) cuts.push_back(lastX);
    lastZ = p.end[zAxis];
    lastX = p.end[xAxis];
  }
  // Passes of 4 on the diameter, 36, 32, 30; the path holds a diameter axis's radius.
  EXPECT_EQ(cuts, (std::vector<double>{18.0, 16.0, 15.0}));
}

// Chip breaking along Z with GEN 109: steps of dZ, each followed by a back-off.
TEST_F(Shoulder, ChipBreakingCutsInStepsWithBackOff) {
  SetGen(gen::STEP_APPROACH, 0.5);
  ASSERT_EQ(On(*graphic, Block("G260.11233", "X40 Z0 X38 Z-12 X50 Z5 Z5 S0 X0 T1 D1 F100 S500 "
                                             "X2 T0 D0 F0 S0 X0")),
            0);
  std::vector<std::string> path = Path();
  auto at = std::find(path.begin(), path.end(), "X38");
  ASSERT_NE(at, path.end());
  EXPECT_EQ(std::vector<std::string>(at, at + 6),
            (std::vector<std::string>{"X38", "Z-5", "Z-4.5", "Z-10", "Z-9.5", "Z-12"}));
}

// Facing: passes on Z, cuts along X; down to the centre the roughing ends at Xe.
TEST_F(Shoulder, FacingToTheCentre) {
  // Xi 40 Zi 0 Xf 0 Zf -5 Xs 50 Zs 5 dX 0 SMAX 0 XSc 0 | T1 D1 F100 S500 | dZ 2 | T1 D1 F50 S800 |
  // Ze 0.5 Xe 1
  ASSERT_EQ(On(*graphic, "G261.11133 X40 Z0 X0 Z-5 X50 Z5 X0 S0 X0 T1 D1 F100 S500 Z2 T1 D1 F50 "
                         "S800 Z0.5 X1"),
            0);
  const std::vector<std::string> expected = {
      "omZ-5 X40", "oX0", "oZ0", "m=",                  // outline, back to the tool
      "X50", "Z5", "=", "=", "=", "=", "=",             // safety, tool change, approach
      "Z0", "X40",                                      // to the material
      "=", "Z-2", "X1", "Z0", "X40",                    // passes down to Zf + Ze
      "Z-2", "Z-4", "X1", "Z-2", "X40",                 //
      "Z-4", "Z-4.5", "X1", "Z-2.5", "X40",             //
      "X50", "Z5", "=", "Z-4.5", "X40",                 // finishing
      "=", "Z-5", "X0", "Z0", "X40",                    // turns Xf back to Zi
      "X50", "Z5"};
  EXPECT_EQ(Path(), expected);
}

// A pass depth beyond the whole face: one pass, whose retract would lie behind the start and
// goes to Zi instead.
TEST_F(Shoulder, FacingRetractBehindTheStartGoesToZi) {
  ASSERT_EQ(On(*graphic, "G261.11133 X40 Z0 X10 Z-3 X50 Z5 X0 S0 X0 T1 D1 F100 S500 Z8 T0 D0 F0 "
                         "S0 Z0"),
            0);
  std::vector<std::string> path = Path();
  auto at = std::find(path.begin(), path.end(), "Z-3");
  ASSERT_NE(at, path.end());
  EXPECT_EQ(std::vector<std::string>(at, at + 3), (std::vector<std::string>{"Z-3", "X10", "Z0"}));
}

// A resumed run starts the passes at the resume level (G260: a diameter, halved on a diameter
// axis); one beyond the roughing end goes straight to finishing. The flag is used once.
TEST_F(Shoulder, ResumeStartsThePassesAtTheResumeLevel) {
  const struct {
    double level;
    std::vector<std::string> cuts;
  } cases[] = {{35.0, {"X33", "X31", "X30"}}, {30.5, {"X30"}}, {31.0, {"=", "X30"}}};  // at the roughing end: one pass there
  for (const auto& c : cases) {
    graphic->PathRecords().Clear();
    graphic->SetResumeRequest({1, c.level});
    ASSERT_EQ(On(*graphic, Block("G260.11133", kOutside)), 0);
    EXPECT_EQ(graphic->GetResumeRequest().flag, 0);
    std::vector<std::string> cuts, path = Path();
    for (size_t i = 1; i < path.size(); ++i)
      if (path[i] == "Z-20") cuts.push_back(path[i - 1]);
    EXPECT_EQ(cuts, c.cuts) << c.level;
  }
}

// A milling plane (a tool axis of its own) is no lathe: refused before anything moves (the other
// refused blocks are cases of tests/cycles/turning/cases).
TEST_F(Shoulder, MillingPlaneIsRefused) {
  iso1->SetToolAndCorrectors(1);
  const std::string ok = kOutside;
  ASSERT_EQ(On(*iso1, "G17"), 0);
  EXPECT_EQ(On(*iso1, "G260.11133 " + ok), 3);
  EXPECT_EQ(On(*iso1, "G261.11133 X40 Z0 X30 Z-20 X50 Z5 X0 S0 X0 T1 D1 F100 S500 Z2 T1 D1 F50 "
                      "S800 Z1"),
            3);
  EXPECT_EQ(iso1->GetCycleErrorParameter(), 0);
  EXPECT_TRUE(moves.empty());
}

// A refused cycle-start M function aborts the channel and ends the cycle through its end
// sequence, without a move.
TEST_F(Shoulder, RefusedCycleStartAbortsAndEnds) {
  iso1->SetToolAndCorrectors(1);
  RefuseMFunctions(*iso1);
  iso1->SetCycleScratchValue(3.0);
  iso1->GetPathRecord()->flags = kPathInCycle | kPathOutline;
  EXPECT_EQ(On(*iso1, Block("G260.11133", kOutside)), 0);
  EXPECT_NE(iso1->IsAbortRequested(), 0);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(iso1->GetCycleScratchValue(), 0.0);
  EXPECT_EQ(iso1->GetPathRecord()->flags & 0x7e, kPathCycleEnded);
}

// In single-block mode every move waits for the cycle start: the channel never has more than
// one move past the steps it was given.
TEST_F(Shoulder, SingleBlockWaitsAfterEveryMove) {
  iso1->SetToolAndCorrectors(1);
  ch = iso1;
  EXPECT_EQ(CompileOne(*ch, Block("G260.11133", kOutside)), 0);
  ChannelSetup::StandAtBlock(*ch, SLOT_IMMEDIATE, 0);
  ASSERT_GE(ch->ReadBlock(SLOT_IMMEDIATE, 0, 0, ch->GetBlockWords()), 0);
  // The single-block key leaves the continuous run, and the cycle stands stopped.
  ch->HoldOrStep();
  ch->CycleStop();
  ASSERT_EQ(ch->IsContinuous(), 0);
  int r = -1;
  size_t steps = 0;
  bool beyond = false;
  PlayedDrives drives{input, output, counts};
  PlayOptions o;
  o.drives = &drives;
  o.abortOnRunAway = ch;
  o.moved = [&](const PlayTick& now) {
    if (moveCount > steps + 1) beyond = true;
    if (now.t % 20 == 0 && IsoChannelProbe::Run(*ch).m_StepRequest == 0) {
      ++steps;
      ch->HoldOrStep();  // the single-block key again: one step
    }
  };
  Play([&] { r = ch->ExecuteBlock(0); }, o);
  ch->CycleStart();
  EXPECT_EQ(r, 0);
  EXPECT_FALSE(beyond);
  EXPECT_EQ(moves.size(), 43u);
  EXPECT_EQ(ch->IsAbortRequested(), 0);
}

}  // namespace

namespace {

// The trapezoidal swell machines nothing: any block answers -1, which ends the run.
TEST_F(TurningFixture, TrapezoidalSwellAnswersMinusOne) {
  for (const char* line : {"G278", "G278.1 X1 Z2"}) {
    moves.clear();
    EXPECT_EQ(On(*iso1, line), -1) << line;
    EXPECT_TRUE(moves.empty()) << line;
  }
}

}  // namespace
