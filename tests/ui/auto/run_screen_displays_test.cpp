// The automatic execution screen's displays against a scripted channel: axis rows, bars, user
// values, the wait and HOLD indicators, modal lines and cells, M functions and times. The screen
// is built but not shown; each display is run as the refresh thread runs it.
#include <string>

#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/rig/Runs.h"
#include "tests/ui/auto/IsoRunScreenProbe.h"
#include "tests/ui/auto/RunScreenFixture.h"

namespace {

class RunScreenDisplays : public RunScreenFixture {
 protected:
  // The command position and the measured one of a machine axis in direct mode.
  static void AxisAt(int m, double command, double measured) {
    auto& r = const_cast<DirectAxisRecord&>(g_CNC.Axes().Direct().Axis(m));
    r.CommandPosition = command;
    r.MeasuredPosition = measured;
  }
  static void Word(int k, int32_t v) { g_CNC.Plc().SetTemporary(k, v); }
  IsoRunScreen* Screen() {
    s = NewScreen("C:\\ISO\\NONE.ISO");
    return s;
  }
  void TearDown() override {
    delete s;
    RunScreenFixture::TearDown();
  }
  IsoRunScreen* s = nullptr;
};

// A diameter axis at radius 10 with following error 0.01 and two decimals: target less the
// error in mode 0, the target in mode 1, both doubled.
TEST_F(RunScreenDisplays, DiameterAxisPositionByDisplayMode) {
  struct Case {
    int mode, decimals;
    const wchar_t* text;
  } cases[] = {
      {0, 2, L"     19.98"}, {1, 2, L"     20.00"}, {2, 2, L"     19.98"},
      {3, 2, L"     20.00"}, {1, 0, L"      20.0"}, {1, 7, L"  20.00000"},
  };
  for (const Case& c : cases) {
    SetAxis(0, 56, 1);
    SetAxis(0, 91, c.decimals);
    SetAxis(0, 92, 1);
    SetAxis(0, 93, c.mode);
    AxisAt(0, 10.0, 9.99);
    Screen();
    Fresh(s)->ShowAxisPositions();
    EXPECT_EQ(Text(IsoRunScreenProbe::CoordinateField(s, 6)), c.text) << c.mode << "/" << c.decimals;
    EXPECT_EQ(Text(IsoRunScreenProbe::CoordinateField(s, 0)), L"X:");
    delete s;
    s = nullptr;
  }
}

// A value that rounds to zero has no sign ("-0.000" read as a distance still to go).
TEST_F(RunScreenDisplays, AxisValuesThatRoundToZeroHaveNoSign) {
  struct Case {
    int decimals;
    double value;
    const wchar_t* text;
  } cases[] = {{3, -0.0001, L"     0.000"}, {3, -0.0, L"     0.000"}, {3, -0.0005, L"    -0.001"},
               {1, -0.04, L"       0.0"}, {2, -12.5, L"    -12.50"}, {3, 0.0004, L"     0.000"}};
  for (const Case& c : cases) {
    std::wstring out;
    IsoRunScreen::FormatAxisValue(c.decimals, c.value, out);
    EXPECT_EQ(out, c.text) << c.value;
  }
}

// The channel's spindle has nothing to go, however far its command runs ahead of it; the other
// axes show their distance. The snapshot marks the spindle by the channel's spindle axis.
TEST_F(RunScreenDisplays, TheSpindleRowHasNothingToGo) {
  Screen();
  for (int spindle : {1, 0}) {
    SCOPED_TRACE(spindle);
    IsoChannelProbe::Axes(Iso1()).m_SpindleAxis = spindle;
    Fresh(s);
    EXPECT_EQ(IsoRunScreenProbe::Snap(s).axes[spindle].spindle, true);
    EXPECT_EQ(IsoRunScreenProbe::Snap(s).axes[1 - spindle].spindle, false);
    IsoRunScreenProbe::Snap(s).axes[0].deviation = 2500000.0;
    IsoRunScreenProbe::Snap(s).axes[1].deviation = 12.5;
    EXPECT_EQ(s->GetDisplayedDistanceToGo(spindle), 0.0);
    EXPECT_EQ(s->GetDisplayedDistanceToGo(1 - spindle), spindle == 1 ? 2500000.0 : 12.5);
  }
}

// The spindle's row shows its angle within one turn, folded as the power start folds it: an
// emergency takes the spindle's measured angle, grown by every turn, as its command (the row
// read 169811.176). Another rotary axis shows its position as it is.
TEST_F(RunScreenDisplays, TheSpindleRowShowsItsAngleWithinOneTurn) {
  for (int a : {0, 1}) {
    SetAxis(a, 16, 360);  // degrees per revolution
    SetAxis(a, 93, 1);    // the target, without the following error
  }
  Screen();
  IsoChannelProbe::Axes(Iso1()).m_SpindleAxis = 1;
  Fresh(s);
  struct Case {
    double at;
    double shown;
  } cases[] = {{169811.176, -108.824}, {33.5, 33.5}, {-190.0, 170.0}, {720.0, 0.0}};
  for (const Case& c : cases) {
    IsoRunScreenProbe::Snap(s).axes[1].target = c.at;
    IsoRunScreenProbe::Snap(s).axes[0].target = c.at;
    EXPECT_NEAR(s->GetDisplayedPosition(1), c.shown, 1e-6) << c.at;
    EXPECT_EQ(s->GetDisplayedPosition(0), c.at);
  }
}

// AXIS 92 places a row: -2 in table row 1 whatever the axis, 0 nowhere; at most six rows.
TEST_F(RunScreenDisplays, AxisRowsFollowTheirDisplaySetting) {
  for (int a = 0; a < 8; ++a) SetAxis(a, 92, 1);
  SetAxis(2, 92, -2);  // Z in row 1
  SetAxis(1, 92, 0);   // Y hidden
  Screen();
  EXPECT_EQ(Text(IsoRunScreenProbe::CoordinateField(s, 0)), L"X:");
  EXPECT_EQ(Text(IsoRunScreenProbe::CoordinateField(s, 1)), L"Z:");
  EXPECT_EQ(Text(IsoRunScreenProbe::CoordinateField(s, 2)), L"");
  EXPECT_EQ(Text(IsoRunScreenProbe::CoordinateField(s, 5)), L"B:");  // axis 5 of 8: six rows only
  Fresh(s)->ShowAxisPositions();
  EXPECT_EQ(Text(IsoRunScreenProbe::CoordinateField(s, 8)), L"");
}

TEST_F(RunScreenDisplays, LoadBarsAndTheirLabels) {
  SetGen(83, 2000);
  SetGen(82, -10);
  Word(29, 127);
  Word(10, 45);
  Word(11, 2);
  Screen();
  Fresh(s)->DrawLoadBar1();
  const PegBitmap* full = IsoRunScreenProbe::LoadBar1(s)->GetBitmap();
  Fresh(s)->DrawLoadBar2();
  const PegBitmap* half = IsoRunScreenProbe::LoadBar2(s)->GetBitmap();
  ASSERT_NE(full, nullptr);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half + 6, full);  // 45 % is picture 4, 100 % picture 10
  Fresh(s)->ShowLoadLabel2();
  EXPECT_EQ(Text(IsoRunScreenProbe::SpindleLoadField(s)), L"(Y: 45%)");
  Fresh(s)->ShowLoadLabel1();
  EXPECT_EQ(Text(IsoRunScreenProbe::FeedLoadField(s)), LS(651));
}

