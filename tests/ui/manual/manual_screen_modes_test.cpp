// The manual-mode screen's object and its ways of opening: what each opener gets back, the PLC
// flag of an open screen, the feed mode of over-travel unlock, the memo lines' notice and the
// layout.
#include <functional>

#include "iso/IsoChannel.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "tests/ui/manual/ManualScreenProbe.h"
#include "tests/iso/IsoChannelProbe.h"
#include "ui/frame/MdiHistory.h"

namespace {

// What the screens' views hand the history: ISO 1's line queue.
std::function<int32_t(const char*)> PostOn(IsoChannel& ch) {
  return [&ch](const char* line) { return ch.PostImmediateLine(line); };
}

class ManualModes : public ManualFixture {};

TEST_F(ManualModes, FlagCountAndOpenFlagComeBackAfterClose) {
  const int32_t before = ManualScreen::GetInstanceCount();
  ManualScreen* s = Open();
  EXPECT_EQ(ManualScreen::GetInstanceCount(), before + 1);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(1, 6), 1);
  EXPECT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), s);
  Close();
  EXPECT_EQ(ManualScreen::GetInstanceCount(), before);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(1, 6), 0);
  EXPECT_EQ(m_Opener->openFlag, 0);
  EXPECT_EQ(m_Opener->Count(ManualScreen::MSG_OPEN_LOOP_DONE), 0);
  EXPECT_EQ(m_Opener->Count(ManualScreen::MSG_LINES_MEMORISED), 0);
}


class ManualModeLines : public ManualModes {
 protected:
  IsoChannel& ch = g_CNC.Iso().Channel(1);
  std::string Queued() { return IsoChannelProbe::Immediate(ch).m_ImmediateLineText; }
  void ForgetQueued() {
    // An empty line posted in place of the queued one and taken: none waits, none is shown.
    ch.ClearImmediateLineState();
    ch.PostImmediateLine("");
    ch.ClearImmediateLineState();
  }
};

TEST_F(ManualModeLines, OverTravelWithFeedPerRevolutionQueuesG94ThenG95) {
  ch.SetFeedPerRevActive(1);
  ForgetQueued();
  ManualScreen* s = Open(0, 1);
  EXPECT_EQ(Queued(), "G94");
  EXPECT_TRUE(ManualScreenProbe::FeedModeSwitched(s));
  ForgetQueued();
  Close();
  EXPECT_EQ(Queued(), "G95");
}

TEST_F(ManualModeLines, OverTravelWithFeedPerMinuteQueuesNothing) {
  ch.SetFeedPerRevActive(0);
  ForgetQueued();
  Open(0, 1);
  EXPECT_EQ(Queued(), "");
  Close();
  EXPECT_EQ(Queued(), "");
  EXPECT_EQ(IsoChannelProbe::Immediate(ch).m_ImmediateLineState.load(), 0);
}

// The MDI history keeps the lines that ran, including one that ran and ended between two turns
// of the screen's worker, and never one that the channel did not take (another line was still
// queued): that one never ran.
TEST_F(ManualModeLines, HistoryKeepsTheLinesThatRanOnly) {
  MdiHistory& history = g_MainFrame.GetMdiHistory();
  history.Clear();
  ForgetQueued();
  ManualScreen* s = Open();
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
  history.SetPendingCommand(PostOn(ch), "G91", -1);
  history.SetPendingCommand(PostOn(ch), "G90", -1);  // not taken: G91 is still queued
  Locked([&] { ch.ExecuteImmediateLine(); });
  ASSERT_EQ(ch.GetImmediateLineState(), 0);
  ASSERT_TRUE(Until([&] { return history.GetCount() > 0; }, 200));
  Tick();
  EXPECT_EQ(history.GetCount(), 1);
  EXPECT_STREQ(history.Get(0), L"G91");
  Locked([&] { ch.SetIncrementalMode(0); });
  history.Clear();
}

