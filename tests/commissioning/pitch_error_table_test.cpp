// The pitch-error table screen on the headless GUI: its list and paging, the Set point window,
// the change of axis, the compensation switch and the file the motion system loads, with the
// failures that are reported.
#include <cstdio>
#include <string>
#include <vector>

#include "commissioning/mapping/PitchErrorFile.h"
#include "commissioning/mapping/ScrewMappingTableScreen.h"
#include "commissioning/mapping/SetPointWindow.h"
#include "core/CNC.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "tests/commissioning/EngineMachine.h"
#include "tests/commissioning/BenchScreenFixture.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "tests/ui/program/DialogScript.h"
#include "ui/widgets/EditField.h"

namespace {

class PitchTable : public BenchScreenFixture<BenchAxes::kChannelMode> {
 protected:
  void TearDown() override {
    krn::SetFreeSpaceOverride('C', -1);
    if (screen && ScrewMappingTableScreen::GetInstanceCount() > 0) {
      screen->Message(PegMessage(gui::MSG_CLOSE, screen));
      Run();
    }
    ScreenFixture::TearDown();
  }
  void Open(int axis) {
    screen = new ScrewMappingTableScreen(0, 35, axis, &openFlag, Root(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning());
    ShowAsCurrent(screen);
    screen->KillTimer(34);
  }
  void Press(int code) {
    screen->Message(PegMessage(gui::MSG_KEY, screen, int16_t(code)));
    Run();
  }
  // A key whose dialogs the script answers.
  void Answered(int code) {
    dialogs.Arm();
    Press(code);
  }
  void Timer() {
    screen->Message(PegMessage(gui::MSG_TIMER, screen));
    Run();
  }
  std::wstring Cell(int row, int column) { return screen->Table()->GetCellText(row, column); }
  std::wstring Shown(ScrewMappingTableScreen::Value v) { return Text(screen->GetValue(v)); }
  // Points at the positions p (the axis is preset there before each add).
  void AddAt(const std::vector<double>& positions) {
    for (double p : positions) {
      WithClock([p] { g_CNC.Axes().PresetAxisPosition(0, p); });
      Press(650);
    }
  }
  ScrewMappingTableScreen* screen = nullptr;
  uint8_t openFlag = 1;
  Dialogs dialogs;
};

TEST_F(PitchTable, AnEmptyListShowsNothingAndItsKeysDoNothing) {
  Open(0);
  for (int k : {651, 653, gui::KEY_ENTER, 606, 607, 605}) Press(k);
  EXPECT_TRUE(screen->Points().empty());
  EXPECT_EQ(Shown(ScrewMappingTableScreen::kCount), L"0");
  EXPECT_EQ(Shown(ScrewMappingTableScreen::kMinError), L"0.000000");
  EXPECT_EQ(Shown(ScrewMappingTableScreen::kMaxError), L"0.000000");
  EXPECT_EQ(Cell(0, 0), L"");
  EXPECT_EQ(TitleShown(), LS(3403) + L" 0 (X)");
}

TEST_F(PitchTable, AddedPointsScrollTheNineteenthToTheBottomRowAndDeleteAndInsertKeepTheSelection) {
  Open(0);
  std::vector<double> at;
  for (int k = 0; k < 19; ++k) at.push_back(10.0 * k);
  AddAt(at);
  EXPECT_EQ(screen->GetFirstVisible(), 1);
  EXPECT_EQ(screen->GetSelectedRow(), 17);
  EXPECT_EQ(Cell(17, 0), L"18");
  EXPECT_EQ(Cell(17, 1), L"180.000000");
  EXPECT_EQ(Cell(0, 0), L"1");
  EXPECT_EQ(screen->Table()->GetSelectedRow(), 17);

  // Deleting the last point moves the selection up one row.
  Press(651);
  EXPECT_EQ(screen->Points().size(), 18u);
  EXPECT_EQ(screen->GetFirstVisible(), 1);
  EXPECT_EQ(screen->GetSelectedRow(), 16);
  // Insert before the selected point: the row shows the new one.
  WithClock([] { g_CNC.Axes().PresetAxisPosition(0, 165.5); });
  Press(652);
  EXPECT_EQ(screen->Points()[17].position, 165.5);
  EXPECT_EQ(screen->Points()[18].position, 170.0);
  EXPECT_EQ(Cell(16, 1), L"165.500000");
  Press(604);
  EXPECT_EQ(screen->GetFirstVisible(), 0);
  Press(605);
  EXPECT_EQ(screen->GetFirstVisible(), 18);
  EXPECT_EQ(screen->GetSelectedRow(), 0);  // the last point, alone on its page
  Press(653);
  EXPECT_TRUE(screen->Points().empty());
  EXPECT_EQ(screen->GetFirstVisible(), 0);
}

// The file holds exactly "%0.6f;%0.6f\n" per point; the compensation then loads it.
// A value that rounds to zero shows no sign: a point just below the zero is no "-0.000000".
TEST_F(PitchTable, AValueThatRoundsToZeroShowsNoSign) {
  Open(0);
  AddAt({-1e-9, 1.0});
  EXPECT_EQ(Cell(0, 1), L"0.000000");
  EXPECT_EQ(Cell(1, 1), L"1.000000");
}

TEST_F(PitchTable, SavedPointsAreTheFileTheCompensationLoads) {
  Open(0);
  AddAt({0.0, 100.0, 200.0});
  dialogs.Arm();
  // The Set point window on the middle point: its error typed, its position emptied.
  Press(606);
  Probe edit([&] {
    auto* w = dynamic_cast<SetPointWindow*>(FrontWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Text(w->PositionField()), L"100.000000");
    w->PositionField()->DataSet(L"");
    w->ErrorField()->DataSet(L"0.0123456789");
    QueueKey(658);
  });
  edit.Queue();
  Press(gui::KEY_ENTER);
  EXPECT_EQ(screen->Points()[1].position, 0.0);
  EXPECT_NEAR(screen->Points()[1].error, 0.0123456789, 1e-12);
  EXPECT_EQ(Shown(ScrewMappingTableScreen::kMaxError), L"0.012346");

  // Esc leaves the point as it was.
  Probe cancel([&] {
    auto* w = dynamic_cast<SetPointWindow*>(FrontWindow());
    ASSERT_NE(w, nullptr);
    w->ErrorField()->DataSet(L"5");
    w->Message(PegMessage(MSG_CHILD_ESC, w));
  });
  cancel.Queue();
  Press(gui::KEY_ENTER);
  EXPECT_NEAR(screen->Points()[1].error, 0.0123456789, 1e-12);
  EXPECT_EQ(TitleShown(), LS(3403) + L" 0 (X)");  // the title keeps its axis

  // Back in order, saved: the compensation takes three points. A position that is no number is
  // refused first with its name (regression: "100.5abc" was taken as 100.5), the window staying
  // on the field for the corrected one.
  BoxWatch refusal;
  refusal.patience = 20;
  refusal.after = {'1', '0', '0', '.', '5', 658};
  Probe fix([&] {
    auto* w = dynamic_cast<SetPointWindow*>(FrontWindow());
    ASSERT_NE(w, nullptr);
    w->PositionField()->DataSet(L"100.5abc");
    QueueKey(658);
    refusal.Queue();
  });
  fix.Queue();
  Press(gui::KEY_ENTER);
  EXPECT_EQ(refusal.text, L"Value not valid! " + LS(3175) + L": a number from -99999999 to 99999999 (" + LS(3851) + L")");
  EXPECT_EQ(screen->Points()[1].position, 100.5);
  Answered(657);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0], LS(478) + L" C:\\PAR\\0AXEPERR.TXT");
  EXPECT_EQ(Bytes("C:\\PAR\\0AXEPERR.TXT"), "0.000000;0.000000\n100.500000;0.012346\n200.000000;0.000000\n");
  Timer();
  EXPECT_EQ(g_CNC.Axes().GetPitchErrorCount(0), 3);
  EXPECT_EQ(Shown(ScrewMappingTableScreen::kLoaded), L"( 3 )");

