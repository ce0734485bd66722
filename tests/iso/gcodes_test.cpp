// Preparatory codes of modes, planner settings, planes, piece counter and time measurement, and
// the tapping parameter sets.
#include "io/plc/PLC_Module.h"
#include "motion/AxisSettings.h"
#include "tests/iso/ChannelSetup.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

// Each test passes a block of text to Exec and then compares the return code with the state left
// behind in the channel, the axes module, the parameters and the PLC flags. A refused block is
// checked the same way, because part of its effect may remain. SetUp runs before each test, so
// parameters set in one test must be set again in another that needs them.
class GCodes : public BlockFixture {
 protected:
  void SetUp() override {
    BlockFixture::SetUp();
    ASSERT_EQ(axes().Init_Module(1, 1.0), 1);  // channel mode: all axes in motion channel 0
    // Axis a gets slot a, so no two of the eight axes share a slot.
    for (int a = 0; a < 8; ++a) axes().SetAxisParam(a, axs::SLOT, a);
    _mkdir("C:\\PAR");
  }
  // The spindle on channel axis 7 (W), switched to position mode for tapping: ISO 1 opened
  // again on its parameters.
  void TappingSpindle() {
    SetGen(gen::SPINDLE_AXIS_ISO1, 7);
    SetGen(gen::SPINDLE_OPTIONS_ISO1, 4);
    // The member ch is taken anew from Open here, so tests store their axis parameters first and
    // call Tap only afterwards.
    ch = &Open(1);
    ch->ResetState(-1, 0, 1, 0);
  }
  // The start value -1 is neither of the results the tests expect (0 and 1), so a call that never
  // ran cannot pass as a valid one.
  int Tap(int first, int second) {
    int r = -1;
    Drive([&] { r = ch->ApplyTappingAxisParams(1, first, second); });
    return r;
  }
  static AXES_Module& axes() { return g_CNC.Axes(); }
};

TEST_F(GCodes, G26LevelSetsToleranceAndSmoothingOnAllAxes) {
  SetGen(35, 0.02);
  ASSERT_EQ(Exec("G26 L3"), 0);
  // 0.025 can only come from level 3, since GEN 35 holds 0.02; the two values differ so that the
  // fallback further down can be told apart.
  EXPECT_DOUBLE_EQ(axes().GetAxisParam(0, axs::TOLERANCE), 0.025);
  for (int a = 0; a < 8; ++a)
    EXPECT_NEAR(axes().GetAxisParam(a, axs::SMOOTHING_MS), 40.0, 1e-9) << a;
  // L6 is not in the table: the tolerance falls back to GEN 35 and setting 8 is left alone.
  ASSERT_EQ(Exec("G26 L6"), 0);
  EXPECT_DOUBLE_EQ(axes().GetAxisParam(0, axs::TOLERANCE), 0.02);
  EXPECT_NEAR(axes().GetAxisParam(3, axs::SMOOTHING_MS), 40.0, 1e-9);
  // J7 counts as no J; J2 gives 30.
  ASSERT_EQ(Exec("G26 J7"), 0);
  // Still the 40 left by L3, which shows that the block was accepted without touching the
  // smoothing.
  EXPECT_NEAR(axes().GetAxisParam(3, axs::SMOOTHING_MS), 40.0, 1e-9);
  ASSERT_EQ(Exec("G26 J2"), 0);
  EXPECT_NEAR(axes().GetAxisParam(3, axs::SMOOTHING_MS), 30.0, 1e-9);
  // A letter G26 does not take ends with 4, while G36 in a later test answers the same word with
  // 3.
  EXPECT_EQ(Exec("G26 Q1"), 4);
}

TEST_F(GCodes, G26AloneRestoresThePlannerDefaults) {
  SetGen(35, 0.03);
  for (int a = 0; a < 8; ++a) SetAxis(a, 11, 20.0);
  // A level goes first, so the bare G26 follows a changed planner state. Afterwards each axis must
  // show GEN 35 (0.03) as its tolerance and its own AXIS 11 value (20) as its smoothing.
  ASSERT_EQ(Exec("G26 L5"), 0);
  ASSERT_EQ(Exec("G26"), 0);
  for (int a = 0; a < 8; ++a) {
    EXPECT_DOUBLE_EQ(axes().GetAxisParam(a, axs::TOLERANCE), 0.03) << a;
    EXPECT_NEAR(axes().GetAxisParam(a, axs::SMOOTHING_MS), 20.0, 1e-9) << a;
  }
}