// A line started on the MDI list while another is still queued is not taken: it never runs, and
// the operator is told so when the list closes (it closed without a word).
TEST_F(ManualModeLines, AnMdiLineStartedWhileAnotherIsQueuedIsRefusedWithABox) {
  MdiHistory& history = g_MainFrame.GetMdiHistory();
  history.Clear();
  ForgetQueued();
  ManualScreen* s = Open();
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
  ASSERT_GT(ch.PostImmediateLine("G91"), 0);  // queued, not yet seen by the worker
  QueueKey(657);  // MDI
  for (const char* c = "G90"; *c; ++c) QueueKey(*c);
  QueueKey(gui::KEY_F1);  // start
  dialogs.Arm();
  Run();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].find(L"G90: not run, the line before still runs"), std::wstring::npos);
  EXPECT_EQ(Queued(), "G91");
  EXPECT_EQ(history.TakeRefusedCommand(), "");
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), s);
  Locked([&] { ch.ExecuteImmediateLine(); });
  Locked([&] { ch.SetIncrementalMode(0); });
  history.Clear();
}

TEST_F(ManualModes, OpenLoopFormIsOverTravelModeAndSends403F) {
  ManualScreen* s = Open(0, 0, 1);
  EXPECT_EQ(ManualScreenProbe::OtUnlockMode(s), 1);
  EXPECT_EQ(Text(MainWindowProbe::TitleField(Root())), LS(643));
  Close();
  Run();
  EXPECT_EQ(m_Opener->Count(ManualScreen::MSG_OPEN_LOOP_DONE), 1);
}

TEST_F(ManualModes, IsoMemoEmptiesTheClipboardAndSends4030OnlyAfterAMemorisedLine) {
  ASSERT_TRUE(g_MainFrame.AppendProgramLine("G0 X1", nullptr));
  Open(1);
  EXPECT_EQ(g_MainFrame.GetProgramLineCount(), 0);
  Key(659);  // F10 refused in this mode
  Key(660);  // F11 too
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), m_Screen);
  Close();
  Run();
  EXPECT_EQ(m_Opener->Count(ManualScreen::MSG_LINES_MEMORISED), 0);
  ManualScreen* s = Open(1);
  ManualScreenProbe::SetIsoLinesMemorised(s);
  Close();
  Run();
  EXPECT_EQ(m_Opener->Count(ManualScreen::MSG_LINES_MEMORISED), 1);
}

// The opener closes first (the editor of the memo, the service screen of the open-loop test),
// then the manual screen: its close writes no flag into the dead opener and posts it nothing
// (the flag was written after free); the menu takes the focus back.
TEST_F(ManualModes, AnOpenerClosedFirstGetsNeitherItsFlagNorAMessage) {
  struct Case {
    const char* name;
    int32_t isoMemo;
    uint8_t openLoop;
  } cases[] = {
      {"plain", 0, 0},
      {"memo with a memorised line", 1, 0},
      {"open loop", 0, 1},
  };
  PegThing* menu = g_MainFrame.GetMainMenuScreen();
  ASSERT_NE(menu, nullptr);
  const int32_t before = ManualScreen::GetInstanceCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualScreen* s = Open(c.isoMemo, 0, c.openLoop);
    if (c.isoMemo) ManualScreenProbe::SetIsoLinesMemorised(s);
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, m_Opener));
    Run();
    m_Opener = nullptr;
    ASSERT_EQ(ManualScreen::GetInstanceCount(), before + 1);
    g_MainFrame.SetCurrentScreen(s);
    Close();
    Run();
    EXPECT_EQ(ManualScreen::GetInstanceCount(), before);
    EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu);
  }
}