  // One point is saved and shown, but the compensation holds none.
  Press(653);
  AddAt({5.0});
  Answered(657);
  EXPECT_EQ(Bytes("C:\\PAR\\0AXEPERR.TXT"), "5.000000;0.000000\n");
  EXPECT_EQ(g_CNC.Axes().GetPitchErrorCount(0), 0);
}

TEST_F(PitchTable, AFileThatCannotBeWrittenIsReportedAndReloadsNoCompensation) {
  Open(0);
  AddAt({0.0, 50.0, 100.0});
  Answered(657);
  ASSERT_EQ(g_CNC.Axes().GetPitchErrorCount(0), 3);
  AddAt({150.0});

  krn::SetFreeSpaceOverride('C', 0);  // every write fails
  Answered(657);
  krn::SetFreeSpaceOverride('C', -1);
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1], LS(1125) + L" ");
  EXPECT_EQ(g_CNC.Axes().GetPitchErrorCount(0), 3);

  // A file that cannot even be created (a folder of that name stands there).
  ASSERT_EQ(std::remove(Host("C:\\PAR\\0AXEPERR.TXT").c_str()), 0);
  CreateDirectoryA("C:\\PAR\\0AXEPERR.TXT", nullptr);
  Answered(657);
  ASSERT_EQ(dialogs.boxes.size(), 3u);
  EXPECT_EQ(dialogs.boxes[2], LS(1125) + L" ");
  EXPECT_EQ(g_CNC.Axes().GetPitchErrorCount(0), 3);
}

