// The automatic execution screen's title and soft keys, its keys, the tool inspection and
// "Cycle|End".
#include <string>

#include "core/CNC.h"
#include "motion/AXES_Module.h"
#include "tests/core/CncProbe.h"
#include "tests/rig/PositionSetup.h"
#include "tests/ui/auto/RunScreenFixture.h"
#include "ui/manual/ManualScreen.h"

namespace {

class RunScreenCommands : public RunScreenFixture {
 protected:
  static void ChannelMode() { ASSERT_EQ(g_CNC.Axes().Init_Module(1, 1.0), 1); }
  IsoRunScreen* Running() {
    WriteProgram("C:\\ISO\\P1.ISO", "G0 X10\nG1 X20 F100\nM2\n");
    return OpenAndCompile("C:\\ISO\\P1.ISO");
  }
  // Ends a running screen through its refresh thread.
  void Finish(IsoRunScreen* s) {
    EndRun(0);
    if (s->IsRefreshRunning()) {
      EXPECT_TRUE(Turn(s));
    }
    EXPECT_TRUE(WaitUntil([] { return Ended(); }));
    RunWithClock();
  }
};

TEST_F(RunScreenCommands, TitleAndSoftKeysByMode) {
  struct Case {
    bool channelMode;
    uint8_t fromManual;
    bool startLineMode;
    int key5, key7;
  } cases[] = {
      {true, 0, false, 61, 84},
      {false, 0, false, 651, 84},
      {true, 1, false, 651, 84},
      {true, 0, true, 61, 651},
  };
  for (const Case& c : cases) {
    if (c.channelMode) ChannelMode();
    else g_CNC.Axes().Init_Module(0, 1.0);
    IsoRunScreen* s = NewScreen("C:\\ISO\\NONE.ISO", c.fromManual);
    if (c.startLineMode) s->SetStartLineMode();
    s->Message(PegMessage(gui::MSG_SHOW, s));
    EXPECT_EQ(TitleShown(), LS(635));
    const int keys[8] = {52, 53, 54, 55, c.key5, 651, c.key7, 64};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(KeyShown(k), LS(keys[k])) << k;
    g_MainFrame.UnregisterScreen(s, 1);
    PegThing::MessageQueue()->Purge(s);
    delete s;
  }
}

// Key 4 steps the rapid mode 0..5 and back to 0; its caption follows at the next turn.
TEST_F(RunScreenCommands, RapidKeyCyclesTheModeAndItsCaption) {
  IsoRunScreen* s = Running();
  Iso1().SetRapidMode(5);
  Key(653);
  EXPECT_EQ(Iso1().GetRapidMode(), 0);
  Key(653);
  EXPECT_EQ(Iso1().GetRapidMode(), 1);
  ASSERT_TRUE(Turn(s));
  EXPECT_EQ(KeyShown(3), LS(56));
  Iso1().SetRapidMode(5);
  Key(653);
  ASSERT_TRUE(Turn(s));
  EXPECT_EQ(KeyShown(3), LS(55));
  Finish(s);
}

// The software potentiometers move only with bit 2 of GEN 93.
TEST_F(RunScreenCommands, PageKeysMoveTheSoftPotentiometersOnlyWithTheirBit) {
  IsoRunScreen* s = Running();
  // Both at 50 %, stepped there as the keys step them while the bit is on.
  SetGen(93, 4);
  g_CNC.ApplyParamFile(PAR_GENERAL);
  for (int k = 0; k < 20; ++k) {
    g_CNC.DecreaseSoftPot1();
    g_CNC.DecreaseSoftPot2();
  }
  for (int k = 0; k < 10; ++k) {
    g_CNC.IncreaseSoftPot1();
    g_CNC.IncreaseSoftPot2();
  }
  SetGen(93, 0);
  g_CNC.ApplyParamFile(PAR_GENERAL);
  Key(gui::KEY_PAGE_UP);
  Key(gui::KEY_RIGHT);
  EXPECT_EQ(CncProbe::SoftPot()[0], 50);
  EXPECT_EQ(CncProbe::SoftPot()[1], 50);
  SetGen(93, 4);
  g_CNC.ApplyParamFile(PAR_GENERAL);  // the potentiometers follow the parameters in force
  Key(gui::KEY_PAGE_UP);
  Key(gui::KEY_LEFT);
  EXPECT_EQ(CncProbe::SoftPot()[0], 55);
  EXPECT_EQ(CncProbe::SoftPot()[1], 45);
  Key(gui::KEY_PAGE_DOWN);
  Key(gui::KEY_RIGHT);
  EXPECT_EQ(CncProbe::SoftPot()[0], 50);
  EXPECT_EQ(CncProbe::SoftPot()[1], 50);
  SetGen(93, 0);
  Finish(s);
}

// Refused in direct mode and while the cycle runs: nothing opens and the inspection stays off.
// The motion mode is chosen before the screen starts the channels' threads, as at start-up.
TEST_F(RunScreenCommands, ToolInspectionRefusals) {
  for (const int32_t mode : {0, 1}) {
    ASSERT_EQ(g_CNC.Axes().Init_Module(mode, 1.0), 1);
    IsoRunScreen* s = Running();
    if (mode == 1) Iso1().CycleStart();
    Key(654);
    EXPECT_FALSE(s->IsInspectionActive()) << mode;
    EXPECT_EQ(ManualScreen::GetInstanceCount(), 0) << mode;
    Finish(s);
  }
}

// "Cycle|End" is refused while an M-function macro runs, while this screen's simulation is open
// or while the estimate is pending; during the run it ends the refresh thread without a box and
// the screen closes.
TEST_F(RunScreenCommands, CycleEndRefusalsThenTheEndOfTheRun) {
  IsoRunScreen* s = Running();
  PositionSetup::InMacro(Iso1(), 1);
  Key(657);
  EXPECT_TRUE(s->IsRefreshRunning());
  PositionSetup::InMacro(Iso1(), 0);
  Graphic().SetProgramActive(0);
  Key(656);
  ASSERT_TRUE(s->IsSimulationOpen());
  Key(657);  // to the simulation screen, which has the focus: Cycle|End never reaches this one
  s->Message(PegMessage(gui::MSG_KEY, s, 657, 0));
  EXPECT_TRUE(s->IsRefreshRunning());
  CloseSimulation(s);
  EXPECT_FALSE(s->IsSimulationOpen());
  // Straight to the screen, not through the queue: the refresh thread's end may queue the close
  // at once, and the close's hand-over sleeps on the clock, which only RunWithClock moves.
  s->Message(PegMessage(gui::MSG_KEY, s, 657, 0));
  EXPECT_FALSE(s->IsRefreshRunning());
  EXPECT_EQ(Iso1().IsAbortRequested(), 1);
  ASSERT_TRUE(WaitUntil([] { return Ended(); }));
  RunWithClock();
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
  EXPECT_EQ(dynamic_cast<MessageBox*>(FrontWindow()), nullptr);
}

// A DNC network compile that has received no line ends at once with the wait block (it never
// blocks on the mailbox) and starts the run display without an estimate; "Cycle|End" then stops
// the compile, aborts the run and closes the screen, which clears the opener's flag.
TEST_F(RunScreenCommands, CycleEndDuringADncCompileWithNoLine) {
  IsoRunScreen* s = NewScreen(nullptr);
  s->SetStartLineMode();
  s->SetDncNetworkMode();
  s->SetStartLine(0);
  uint8_t dncActive = 1;
  s->SetOpenerFlag(&dncActive);
  Root()->Add(s);
  Compile();
  EXPECT_FALSE(s->IsGraphPending());
  ASSERT_TRUE(s->IsRefreshRunning());
  EXPECT_EQ(dynamic_cast<MessageBox*>(FrontWindow()), nullptr);
  s->Message(PegMessage(gui::MSG_KEY, s, 657, 0));  // not through the queue, as above
  EXPECT_EQ(Iso1().IsAbortRequested(), 1);
  EXPECT_FALSE(s->IsRefreshRunning());
  ASSERT_TRUE(WaitUntil([] { return Ended(); }));
  RunWithClock();
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
  EXPECT_EQ(dncActive, 0);
  Iso1().CloseDncTransfer();
}

}  // namespace