// User value lines: a negative source shows thousandths; a word of 400 or more is outside the
// PLC's words and shows the blank text.
TEST_F(RunScreenDisplays, UserValueLines) {
  SetGen(84, -5);
  SetGen(85, 0);
  SetGen(86, 450);
  SetGen(87, 0);
  Word(5, 12345);
  Screen();
  Fresh(s)->ShowUserValue1();
  EXPECT_EQ(Text(IsoRunScreenProbe::UserValue1Field(s)), L"   12.345");
  Fresh(s)->ShowUserValue2();
  EXPECT_EQ(Text(IsoRunScreenProbe::UserValue2Field(s)), LS(651));
  // Rewritten only on a change (or after a repaint).
  IsoRunScreenProbe::UserValue1Field(s)->DataSet(L"x");
  Fresh(s)->ShowUserValue1();
  EXPECT_EQ(Text(IsoRunScreenProbe::UserValue1Field(s)), L"x");
  s->RepaintPanels();
  Fresh(s)->ShowUserValue1();
  EXPECT_EQ(Text(IsoRunScreenProbe::UserValue1Field(s)), L"   12.345");
}

// The wait indicator comes after more than 3 s of a wait and goes at the first turn without.
TEST_F(RunScreenDisplays, WaitIndicatorAfterThreeSeconds) {
  Screen();
  Fresh(s)->ShowWaitIndicator();  // no wait: the clear time is now
  IsoChannelProbe::Feeds(Iso1()).m_WaitingForSpindle = 1;
  krn::AdvanceTicks(2900);
  Fresh(s)->ShowWaitIndicator();
  EXPECT_EQ(IsoRunScreenProbe::WaitField(s)->Parent(), nullptr);
  krn::AdvanceTicks(101);
  Fresh(s)->ShowWaitIndicator();
  EXPECT_EQ(IsoRunScreenProbe::WaitField(s)->Parent(), s);
  EXPECT_EQ(Text(IsoRunScreenProbe::WaitField(s)), L"RPM");
  IsoChannelProbe::Feeds(Iso1()).m_WaitingForSpindle = 0;
  Fresh(s)->ShowWaitIndicator();
  EXPECT_EQ(IsoRunScreenProbe::WaitField(s)->Parent(), nullptr);
}

