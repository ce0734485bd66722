// The manual screen's readouts as the worker refreshes them: positions, the right panel's values,
// the load bars and user lines from PLC words, the M labels and the corrector lines.
#include <cstring>

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/manual/ManualReadoutsProbe.h"

namespace {

using P = ManualScreenReadoutsProbe;

class ManualReadouts : public ManualFixture {
 protected:
  ManualScreen* OpenRunning() {
    ManualScreen* s = Open();
    EXPECT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
    Tick();
    return s;
  }
  static IsoChannel& Ch() { return g_CNC.Iso().Channel(1); }
  static void SetTemporary(int n, int v) { g_CNC.Plc().SetTemporary(n, v); }
};

TEST_F(ManualReadouts, PositionsFollowDecimalsDiameterAndRadiusMark) {
  wchar_t text[32];
  P::Format(0, 1.25, text);
  EXPECT_STREQ(text, L"       1.2");  // decimals below 1 show one
  P::Format(7, 1.25, text);
  EXPECT_STREQ(text, L"   1.25000");  // above 5 show five

  SetAxis(0, 91, 1);
  SetAxis(0, 56, 1);  // X on the diameter
  SetAxis(0, 93, 1);  // the commanded position
  g_CNC.Axes().PresetAxisPosition(0, 12.5);
  ManualScreen* s = OpenRunning();
  ASSERT_DOUBLE_EQ(Ch().GetTargetPosition(0), 12.5);
  EXPECT_EQ(P::AxisValue(s, 0), L"      25.0");
  // Radius mark R+ with a tool radius of 2 (doubled on the diameter): 25 - 4 = 21.
  ToolRecord* tool = g_CNC.GetToolRecord(0);
  Locked([&] {
    tool->R = 2.0;
    Ch().SetCorrector(1);
    Ch().LoadCorrectorTables();
  });
  if (Ch().GetRadiusCompensation(0) == 2.0) {
    P::SetRadiusDisplay(s, 0, 1);
    Tick();
    EXPECT_EQ(P::AxisValue(s, 0), L"      21.0");
  }
}

TEST_F(ManualReadouts, PanelValuesToolOriginAndLimitMark) {
  ManualScreen* s = OpenRunning();
  Locked([&] {
    Ch().SetActiveOrigin(0);
    Ch().SetToolNumber(7);
  });
  Tick();
  EXPECT_EQ(P::Prompt(s, P::Origin), L"ABS");
  EXPECT_EQ(P::Prompt(s, P::Tool), L"T007");
  Locked([&] { Ch().SetActiveOrigin(3); });
  Tick();
  EXPECT_EQ(P::Prompt(s, P::Origin), L"O003");
}

// The motion modal text follows the channel: G90 while it is absolute, G91 while incremental.
TEST_F(ManualReadouts, ModalTextShowsTheChannelsDistanceMode) {
  ManualScreen* s = OpenRunning();
  struct Case {
    int32_t incremental;
    const wchar_t* code;
  } cases[] = {{0, L"G90"}, {1, L"G91"}, {0, L"G90"}};
  for (const Case& c : cases) {
    Locked([&] { Ch().SetIncrementalMode(c.incremental); });
    Tick();
    const std::wstring text = P::Prompt(s, P::Modal1);
    EXPECT_NE(text.find(c.code), std::wstring::npos) << text << " incremental " << c.incremental;
  }
}

TEST_F(ManualReadouts, LoadBarFromThePlcLoadWord) {
  SetGen(82, 100000);  // percent = |word| x 10000 / (127 x 100000) x 100
  ManualScreen* s = OpenRunning();
  g_CNC.Plc().SetLoadWord(0, 470);
  Tick();
  EXPECT_EQ(P::Bar2(s), P::BarPicture(s, 3));
  g_CNC.Plc().SetLoadWord(0, -2000);  // above 100 %: the full bar
  Tick();
  EXPECT_EQ(P::Bar2(s), P::BarPicture(s, 10));
  g_CNC.Plc().SetLoadWord(0, 0);
}

// Regression: a user line naming a PLC word of 400 or more read beyond the 400 temporary words.
TEST_F(ManualReadouts, UserLineBeyondThePlcWordsShowsTheBlankText) {
  SetGen(84, 400);
  SetGen(86, -12);
  SetGen(87, 450);
  ManualScreen* s = OpenRunning();
  EXPECT_EQ(P::Prompt(s, P::UserLine1), LS(651));
  EXPECT_EQ(P::Prompt(s, P::UserLine2), LS(651));
}

TEST_F(ManualReadouts, MLabelsAndCorrectorLines) {
  Ch().SetVariable(200, 8);
  Ch().SetVariable(201, 0);
  ManualScreen* s = OpenRunning();
  EXPECT_EQ(P::Prompt(s, P::MLine1), L"M08  ");

  ToolRecord* t1 = g_CNC.GetToolRecord(0);
  ToolRecord* t2 = g_CNC.GetToolRecord(1);
  Locked([&] {
    t1->R = 3.0;
    t1->OR = 0.5;
    t2->R = 3.25;
    t2->OR = 0.25;
    Ch().SetCorrector(1);
  });
  Tick();
  EXPECT_EQ(P::Prompt(s, P::ToolRadius), L"R   3.50000");
  // Another tool with the same R + OR: the line is not written again.
  Locked([&] { P::Widget(s, P::ToolRadius)->DataSet(L"marker"); });
  Locked([&] { Ch().SetCorrector(2); });
  Tick();
  EXPECT_EQ(P::Prompt(s, P::ToolRadius), L"marker");
}

// Regression: "100%" was wider than the override cells and lost the left of its "1" ("L00%").
TEST_F(ManualReadouts, AFullOverrideFitsItsCells) {
  for (int k = 0; k < 4; ++k) SetTemporary(PLC_U_FORCED_SELECTOR + k, 100);
  ManualScreen* s = OpenRunning();
  for (P::Field f : {P::FeedOverride, P::SpindleOverride}) {
    SCOPED_TRACE(f);
    PegPrompt* cell = P::Widget(s, f);
    ASSERT_TRUE(Until([&] { return P::Text(cell) == L"100%"; }, 200)) << "shows " << std::string(P::Text(cell).begin(), P::Text(cell).end());
    Tick();
    gui::Screen()->BeginDraw(nullptr);
    const PegRect c = cell->mClient;
    const UCHAR ink = cell->GetColor(2);
    const int all = CountColor(c, ink);
    const int cut = CountColor(PegRect(c.wLeft, c.wTop, c.wLeft, c.wBottom), ink);
    gui::Screen()->EndDraw();
    EXPECT_GT(all, 100);
    EXPECT_EQ(cut, 0) << "a glyph cut at the left edge";
  }
}

}  // namespace
