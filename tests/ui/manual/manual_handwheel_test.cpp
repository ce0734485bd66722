// The manual screen's handwheel: couplings recorded through the screen's coupling seam, the axis
// and multiplier chosen on the screen or by the PLC's flag byte 10, the softened dynamics of
// direct axes mode, flag 0.3, and the axis chosen by its letter.
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/manual/ManualScreenProbe.h"

namespace {

class ManualHandwheel : public ManualFixture {
 protected:
  void SetUp() override {
    ManualFixture::SetUp();
    ManualControl::SetCouplings(&couplings);
    SetGen(53, 1);
    SetGen(54, 2);
    SetGen(55, 1);
    SetGen(56, 1);
    for (int a = 0; a < 3; ++a) SetAxis(a, 27, 1);
  }
  void TearDown() override {
    ManualFixture::TearDown();
    for (int a = 0; a < 8; ++a) SetAxis(a, 27, 0);
  }
  // In direct axes mode, X coupled to the shared handwheel (AXIS 57 = 2) with its gain 40
  // (AXIS 20): the handwheel mode on the screen, step 1, the coupling started at 10 counts.
  void StartCoupledHandwheel(ManualScreen** s) {
    ASSERT_FALSE(g_CNC.Axes().IsChannelMode());
    SetAxis(0, 57, 2);
    SetAxis(0, 20, 40);
    g_CNC.ApplyAxisParams(0);
    *s = OpenInHandwheelMode(true);
    Key('1');
    RecordingCouplings::Call c{};
    ASSERT_TRUE(Until([&] { return LastStart(&c) && c.num == 10.0; }));
  }
  // The PLC's flags of byte 10 select the axis (bit `axisBit`) and the multiplier (bit
  // `stepBit`): the coupling that starts is the axis' with the factor `num`.
  void ExpectCoupledByFlags(ManualScreen* s, int axisBit, int stepBit, int32_t axis, double num) {
    SetFlagBit(10, axisBit, 1);
    SetFlagBit(10, stepBit, 1);
    ASSERT_TRUE(Until([&] { return ManualScreenProbe::CouplingActive(s); }));
    RecordingCouplings::Call c{};
    ASSERT_TRUE(LastStart(&c));
    EXPECT_EQ(c.axis, axis);
    EXPECT_EQ(c.num, num);
  }
  ManualScreen* OpenInHandwheelMode(bool onScreen) {
    SetGen(93, kP93 | (onScreen ? 0x2000 : 0));
    ManualScreen* s = Open();
    ManualScreenProbe::SetJogSelector(s, 9);
    EXPECT_TRUE(Until([&] { return ManualScreenProbe::Command(s) == 4; }));
    return s;
  }
  // The last start recorded.
  bool LastStart(RecordingCouplings::Call* out) {
    for (const auto& c : couplings.Calls())
      if (c.start) *out = c;
    for (const auto& c : couplings.Calls())
      if (c.start) return true;
    return false;
  }
  RecordingCouplings couplings;
};

TEST_F(ManualHandwheel, ScreenMultiplierTenCouplesSharedHandwheelAtTenToOne) {
  for (double diameter : {0.0, 1.0}) {
    SetAxis(0, 56, diameter);
    couplings.Clear();
    ManualScreen* s = OpenInHandwheelMode(true);
    Key('1');  // x10
    RecordingCouplings::Call c{};
    ASSERT_TRUE(Until([&] { return LastStart(&c) && c.num != (diameter == 1.0 ? 0.5 : 1.0); }));
    EXPECT_EQ(c.slot, 1);
    EXPECT_EQ(c.axis, 0);
    EXPECT_EQ(c.master, 2);
    EXPECT_EQ(c.num, diameter == 1.0 ? 5.0 : 10.0);
    EXPECT_EQ(c.den, 1.0);
    EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 3), 1);
    EXPECT_EQ(ManualScreenProbe::StepText(s), L"10");
    Close();
    EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 3), 0);
  }
  SetAxis(0, 56, 0);
}