TEST_F(RunScreenDisplays, HoldFieldsFollowFlagByteThree) {
  Screen();
  g_CNC.Plc().SetFlagBit(3, 0, 1);
  g_CNC.Plc().SetFlagBit(3, 1, 1);
  Fresh(s)->ShowHoldIndicators();
  EXPECT_EQ(IsoRunScreenProbe::Hold1Field(s)->Parent(), s);
  EXPECT_EQ(IsoRunScreenProbe::Hold2Field(s)->Parent(), s);
  EXPECT_EQ(Text(IsoRunScreenProbe::Hold1Field(s)), L"HOLD");
  g_CNC.Plc().SetFlagBit(3, 1, 0);
  Fresh(s)->ShowHoldIndicators();
  EXPECT_EQ(IsoRunScreenProbe::Hold1Field(s)->Parent(), s);
  EXPECT_EQ(IsoRunScreenProbe::Hold2Field(s)->Parent(), nullptr);
  g_CNC.Plc().SetFlagBit(3, 0, 0);
}

// Each change of either HOLD flag repaints the panels once (the labels are written again); a
// turn without a change repaints nothing.
TEST_F(RunScreenDisplays, HoldChangeRepaintsThePanelsOnce) {
  struct Step {
    int hold1, hold2;
    bool repainted;
  } steps[] = {
      {0, 0, false}, {1, 0, true}, {1, 0, false}, {1, 1, true},
      {1, 1, false}, {0, 1, true}, {0, 0, true},  {0, 0, false},
  };
  Screen();
  for (const Step& st : steps) {
    g_CNC.Plc().SetFlagBit(3, 0, st.hold1);
    g_CNC.Plc().SetFlagBit(3, 1, st.hold2);
    IsoRunScreenProbe::FeedLabel(s)->DataSet(L"");
    Fresh(s)->ShowHoldIndicators();
    EXPECT_EQ(Text(IsoRunScreenProbe::FeedLabel(s)), st.repainted ? L"F:" : L"") << st.hold1 << st.hold2;
    EXPECT_EQ(IsoRunScreenProbe::Hold1Field(s)->Parent() == s, st.hold1 == 1);
    EXPECT_EQ(IsoRunScreenProbe::Hold2Field(s)->Parent() == s, st.hold2 == 1);
  }
}

// The three modal cells: a code on yellow, none as a blank on the panel's colour; the frame and
// the program mode together show "H61".
TEST_F(RunScreenDisplays, ModalCellCodes) {
  struct Case {
    int cell;
    uint32_t bits;
    const wchar_t* code;
  } cases[] = {
      {1, 0x1000000, L"G68"}, {1, 0x4000000, L"G98"}, {1, 0x5000000, L"G68"}, {1, 0, nullptr},
      {2, 0x2000000, L"G69"}, {2, 0x8000000, L"G99"}, {2, 0x1000000, nullptr},
      {3, 0x10000000, L"G61"}, {3, 0x20000000, L"HSC"}, {3, 0x30000000, L"H61"},
      {3, 0x0F000000, nullptr},
  };
  for (const Case& c : cases) {
    const wchar_t* code = IsoRunScreen::ModalCellCode(c.cell, c.bits);
    EXPECT_EQ(std::wstring(code ? code : L"-"), std::wstring(c.code ? c.code : L"-"))
        << c.cell << " " << std::hex << c.bits;
  }
  Screen();
  s->ShowModalCell(IsoRunScreenProbe::ModalCell3(s), L"H61");
  EXPECT_EQ(Text(IsoRunScreenProbe::ModalCell3(s)), L"H61");
  EXPECT_EQ(IsoRunScreenProbe::ModalCell3(s)->GetColor(0), 51);
  s->ShowModalCell(IsoRunScreenProbe::ModalCell3(s), nullptr);
  EXPECT_EQ(Text(IsoRunScreenProbe::ModalCell3(s)), L" ");
  EXPECT_EQ(IsoRunScreenProbe::ModalCell3(s)->GetColor(0), 236);
}

