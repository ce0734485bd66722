// The offset adjustment as the operator runs it from the main menu (Set-up, Test, Axis test,
// "Offset", confirmed) on the simulated analogue axis X, whose drive carries a constant
// amplifier offset: the trim, its one reversal, the save of only the axes with a band, the
// interruption and a save that fails.
#include <cmath>
#include <string>
#include <vector>

#include "commissioning/tuning/OffsetAdjustDialog.h"
#include "core/TextLines.h"
#include "tests/commissioning/TuningRig.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/widgets/DrawGuard.h"

namespace {

class OffsetAdjustTest : public TuningRig {
 protected:
  static constexpr int kNoBand = 5;

  void SetUp() override {
    TuningRig::SetUp();
    // Axes 3-7 have no in-position band; axis 5's stored and live offsets differ.
    for (int a = 3; a < 8; ++a) {
      SetAxis(a, axp::IN_POSITION, 0.0);
      g_CNC.ApplyAxisParams(a);
    }
    SetAxis(kNoBand, axp::ANALOG_OFFSET, 7.0);
    g_CNC.Axes().SetAxisParam(kNoBand, axs::OUTPUT_OFFSET, 9.0);
    ASSERT_EQ(g_CNC.SaveParamFile(PAR_AXIS), 1);
    savedBefore = Bytes("C:\\PAR\\0AXEPAR.TXT");
    onTick = [this] {
      const double v = Setting(axs::OUTPUT_OFFSET);
      if (offsets.empty() || offsets.back() != v) offsets.push_back(v);
    };
  }

  // The drive's offset shows as a following error at rest once the loop has settled.
  void Drift(double setPoint) {
    sim.SetConstantOffset(kAxis, setPoint);
    Ticks(1500);
  }
  void RunTrim() {
    // What the dialog shows while it trims, read inside the drawing lock its thread writes under.
    Probe look([&] {
      auto* d = dynamic_cast<OffsetAdjustDialog*>(FrontWindow());
      if (d) {
        DrawGuard guard(d);
        const std::wstring axis = Text(d->AxisPrompt()), error = Text(d->ErrorPrompt());
        if (!axis.empty()) shownAxis = axis, shownError = error, dialogTitle = Text(d->Title());
      }
      if (shownAxis.empty() && ++looks < 200000) lookProbe->Queue();
    });
    lookProbe = &look;
    ASSERT_TRUE(WhilePumping([&] {
                  look.Queue();
                  PressWatched({Soft(8), Soft(2), Soft(1), Soft(4), 658});
                },
                [] { return false; }));
    onTick = nullptr;
  }
  bool Shown(int title, int text) {
    for (const Seen& s : seen)
      if (s.title == LS(title) && s.text.find(LS(text)) == 0) return true;
    return false;
  }
  // Reversals of the trim's direction in the live offsets it set.
  int Reversals() const {
    int n = 0;
    for (size_t i = 2; i < offsets.size(); ++i)
      n += (offsets[i] - offsets[i - 1]) * (offsets[i - 1] - offsets[i - 2]) < 0;
    return n;
  }

  std::vector<double> offsets;
  std::string savedBefore;
  std::wstring shownAxis, shownError, dialogTitle;
  Probe* lookProbe = nullptr;
  int looks = 0;
};

TEST_F(OffsetAdjustTest, TheTrimConvergesAndSavesOnlyTheAxesWithABand) {
  Drift(100.0);  // a following error of 100 / KV 500 = 0.2 at rest
  EXPECT_NEAR(g_CNC.Axes().GetFollowingError(kAxis), 0.2, 0.01);
  RunTrim();
  EXPECT_TRUE(Shown(1123, 3062)) << "Offset finished";
  EXPECT_EQ(dialogTitle, LS(3579));
  EXPECT_EQ(shownAxis, L"X");
  EXPECT_EQ(shownError.size(), 8u) << "0.dddddd";
  const double trimmed = g_CNC.GetParam(PAR_AXIS, kAxis, axp::ANALOG_OFFSET);
  EXPECT_EQ(trimmed, 95.0);  // 19 steps of 5: the error 5 / 500 is a fifth of the band
  EXPECT_EQ(Setting(axs::OUTPUT_OFFSET), trimmed);
  EXPECT_LE(std::fabs(g_CNC.Axes().GetFollowingError(kAxis)), 0.05 / 5.0);
  EXPECT_EQ(Reversals(), 0);
  // Stored and saved: the AXIS file of the axis holds the new offset.
  ASSERT_EQ(g_CNC.LoadParamFile(PAR_AXIS), 1);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, kAxis, axp::ANALOG_OFFSET), trimmed);
  // The axis without a band is neither trimmed nor stored.
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, kNoBand, axp::ANALOG_OFFSET), 7.0);
  EXPECT_EQ(Setting(axs::OUTPUT_OFFSET, kNoBand), 9.0);
}

// The step direction follows the sign of AXIS 20: a stored gain whose sign disagrees with the
// drive's sends the first steps the wrong way; the error then grows past four times its first
// value, the direction turns once and the trim converges.
TEST_F(OffsetAdjustTest, TheDirectionTurnsOnceWhenTheErrorGrows) {
  SetAxis(kAxis, axp::PID_GAIN, -500.0);  // stored only: the live gain stays 500
  Drift(10.0);
  RunTrim();
  EXPECT_TRUE(Shown(1123, 3062));
  EXPECT_EQ(Reversals(), 1);
  ASSERT_GE(offsets.size(), 3u);
  EXPECT_LT(offsets[1], offsets[0]);  // the wrong way first
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, kAxis, axp::ANALOG_OFFSET), 5.0);
}

// Esc while the axis is being trimmed: the live offsets go back to the stored ones and no file
// is written.
TEST_F(OffsetAdjustTest, EscInterruptsAndPutsTheLiveOffsetsBack) {
  Drift(100.0);
  int steps = 0;
  onTick = [&] {
    const double v = Setting(axs::OUTPUT_OFFSET);
    if (offsets.empty() || offsets.back() != v) {
      offsets.push_back(v);
      if (++steps == 4) PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, gui::KEY_ESC));
    }
  };
  RunTrim();
  EXPECT_TRUE(Shown(1123, 3045)) << "Offset interrupted!";
  EXPECT_FALSE(Shown(1123, 3062));
  EXPECT_GE(offsets.size(), 4u);
  EXPECT_EQ(Setting(axs::OUTPUT_OFFSET), 0.0);
  EXPECT_EQ(Setting(axs::OUTPUT_OFFSET, kNoBand), 9.0);  // no band: never touched
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, kAxis, axp::ANALOG_OFFSET), 0.0);
  EXPECT_EQ(Bytes("C:\\PAR\\0AXEPAR.TXT"), savedBefore);
}

// A disk that takes no file: the trim says that the save failed instead of "Offset finished".
TEST_F(OffsetAdjustTest, AFailedSaveIsReported) {
  Drift(20.0);
  krn::SetFreeSpaceOverride('C', 0);
  RunTrim();
  krn::SetFreeSpaceOverride('C', -1);
  EXPECT_TRUE(Shown(1098, 482)) << "File saving failed!";
  EXPECT_FALSE(Shown(1123, 3062));
  EXPECT_EQ(Bytes("C:\\PAR\\0AXEPAR.TXT"), savedBefore);
}

}  // namespace