TEST_F(ManualHandwheel, DirectModeSoftensTheCoupledAxisAndRestoresItAfter) {
  ManualScreen* s = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartCoupledHandwheel(&s));
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(0, axs::PID_GAIN), 20.0);
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(0, axs::FOLLOWING_ALARM), 2e6);
  ManualScreenProbe::SetJogSelector(s, 8);  // leave the handwheel
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Command(s) == 2; }));
  EXPECT_FALSE(ManualScreenProbe::CouplingActive(s));
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(0, axs::PID_GAIN), 40.0);
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(0, axs::FOLLOWING_ALARM), 1e6);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 3), 0);
  SetAxis(0, 57, 0);
}

// Ending the handwheel in direct axes mode puts settings 39, 35, 43, 40 of every axis back to
// axis parameters 20, 17, 24, 21: also an axis without a handwheel of its own (Z, left softened),
// and the coupled axis when the shared handwheel was unconfigured meanwhile (GEN 54 = 0).
TEST_F(ManualHandwheel, EndingTheHandwheelRestoresTheDynamicsOfEveryAxis) {
  ManualScreen* s = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartCoupledHandwheel(&s));
  ASSERT_NE(g_CNC.Axes().GetAxisParam(0, axs::PID_GAIN), g_CNC.GetParam(PAR_AXIS, 0, 20));
  for (int setting : {axs::PID_GAIN, axs::FOLLOWING_ALARM, axs::FEED_FORWARD, axs::PID_DERIVATIVE})
    g_CNC.Axes().SetAxisParam(2, setting, 0.125);
  SetGen(54, 0);
  ManualScreenProbe::SetJogSelector(s, 8);  // leave the handwheel
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Command(s) == 2; }));
  const int settings[4][2] = {{axs::PID_GAIN, 20},
                              {axs::FOLLOWING_ALARM, 17},
                              {axs::FEED_FORWARD, 24},
                              {axs::PID_DERIVATIVE, 21}};
  for (int axis = 0; axis < 8; ++axis)
    for (const auto& [setting, param] : settings)
      EXPECT_EQ(g_CNC.Axes().GetAxisParam(axis, setting), g_CNC.GetParam(PAR_AXIS, axis, param))
          << "axis " << axis << " setting " << setting;
  SetGen(54, 2);
  SetAxis(0, 57, 0);
}

TEST_F(ManualHandwheel, PlcSelectionAxisParameter27TenKeepsMultiplierOne) {
  SetAxis(0, 27, 10);
  ManualScreen* s = OpenInHandwheelMode(false);
  ASSERT_NO_FATAL_FAILURE(ExpectCoupledByFlags(s, 0, 7, 0, 1.0));  // X, x100
  EXPECT_EQ(ManualScreenProbe::JogStep(s), 1.0);
  for (int b = 0; b < 8; ++b) SetFlagBit(10, b, 0);
}

TEST_F(ManualHandwheel, PlcFlagsPutYAtTimesTenAndClearingByte10Uncouples) {
  ManualScreen* s = OpenInHandwheelMode(false);
  ASSERT_NO_FATAL_FAILURE(ExpectCoupledByFlags(s, 1, 6, 1, 10.0));  // Y, x10
  EXPECT_EQ(ManualScreenProbe::HandwheelAxis(s), 1);
  couplings.Clear();
  for (int b = 0; b < 8; ++b) SetFlagBit(10, b, 0);
  ASSERT_TRUE(Until([&] { return !ManualScreenProbe::CouplingActive(s); }));
  bool stopped = false;
  for (const auto& call : couplings.Calls()) stopped |= !call.start && call.slot == 1 && call.axis == 1;
  EXPECT_TRUE(stopped);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 3), 0);
}

TEST_F(ManualHandwheel, LetterOfAHiddenAxisSelectsNothing) {
  ManualScreen* s = OpenInHandwheelMode(true);
  Key('Y');
  EXPECT_EQ(ManualScreenProbe::JogAxis(s), 1);
  EXPECT_EQ(ManualScreenProbe::HandwheelAxis(s), 1);
  Key('C');  // channel axis 3, hidden (axis parameter 92 = 0)
  EXPECT_EQ(ManualScreenProbe::JogAxis(s), 1);
  EXPECT_EQ(ManualScreenProbe::HandwheelAxis(s), 1);
}

}  // namespace