TEST_F(RunScreenDisplays, ModalLinesAndCells) {
  Screen();
  std::wstring line;
  s->FormatModalLine1(0x4 | 0x1, line);
  EXPECT_EQ(line, L"G00 G90 G94");
  s->FormatModalLine2(0x2000 | 0x4000 | 0x10, line);
  EXPECT_EQ(line, L"G43 G41 G21");
  s->FormatModalLine3(0x400000 | 0x20000, 54, line);
  EXPECT_EQ(line, L"G15 G78 G54");
  s->FormatModalLine3(0, 154, line);
  EXPECT_EQ(line, L"        G154");  // 12 characters: not cut
  s->FormatModalLine3(0x400000 | 0x10000, 1234, line);
  EXPECT_EQ(line, L"G15 G77 G1234");  // 13 characters: not cut
  s->FormatModalLine3(0x400000 | 0x10000, 12345, line);
  EXPECT_EQ(line, L"G15 G77 G...");
  // The XY plane with the tool on Z, its length taken negative.
  RunTools::SetUpLine(Iso1(), "G17");
  RunTools::SetUpLine(Iso1(), "G44");
  Fresh(s)->FormatModalLine4(0x40000, line);
  EXPECT_EQ(line.substr(0, 7), L"G16-XYZ");
  Fresh(s)->FormatModalLine2(0x2000, line);
  EXPECT_EQ(line, L"G44        ");
  RunTools::SetUpLine(Iso1(), "G43");
}

TEST_F(RunScreenDisplays, MFunctionLinesAndTimes) {
  Screen();
  Iso1().SetVariable(203, 8.0);
  Fresh(s)->ShowMFunctions(0);
  EXPECT_EQ(Text(IsoRunScreenProbe::MLine2(s)), L"M08        ");
  EXPECT_EQ(Text(IsoRunScreenProbe::MLine1(s)), L"           ");
  std::wstring t;
  EXPECT_TRUE(IsoRunScreen::FormatTime(L"USED   %02.0f:%02.0f:%02.0f", 3725, t));
  EXPECT_EQ(t, L"USED   01:02:05");
  EXPECT_TRUE(IsoRunScreen::FormatTime(L"USED   %02.0f:%02.0f:%02.0f", 360000, t));
  EXPECT_EQ(t, L"USED   100:00:00");
  EXPECT_FALSE(IsoRunScreen::FormatTime(L"USED   %02.0f:%02.0f:%02.0f", 0, t));
}

// A run the graphic channel did not estimate (ISO 1 runs its program line by line, as it runs a
// file of 10,000,000 bytes or more) shows its time to the end as unknown: neither the 1 s of a
// run about to end nor the time an earlier estimate left. (It showed "TO END 00:00:01".)
TEST_F(RunScreenDisplays, TimeToEndOfARunNeverEstimatedIsUnknown) {
  Screen();
  ExecutionPosition pos{};
  Graphic().PathRecords().m_SimulatedTime = 100.0;
  Fresh(s)->ShowTimeToEnd(pos, 0);
  EXPECT_EQ(Text(IsoRunScreenProbe::TimeToEndLine(s)), L"TO END 00:01:40");
  IsoChannelProbe::Compile(Iso1()).m_Precompiled = 0;
  for (double estimate : {100.0, 0.0}) {
    Graphic().PathRecords().m_SimulatedTime = estimate;
    Fresh(s)->ShowTimeToEnd(pos, 0);
    EXPECT_EQ(Text(IsoRunScreenProbe::TimeToEndLine(s)), L"TO END --:--:--") << estimate;
  }
  IsoChannelProbe::Compile(Iso1()).m_Precompiled = 1;
  Graphic().PathRecords().m_SimulatedTime = 0.0;
}

// A program without a move is estimated at nothing: TOTAL and TO END read 0 (TO END read 1 s and
// TOTAL kept what the field held).
TEST_F(RunScreenDisplays, AProgramWithoutAMoveIsEstimatedAtNothing) {
  Screen();
  ExecutionPosition pos{};
  for (double estimate : {100.0, 0.0}) {
    Graphic().PathRecords().m_SimulatedTime = estimate;
    Fresh(s)->ShowTimeToEnd(pos, 0);
    s->ShowTotalTime();
    EXPECT_EQ(Text(IsoRunScreenProbe::TimeToEndLine(s)), estimate > 0 ? L"TO END 00:01:40" : L"TO END 00:00:00");
    EXPECT_EQ(Text(IsoRunScreenProbe::TotalTimeLine(s)), estimate > 0 ? L"TOTAL  00:01:40" : L"TOTAL  00:00:00");
  }
}

// The first modal line follows the channel: G90 while it is absolute, G91 while incremental.
TEST_F(RunScreenDisplays, ModalLineShowsTheChannelsDistanceMode) {
  Screen();
  struct Case {
    int32_t incremental;
    const wchar_t* code;
  } cases[] = {{0, L"G90"}, {1, L"G91"}, {0, L"G90"}};
  for (const Case& c : cases) {
    Iso1().SetIncrementalMode(c.incremental);
    Fresh(s)->ShowModalLines();
    const std::wstring line = Text(IsoRunScreenProbe::ModalLine1(s));
    EXPECT_NE(line.find(c.code), std::wstring::npos) << line << " incremental " << c.incremental;
  }
}

}  // namespace
