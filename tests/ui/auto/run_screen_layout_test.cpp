// The automatic execution screen's construction: its widgets at their rectangles and colours,
// the listing's size in characters, the machine kind's "Q" line, the editor's hand-over number,
// and what the screen leaves behind when it goes.
#include <algorithm>
#include <vector>

#include "io/plc/PLC_Module.h"
#include "tests/ui/auto/IsoRunScreenProbe.h"
#include "tests/ui/ReferenceImage.h"
#include "tests/ui/auto/RunScreenFixture.h"
#include "ui/widgets/DrawGuard.h"

namespace {

class RunScreenLayout : public RunScreenFixture {};

struct Field {
  uint16_t id;
  int left, top, right, bottom;
  UCHAR background;
};

// A sample of the layout, relative to the screen's corner at (0, 35).
const Field kFields[] = {
    {63, 575, 410, 714, 429, 236},  {46, 408, 5, 567, 24, 236},   {40, 5, 5, 399, 24, 51},
    {6, 575, 270, 673, 304, 51},    {55, 627, 40, 794, 74, 236},  {12, 745, 270, 794, 299, 236},
    {37, 5, 30, 54, 64, 87},        {36, 55, 30, 224, 64, 87},    {35, 225, 30, 399, 64, 87},
    {30, 5, 205, 54, 239, 87},      {25, 55, 205, 224, 239, 87},  {20, 225, 205, 399, 239, 87},
    {34, 5, 65, 54, 99, 87},        {24, 225, 65, 399, 99, 87},   {9, 408, 135, 567, 154, 236},
};

// The axis table and the right panel as the operator sees them after a first refresh of a
// scripted channel: fields, separators, colours and texts.
TEST_F(RunScreenLayout, PanelsLookAsTheirReferences) {
  SetGen(49, 0);
  g_CNC.Plc().SetTemporary(5, 1200);
  IsoRunScreen* s = NewScreen("C:\\ISO\\NONE.ISO");
  Root()->Add(s);
  {
    DrawGuard guard(nullptr);
    Fresh(s)->ShowAxisPositions();
    s->ShowSpindleSpeed();
    s->ShowRunState();
    s->ShowModalLines();
  }
  EXPECT_TRUE(reference::Matches("run_screen_axes", PegRect(5, 65, 399, 134)));
  EXPECT_TRUE(reference::Matches("run_screen_panel", PegRect(575, 40, 794, 189)));
  Root()->Remove(s);
  delete s;
}

TEST_F(RunScreenLayout, ChildrenSitAtTheirRectanglesInTheirColours) {
  SetGen(49, 0);
  IsoRunScreen* s = NewScreen("C:\\ISO\\NONE.ISO");
  // 65 created; the progress bar, the wait and both HOLD fields taken off at once, and the "Q"
  // line on a milling machine.
  EXPECT_EQ(s->Children().size(), 60u);
  for (const Field& f : kFields) {
    PegThing* t = s->Find(f.id, false);
    ASSERT_NE(t, nullptr) << f.id;
    EXPECT_EQ(t->mReal, PegRect(f.left, f.top + 35, f.right, f.bottom + 35)) << f.id;
    EXPECT_EQ(t->GetColor(0), f.background) << f.id;
  }
  EXPECT_EQ(IsoRunScreenProbe::CoordinateField(s, 0)->Id(), 37);
  EXPECT_EQ(IsoRunScreenProbe::CoordinateField(s, 5)->Id(), 30);
  EXPECT_EQ(IsoRunScreenProbe::CoordinateField(s, 6)->Id(), 36);
  EXPECT_EQ(IsoRunScreenProbe::CoordinateField(s, 17)->Id(), 20);
  EXPECT_EQ(IsoRunScreenProbe::ListingScroll(s)->mReal, PegRect(550, 280, 566, 524));
  EXPECT_EQ(IsoRunScreenProbe::LoadBar1(s)->mReal, PegRect(575, 145, 794, 159));
  EXPECT_EQ(IsoRunScreenProbe::CompileProgress(s)->mReal, PegRect(200, 328, 599, 357));
  EXPECT_EQ(IsoRunScreenProbe::CompileProgress(s)->Parent(), nullptr);
  EXPECT_EQ(IsoRunScreenProbe::WaitField(s)->Parent(), nullptr);
  EXPECT_EQ(IsoRunScreenProbe::Hold1Field(s)->Parent(), nullptr);
  EXPECT_EQ(IsoRunScreenProbe::QLine(s)->Parent(), nullptr);
  EXPECT_EQ(s->GetColor(0), 168);
  EXPECT_EQ(s->mReal, PegRect(0, 35, 799, 529));
  // Font25 is 13 x 25: 545 / 13 columns and 245 / 25 rows.
  EXPECT_EQ(s->GetListingColumns(), 41);
  EXPECT_EQ(s->GetListingRows(), 9);
  delete s;
}

TEST_F(RunScreenLayout, QLineStaysForTheTurningKinds) {
  struct Case {
    int gen49;
    bool kept;
  } cases[] = {{0, false}, {1, true}, {3, false}, {4, true}, {6, true}};
  for (const Case& c : cases) {
    SetGen(49, c.gen49);
    IsoRunScreen* s = NewScreen("C:\\ISO\\NONE.ISO");
    EXPECT_EQ(IsoRunScreenProbe::QLine(s)->Parent() == s, c.kept) << c.gen49;
    delete s;
  }
}

TEST_F(RunScreenLayout, EditorHandOverNumberServesOneScreenAndANullPathIsABlank) {
  g_MainFrame.SetEditorHandOver(27);
  IsoRunScreen* first = NewScreen(nullptr);
  EXPECT_EQ(first->GetSubProgramLine(), 27);
  EXPECT_EQ(g_MainFrame.GetEditorHandOver(), 0);
  EXPECT_STREQ(first->GetProgramPath(), " ");
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 1);
  delete first;
  IsoRunScreen* second = NewScreen("C:\\ISO\\A.ISO");
  EXPECT_EQ(second->GetSubProgramLine(), 0);
  delete second;
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
}