TEST_F(PitchTable, TheMappingSwitchTogglesBitZeroOfAxis49AppliedAndSaved) {
  g_CNC.SetParam(PAR_AXIS, 2, 49, 6.0);
  g_CNC.ApplyAxisParams(2);
  Open(2);
  EXPECT_FALSE(screen->IsMappingOn());
  EXPECT_EQ(Shown(ScrewMappingTableScreen::kMapping), L"OFF");
  Answered(654);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 2, 49), 7.0);
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(2, axs::COMPENSATIONS), 7.0);
  EXPECT_EQ(Shown(ScrewMappingTableScreen::kMapping), L"ON");
  EXPECT_EQ(screen->GetValue(ScrewMappingTableScreen::kMapping)->GetColor(0), 82);
  EXPECT_NE(Bytes("C:\\PAR\\2AXEPAR.TXT").find("049 = 7"), std::string::npos);
  EXPECT_TRUE(dialogs.boxes.empty());

  krn::SetFreeSpaceOverride('C', 0);
  Answered(654);
  krn::SetFreeSpaceOverride('C', -1);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 2, 49), 6.0);
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(2, axs::COMPENSATIONS), 6.0);  // applied all the same
  EXPECT_EQ(Shown(ScrewMappingTableScreen::kMapping), L"OFF");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0], LS(482) + L" ");
}

// The table is closed while the box of a switch whose save failed is up: the switch's state is
// not shown on the closed table.
TEST_F(PitchTable, ATableClosedDuringTheSwitchsBoxIsLeftAlone) {
  Open(2);
  krn::SetFreeSpaceOverride('C', 0);
  dialogs.closing = screen;
  dialogs.closeAt = 0;
  Answered(654);
  krn::SetFreeSpaceOverride('C', -1);
  EXPECT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(ScrewMappingTableScreen::GetInstanceCount(), 0);
  EXPECT_EQ(openFlag, 0);
  screen = nullptr;
}

TEST_F(PitchTable, ChangeAxisTakesOnlyAnAxisNumberAndLoadsItsFile) {
  WriteBytes("C:\\PAR\\3AXEPERR.TXT", "1.0;0.001\n2.0;-0.002\n");
  Open(0);
  AddAt({7.0});
  dialogs.typed = {"9", "3", "ABC"};
  Answered(655);
  EXPECT_EQ(screen->GetAxis(), 0);
  EXPECT_EQ(screen->Points().size(), 1u);
  EXPECT_EQ(TitleShown(), LS(3403) + L" 0 (X)");
  ASSERT_EQ(dialogs.proposed.size(), 1u);
  EXPECT_EQ(dialogs.proposed[0], L"0");
  Answered(655);
  EXPECT_EQ(screen->GetAxis(), 3);
  EXPECT_EQ(screen->GetPath(), "C:\\PAR\\3AXEPERR.TXT");
  ASSERT_EQ(screen->Points().size(), 2u);
  EXPECT_EQ(Cell(1, 2), L"-0.002000");
  EXPECT_EQ(Shown(ScrewMappingTableScreen::kMinError), L"-0.002000");
  EXPECT_EQ(TitleShown(), LS(3403) + L" 3 (C)");
  // Letters are refused too (regression: they were read as axis 0), with the range named.
  Answered(655);
  EXPECT_EQ(screen->GetAxis(), 3);
  EXPECT_EQ(screen->Points().size(), 2u);
  EXPECT_EQ(TitleShown(), LS(3403) + L" 3 (C)");
  const std::wstring refusal = L"Value not valid! " + LS(961) + L": a whole number from 0 to 7";
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[0], refusal);
  EXPECT_EQ(dialogs.boxes[1], dialogs.boxes[0]);
}

}  // namespace