TEST_F(GCodes, G27LevelIsStoredBeforeTheParameterIsChecked) {
  // P101 makes the block fail with 3, yet level 5, code 27 and the tolerance 0.01 are already
  // stored and stay. Only the switch to program mode is not reached.
  EXPECT_EQ(Exec("G27 L5 P101"), 3);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_LookAheadLevel, 5);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_LookAheadCode, 27);
  EXPECT_DOUBLE_EQ(IsoChannelProbe::Modal(*ch).m_LookAheadTolerance, 0.01);
  EXPECT_EQ(axes().IsProgramMode(0), 0);
  // P without L is refused as well.
  EXPECT_EQ(Exec("G27 P5"), 3);
}

TEST_F(GCodes, G27SwitchesProgramModeOnAndOff) {
  ASSERT_EQ(Exec("G27 L9 P40"), 0);
  EXPECT_EQ(axes().IsProgramMode(0), 1);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_LookAheadParameter, 40);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_ProgramModeCode, 25);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_WaitMode, 3);
  // The tolerance of level 9 reaches the axes module, not just the modal state.
  EXPECT_DOUBLE_EQ(axes().GetAxisParam(0, axs::TOLERANCE), 0.05);
  // A level outside the table keeps the present tolerance.
  ASSERT_EQ(Exec("G27 L11"), 0);
  EXPECT_DOUBLE_EQ(IsoChannelProbe::Modal(*ch).m_LookAheadTolerance, 0.05);
  // Without words G27 ends the mode: the stored code goes to 0 and program mode is switched off.
  ASSERT_EQ(Exec("G27"), 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_LookAheadCode, 0);
  EXPECT_EQ(axes().IsProgramMode(0), 0);
}

class PieceCounter : public GCodes {
 protected:
  // Runs the first word group of line `line` of a program in the main slot.
  int ExecLine(const std::vector<std::string>& lines, int line) {
    // The program has to be compiled before a line can be mapped to its block, and the execution
    // position is set to that block before it runs. The tests read this position afterwards to see
    // whether G32 jumped.
    Load(*ch, SLOT_MAIN, lines);
    // EXPECT is used because the ASSERT macros of GoogleTest cannot stand in a function that
    // returns a value; after a failure the remaining steps still run.
    EXPECT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
    int block = ch->FindBlockOfLine(SLOT_MAIN, line);
    ch->SetExecutionPosition(block, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    EXPECT_GE(ch->ReadBlock(SLOT_MAIN, block, 0, ch->GetBlockWords()), 0);
    int r = -1;
    Drive([&] { r = ch->ExecuteBlock(0); });
    return r;
  }
  const std::vector<std::string> program = {"G32 N100", "G90", "N100 G91", "M30"};
};

TEST_F(PieceCounter, JumpsToTheLabelWhenTheLimitIsReached) {
  SetGen(107, 10);
  SetGen(108, 9);
  // The counter in GEN 108 goes from 9 to 10 and meets the limit in GEN 107, so execution moves to
  // the label. The counter stays at 10 and is not reset by the jump.
  ASSERT_EQ(ExecLine(program, 0), 0);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 108), 10);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_ExecPos.block, ch->FindBlockOfLine(SLOT_MAIN, 2));
  // Saved with the GENERAL file.
  g_CNC.SetParam(PAR_GENERAL, 0, 108, 0);
  // The value in memory was just set to 0, so the 10 found after loading must come from the file.
  ASSERT_EQ(g_CNC.LoadParamFile(PAR_GENERAL), 1);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 108), 10);
}

TEST_F(PieceCounter, CountsAndGoesOnBelowTheLimit) {
  SetGen(107, 10);
  SetGen(108, 8);
  // 8 becomes 9, still below 10, so the position stays on block 0.
  ASSERT_EQ(ExecLine(program, 0), 0);
  EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 108), 9);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_ExecPos.block, 0);
}

TEST_F(PieceCounter, MissingLabelAndWrongWordsAreRefused) {
  // A counter at 0 would reach this limit with its first count, which makes the jump to the
  // missing N999 due.
  SetGen(107, 1);
  EXPECT_EQ(ExecLine({"G32 N999", "M30"}, 0), 3);
  EXPECT_EQ(ExecLine({"G32 X1", "M30"}, 0), 3);
  ChannelSetup::StartRunHere(*ch, 1);  // a streamed program holds no labels
  EXPECT_EQ(ExecLine(program, 0), 3);
}