// Shown, the screen paints its background and panels; the coordinate fields are yellow, and the
// run state shows STOP on red until the cycle starts, STEP on yellow while it runs block by
// block, RUN on green. The capture is a BMP of the same pixels.
TEST_F(RunScreenLayout, ShownScreenPaintsItsPanelsAndTheRunState) {
  WriteProgram("C:\\ISO\\P1.ISO", "G0 X10\nG1 X20 F100\nM2\n");
  IsoRunScreen* s = OpenAndCompile("C:\\ISO\\P1.ISO");
  ASSERT_TRUE(s->IsRefreshRunning());
  struct Case {
    int started, continuous;
    const wchar_t* text;
    UCHAR colour;
  } cases[] = {{0, 0, L"STOP", PegColorRed}, {1, 0, L"STEP", 51}, {1, 1, L"RUN", 82}};
  for (const Case& c : cases) {
    // The operator's keys: a start runs on, a hold after it goes block by block.
    if (c.started) Iso1().CycleStart();
    else Iso1().CycleStop();
    if (Iso1().IsContinuous() != c.continuous) Iso1().HoldOrStep();
    ASSERT_TRUE(Turn(s));
    Run();
    EXPECT_EQ(Text(IsoRunScreenProbe::RunStateField(s)), c.text);
    EXPECT_EQ(IsoRunScreenProbe::RunStateField(s)->GetColor(0), c.colour);
    EXPECT_GT(CountColor(PegRect(580, 310, 668, 335), c.colour), 500) << c.started;
  }
  EXPECT_GT(CountColor(PegRect(410, 40, 560, 60), 236), 1000);
  EXPECT_GT(CountColor(PegRect(60, 70, 220, 95), 87), 1000);
  EXPECT_EQ(CountColor(PegRect(400, 50, 404, 250), 168), 5 * 201);
  std::vector<uint8_t> bmp = gui::Screen()->CaptureBmp(PegRect(0, 35, 799, 529));
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EndRun(0);
  ASSERT_TRUE(Turn(s));
  RunWithClock();
}

// The pixels of the frame buffer inside a rectangle, row by row.
std::vector<UCHAR> Pixels(const PegRect& r) {
  std::vector<UCHAR> p;
  for (int y = r.wTop; y <= r.wBottom; ++y)
    for (int x = r.wLeft; x <= r.wRight; ++x) p.push_back(gui::Screen()->GetPixel(x, y));
  return p;
}