TEST_F(ManualModes, JogKeyHeldAtFirstShowGivesBox305AndClosesWithoutWorker) {
  SetFlagBit(23, 0, 1);  // X+ held
  const HANDLE before = ManualScreenProbe::Worker();
  std::wstring boxText;
  Probe inBox([&] {
    if (auto* box = dynamic_cast<MessageBox*>(FrontWindow())) boxText = box->GetText();
    QueueKey(gui::KEY_ESC);
  });
  // Queued after construction, it runs before the start request and queues the probe behind it.
  Probe first([&] { inBox.Queue(); });
  Open(0, 0, 0, [&](ManualScreen*) { first.Queue(); });
  Run();
  SetFlagBit(23, 0, 0);
  EXPECT_NE(boxText.find(LS(305)), std::wstring::npos);
  EXPECT_FALSE(ScreenAlive());
  EXPECT_EQ(ManualScreenProbe::Worker(), before);
  m_Screen = nullptr;
}

TEST_F(ManualModes, GearLineOnlyWithFlag4_7AndOrientationOnlyForTurning) {
  struct Case {
    int flag47, kind;
    bool gear, orientation;
  };
  for (const Case& c : {Case{0, 0, false, false}, Case{1, 1, true, true}, Case{0, 4, false, true},
                        Case{1, 2, true, false}}) {
    SetFlagBit(4, 7, c.flag47);
    SetGen(49, c.kind);
    ManualScreen* s = Open();
    EXPECT_EQ(ManualScreenProbe::GearText(s)->Parent() == s, c.gear) << c.kind;
    EXPECT_EQ(ManualScreenProbe::OrientationText(s)->Parent() != nullptr, c.orientation) << c.kind;
    Close();
  }
  SetFlagBit(4, 7, 0);
  SetGen(49, 0);
}

TEST_F(ManualModes, JogKeyParametersBelowOneGiveZero) {
  const double values[8] = {0, -3, 2, 4.9, 1, 0.5, 8, -1};
  for (int i = 0; i < 8; ++i) SetGen(240 + i, values[i]);
  ManualScreen* s = Open();
  const int expected[8] = {0, 0, 2, 4, 1, 0, 8, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ManualScreenProbe::JogKeyAxis(s, i), expected[i]) << i;
  Close();
  for (int i = 0; i < 8; ++i) SetGen(240 + i, 0);
}

// The capture shows the axis readouts in colour 51 on black at their rectangles and the right
// panel on colour 168.
TEST_F(ManualModes, CaptureShowsReadoutsInYellowOnBlackAndThePanelIn168) {
  ManualScreen* s = Open();
  ManualScreenProbe::DrawGuarded(s, [&] {
    for (int row = 0; row < ManualScreen::kRows; ++row)
      ManualScreenProbe::AxisValue(s, row)->SetText(L"-123.456");
  });
  s->Invalidate();
  Run();
  const std::vector<uint8_t> bmp = gui::Screen()->CaptureBmp(PegRect(0, 0, 799, 599));
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  const int tops[6] = {15, 90, 165, 240, 315, 390};
  for (int row = 0; row < 6; ++row) {
    const PegRect r(90, 35 + tops[row], 489, 35 + tops[row] + 59);
    EXPECT_EQ(ManualScreenProbe::AxisValue(s, row)->mReal, r) << row;
    EXPECT_GT(CountColor(r, 51), 200) << row;
    EXPECT_GT(CountColor(r, PegColorBlack), 10000) << row;
  }
  const PegRect panel(537 + 4, 35 + 4, 799 - 4, 35 + 494 - 4);
  EXPECT_EQ(ManualScreenProbe::RightPanel(s)->mReal, PegRect(537, 35, 799, 529));
  EXPECT_GT(CountColor(panel, 168), 30000);
}

// Regression: a screen destroyed with its parent while its worker ran left the worker working on
// a deleted object.
TEST_F(ManualModes, DestroyedWithItsParentTheScreenEndsItsWorkerFirst) {
  ManualScreen* s = Open();
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
  Root()->Remove(s, false);
  delete s;
  m_Screen = nullptr;
  EXPECT_EQ(ManualScreenProbe::Worker(), 0u);
  EXPECT_FALSE(ScreenAlive());
}

}  // namespace