TEST_F(GCodes, G38MeasuresTimeAndRefusesOtherValues) {
  EXPECT_EQ(Exec("G38 V2"), 3);
  ASSERT_EQ(Exec("G38 V0"), 0);
  EXPECT_EQ(IsoChannelProbe::Run(*ch).m_RunEndTime, 0);
  EXPECT_EQ(IsoChannelProbe::Run(*ch).m_RunStartTime, g_CNC.GetTimeSeconds());
  ASSERT_EQ(Exec("G38 V1"), 0);
  // Equality is allowed because both blocks can run at the same clock reading.
  EXPECT_GE(IsoChannelProbe::Run(*ch).m_RunEndTime, IsoChannelProbe::Run(*ch).m_RunStartTime);
}

TEST_F(GCodes, G7IsRefusedUnderMirrorOrRotation) {
  ASSERT_EQ(Exec("G7 C50"), 0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_RotaryDiameter[3], 50.0);
  ch->SetMirrorMode(1);
  EXPECT_EQ(Exec("G7 C60"), 3);
  // The mirror is switched off before the rotation goes on, so the second refusal is due to the
  // rotation alone.
  ch->SetMirrorOff();
  ch->SetRotationMode(1);
  EXPECT_EQ(Exec("G7 C60"), 3);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_RotaryDiameter[3], 50.0);
}

TEST_F(GCodes, PlanesByCodeAndByLetters) {
  // Axes are given by channel index: X is 0, Y is 1 and Z is 2. In the first case Y1 X1 Z-1 gives
  // the plane 1, 0 with tool axis 2, and the minus on Z becomes the direction -1.
  struct Case {
    const char* line;
    int result, p1, p2, tool, sign, code;
  } cases[] = {
      {"G16 Y1 X1 Z-1", 0, 1, 0, 2, -1, 16},
      {"G17", 0, 0, 1, 2, 1, 17},
      {"G18", 0, 2, 0, 1, 1, 18},
      {"G19", 0, 1, 2, 0, 1, 19},
      {"G16", 0, 2, 0, 0, 1, 16},     // lathe plane Z, X with the length on X
      {"G16 Z1 X1", 0, 2, 0, 0, 1, 16},
  };
  for (const Case& c : cases) {
    int before = IsoChannelProbe::Frames(*ch).m_PlaneChangeCount;
    ASSERT_EQ(Exec(c.line), c.result) << c.line;
    EXPECT_EQ(ch->GetPlaneAxis1(), c.p1) << c.line;
    EXPECT_EQ(ch->GetPlaneAxis2(), c.p2) << c.line;
    EXPECT_EQ(ch->GetThirdAxis(), c.tool) << c.line;
    EXPECT_EQ(ch->GetToolAxisDirection(), c.sign) << c.line;
    EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_PlaneCode, c.code) << c.line;
    // The count rises by one for each accepted block, even when the plane stays the same, as in
    // the last two cases.
    EXPECT_EQ(IsoChannelProbe::Frames(*ch).m_PlaneChangeCount, before + 1) << c.line;
    EXPECT_EQ(ch->GetPathRecord()->planeAxis1, c.p1) << c.line;
  }
  int before = IsoChannelProbe::Frames(*ch).m_PlaneChangeCount;
  EXPECT_EQ(Exec("G16 X1"), 3);
  EXPECT_EQ(Exec("G16 X1 Y1"), 3);  // neither the lathe pair nor the extra axis
  EXPECT_EQ(IsoChannelProbe::Frames(*ch).m_PlaneChangeCount, before);
}

TEST_F(GCodes, FeedPerRevolutionAndPerMinute) {
  ASSERT_EQ(Exec("G95"), 0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_FeedPerRevMode, 1);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(6, 2), 1);
  ASSERT_EQ(Exec("G94"), 0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_FeedPerRevMode, 0);
}

TEST_F(GCodes, ConstantSurfaceSpeedForms) {
  EXPECT_EQ(Exec("G15 S100"), 3);  // short forms need GEN 88 bit 1
  // The full four-word form is accepted without the option bit.
  EXPECT_EQ(Exec("G15 S100 X10 X0 S2000"), 0);
  SetGen(88, 0x2);
  EXPECT_EQ(Exec("G15 S100"), 0);
  EXPECT_EQ(Exec("G15 S100 S2000"), 0);
  // The option admits S alone or S twice, but not S with a single X.
  EXPECT_EQ(Exec("G15 S100 X1"), 3);
}