// Regression: after HOLD and resume the panels had lost the colours of their cells and the
// separators between them (the repaint's fill stayed, only the texts came back).
TEST_F(RunScreenLayout, HoldAndResumeLeaveThePanelsAsTheyWere) {
  WriteProgram("C:\\ISO\\P1.ISO", "G0 X10\nG1 X20 F100\nM2\n");
  IsoRunScreen* s = OpenAndCompile("C:\\ISO\\P1.ISO");
  ASSERT_TRUE(Turn(s));
  Run();
  const PegRect panels(405, 40, 795, 525);
  const std::vector<UCHAR> before = Pixels(panels);
  for (int hold : {1, 0}) {
    g_CNC.Plc().SetFlagBit(3, 0, hold);
    ASSERT_TRUE(Turn(s));
    Run();
  }
  const std::vector<UCHAR> after = Pixels(panels);
  size_t differing = 0;
  // The time lines (total and to the end) show the graphic channel's estimate, which its own
  // thread may finish between the two reads: they are left out.
  const PegRect times(575, 450, 794, 525);
  const int w = panels.wRight - panels.wLeft + 1;
  for (size_t i = 0; i < before.size(); ++i) {
    const int x = panels.wLeft + int(i) % w, y = panels.wTop + int(i) / w;
    if (x >= times.wLeft && x <= times.wRight && y >= times.wTop && y <= times.wBottom) continue;
    differing += before[i] != after[i];
  }
  EXPECT_EQ(differing, 0u);
  EndRun(0);
  ASSERT_TRUE(Turn(s));
  RunWithClock();
}

// Regression: "100%" was wider than the override cells and lost the left of its "1" ("L00%").
TEST_F(RunScreenLayout, AFullOverrideFitsItsCells) {
  WriteProgram("C:\\ISO\\P1.ISO", "G0 X10\nM2\n");
  for (int k = 0; k < 4; ++k) g_CNC.Plc().SetTemporary(PLC_U_FORCED_SELECTOR + k, 100);
  IsoRunScreen* s = OpenAndCompile("C:\\ISO\\P1.ISO");
  ASSERT_TRUE(Turn(s));
  Fresh(s)->ShowFeedOverride();
  Fresh(s)->ShowSpindleOverride();
  Run();
  for (PegPrompt* cell : {IsoRunScreenProbe::FeedOverrideField(s), IsoRunScreenProbe::SpindleOverrideField(s)}) {
    SCOPED_TRACE(cell->Id());
    ASSERT_EQ(Text(cell), L"100%");
    const PegRect c = cell->mClient;
    const UCHAR ink = cell->GetColor(2);
    EXPECT_GT(CountColor(c, ink), 100);
    EXPECT_EQ(CountColor(PegRect(c.wLeft, c.wTop, c.wLeft, c.wBottom), ink), 0) << "a glyph cut at the left edge";
  }
  EndRun(0);
  ASSERT_TRUE(Turn(s));
  RunWithClock();
}

// From the manual screen: 0x4033 to it when the screen goes; from the main menu: nothing to the
// notify window, and F10 to another current screen.
TEST_F(RunScreenLayout, DestructionTellsTheManualScreenOrSendsF10ToTheCurrentScreen) {
  auto* notify = new TestScreen(166);
  Root()->Add(notify);
  Run();
  IsoRunScreen* s = NewScreen("C:\\ISO\\A.ISO", 1, notify);
  uint8_t openerFlag = 1;
  s->SetOpenerFlag(&openerFlag);
  delete s;
  Run();
  EXPECT_EQ(notify->Count(IsoRunScreen::kMsgRunScreenGone), 1);
  EXPECT_EQ(notify->Count(gui::MSG_KEY), 0);
  EXPECT_EQ(openerFlag, 0);
  s = NewScreen("C:\\ISO\\A.ISO", 0, notify);
  delete s;
  Run();
  EXPECT_EQ(notify->Count(IsoRunScreen::kMsgRunScreenGone), 1);
  EXPECT_EQ(notify->Count(gui::MSG_KEY), 1);  // F10 to the current screen
}

// The manual screen that opened the screen is closed first (the frame's close): the screen's end
// tells it nothing (its message once went to the dead screen, a use after free).
TEST_F(RunScreenLayout, AManualScreenClosedFirstIsToldNothing) {
  auto* notify = new TestScreen(166);
  Root()->Add(notify);
  Run();
  IsoRunScreen* s = NewScreen("C:\\ISO\\A.ISO", 1, notify);
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, notify));
  Run();
  delete s;
  Run();
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
}

}  // namespace