TEST_F(GCodes, PositionWaitsEndWhenTheAxisIsThere) {
  EXPECT_EQ(Exec("G36 X0"), 0);
  // X stands at 0, already beyond -1, so the wait is over at once.
  EXPECT_EQ(Exec("G37 X-1"), 0);
  EXPECT_EQ(Exec("G36 Q1"), 3);
  // G37 X5 never holds while X stands at 0: the abort ends the wait with 0.
  ch->Abort();
  EXPECT_EQ(Exec("G37 X5"), 0);
}

TEST_F(GCodes, G30RecordsTheStoppedPosition) {
  // The planted 99 makes it visible that G30 overwrites the end position.
  ch->GetAxisRecords()[0].end = 99.0;
  ASSERT_EQ(Exec("G30 X0"), 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_AxisRecords[0].end, ch->GetTargetPosition(0));
  EXPECT_EQ(Exec("G30"), 3);
}

TEST_F(GCodes, G6CouplesAndUncouplesTheSlave) {
  SetGen(53, 1);  // slot
  SetGen(54, 2);  // master source
  SetGen(55, 1.0);
  SetGen(56, 1.0);
  // X2 couples and X0 uncouples; PLC flag 0.3 and the state in the axes module must follow
  // together both times.
  ASSERT_EQ(Exec("G6 X2"), 0);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 3), 1);
  EXPECT_EQ(axes().IsAxisCoupled(0), 1);
  ASSERT_EQ(Exec("G6 X0"), 0);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 3), 0);
  EXPECT_EQ(axes().IsAxisCoupled(0), 0);
  EXPECT_EQ(Exec("G6 X1 Y1 Q1"), 3);  // the third word must be N
  EXPECT_EQ(Exec("G6 X1 W2"), 3);     // the slot word must be V
}

TEST_F(GCodes, G1500Shapes) {
  EXPECT_EQ(Exec("G1500 X1"), 3);
  EXPECT_EQ(Exec("G1500 X1 Y1 Z1 Q1 C1"), 3);
  EXPECT_EQ(Exec("G1500 X1 Y1"), 0);  // stops the timed move
}

// ---- Tapping parameter sets ---------------------------------------------------------------------

TEST_F(GCodes, TappingSetKeepsZerosAndRestoreWritesTheNormalSet) {
  const int m = 2;
  SetAxis(m, 141, 0.0);  // keeps setting 35
  SetAxis(m, 142, 7.5);  // setting 39
  SetAxis(m, 17, 0.0);
  SetAxis(m, 20, 1.25);
  // This value is written straight to the axes module and matches neither set, since AXIS 141 and
  // AXIS 17 are both 0. It survives the tapping set, where 0 means keep, and is replaced by 0 on
  // the restore.
  axes().SetAxisParam(m, axs::FOLLOWING_ALARM, 3.0);
  TappingSpindle();
  // With -1 as the second axis nothing is applied and no tapping axis is held.
  EXPECT_EQ(Tap(m, -1), 0);
  EXPECT_EQ(IsoChannelProbe::Axes(*ch).m_TappingAxes[0], -1);
  ASSERT_EQ(Tap(m, 3), 1);
  EXPECT_EQ(axes().GetAxisParam(m, axs::FOLLOWING_ALARM), 3.0);
  EXPECT_EQ(axes().GetAxisParam(m, axs::PID_GAIN), 7.5);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(2, 4), 1);  // spindle in position mode
  Drive([&] { ch->RestoreSpindleAxisParams(1); });
  EXPECT_EQ(axes().GetAxisParam(m, axs::FOLLOWING_ALARM), 0.0);  // the normal value, even 0
  EXPECT_EQ(axes().GetAxisParam(m, axs::PID_GAIN), 1.25);
  EXPECT_EQ(IsoChannelProbe::Axes(*ch).m_TappingAxes[0], m);  // the held axes stay
}

TEST_F(GCodes, G80RestoresTheSpindleAfterTapping) {
  const int m = 2;
  SetAxis(m, 142, 7.5);
  SetAxis(m, 20, 1.25);
  TappingSpindle();
  ASSERT_EQ(Tap(m, 3), 1);
  // G80 brings the gain back from 7.5 to 1.25 without a direct call to RestoreSpindleAxisParams.
  ASSERT_EQ(Exec("G80"), 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_ActiveCycle, 80);
  EXPECT_EQ(axes().GetAxisParam(m, axs::PID_GAIN), 1.25);
}

}  // namespace
