// The end of a run on the automatic screen: the result box shown by the GUI thread while the
// "ISO GUI" thread waits, the close, the pause behind another screen, the simulation screen that
// holds the close, the graphic estimate started once, and the tool inspection that keeps the
// screen open.
#include <string>

#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"
#include "tests/ui/auto/IsoRunScreenProbe.h"
#include "tests/ui/auto/RunScreenFixture.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/manual/ManualScreen.h"

namespace {

class RunScreenEnd : public RunScreenFixture {
 protected:
  struct Box {
    bool shown = false;
    std::wstring title, text;
    PegThing* currentAfter = nullptr;
    std::wstring runState;
  };
  IsoRunScreen* Running() {
    WriteProgram("C:\\ISO\\P1.ISO", "G0 X10\nG1 X20 F100\nM2\n");
    return OpenAndCompile("C:\\ISO\\P1.ISO");
  }
  // The error place the result box names: line 7 of the main program.
  static void PlaceAtLine7() { PlaceErrorAtLine7("C:\\ISO\\P1.ISO"); }
  // The run ended with the result at line 7, and the screen's thread turned to its result box.
  bool EndAtLine7ToTheBox(IsoRunScreen* s, int result = 11) {
    PlaceAtLine7();
    EndRun(result);
    return TurnToBox(s);
  }
  // The turn that finds the run ended has asked the GUI thread for its box: runs the queue with a
  // probe behind the request, which reads the box (and the run state of `s` while the thread
  // waits) and closes it, and a second probe that notes the screen made current after it. The
  // clock moves meanwhile: the thread, once the box has closed, may end and close the screen.
  Box ShowPostedBox(IsoRunScreen* s) {
    Box box;
    bool after = false;
    Probe last([&] {
      box.currentAfter = g_MainFrame.GetCurrentScreen();
      after = true;
    });
    Probe probe([&] {
      if (auto* b = dynamic_cast<MessageBox*>(FrontWindow())) {
        box.shown = true;
        box.title = Text(b->Title());
        box.text = b->GetText();
        box.runState = Text(IsoRunScreenProbe::RunStateField(s));
      }
      QueueKey(gui::KEY_ESC);
      last.Queue();
    });
    probe.Queue();
    EXPECT_TRUE(RunWithClockUntil([&] { return after; }));
    return box;
  }
  static std::wstring CycleFinishedText() { return LS(373) + L" " + LS(409) + L" 7"; }
  // One whole turn of the thread, whatever else the queue holds: Turn ends early when something
  // is queued, but it has moved the clock past the rest, so the turn comes.
  // A rest whose wait began while Turn was moving the clock ends that much later than the end it
  // noted, so the clock goes on moving while the thread waits on it (a test waiting on host time
  // alone failed under load, the queue full of the simulation screen's messages).
  static bool FullTurn(IsoRunScreen* s) {
    const uint32_t rests = s->GetRefreshRests();
    return Turn(s) && WaitUntil([&] {
             if (s->GetRefreshRests() != rests || Ended()) return true;
             if (krn::ClockWaiterCount() > 0) krn::AdvanceTicks(1);
             return false;
           });
  }
  // The turn that finds the run ended, up to its request for the result box.
  static bool TurnToBox(IsoRunScreen* s) {
    const uint32_t asked = s->GetResultRequests();
    return Turn(s) && WaitUntil([&] { return s->GetResultRequests() != asked; });
  }
  static void Press(IsoRunScreen* s, int key) { s->Message(PegMessage(gui::MSG_KEY, s, int16_t(key), 0)); }
};

// Result 0: no box, the thread ends and the screen closes on its 0x402F.
TEST_F(RunScreenEnd, ResultZeroClosesTheScreenWithoutABox) {
  IsoRunScreen* s = Running();
  ASSERT_TRUE(s->IsRefreshRunning());
  EndRun(0);
  ASSERT_TRUE(Turn(s));
  ASSERT_TRUE(WaitUntil([] { return Ended(); }));
  EXPECT_FALSE(s->IsRefreshRunning());
  bool boxSeen = false;
  EXPECT_TRUE(RunWithClockUntil([] { return IsoRunScreen::GetInstanceCount() == 0; },
                                [&] { boxSeen |= dynamic_cast<MessageBox*>(FrontWindow()) != nullptr; }));
  EXPECT_FALSE(boxSeen);
}

// Result 11, the program's own end: "Cycle Finished!" with the line, returning to the screen; the
// thread has waited for the box before it ends, and the screen closes after it.
TEST_F(RunScreenEnd, NormalEndShowsCycleFinishedWithTheLine) {
  IsoRunScreen* s = Running();
  ASSERT_TRUE(EndAtLine7ToTheBox(s));
  EXPECT_FALSE(Ended());  // waiting for the box
  Box box = ShowPostedBox(s);
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(box.title, LS(1123));
  EXPECT_EQ(box.text, CycleFinishedText());
  EXPECT_EQ(box.currentAfter, s);
  ASSERT_TRUE(WaitUntil([] { return Ended(); }));
  RunWithClock();
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
}

// The screen is closed while its thread waits for the result box: the close wakes the thread and
// its wait for it ends; the box, answered, goes back to no screen and nothing is left for the
// gone one.
TEST_F(RunScreenEnd, AScreenClosedWhileItsThreadWaitsForTheResultBoxEndsTheThread) {
  IsoRunScreen* s = Running();
  ASSERT_TRUE(EndAtLine7ToTheBox(s));
  bool shown = false, seen = false, after = false;
  Probe last([&] {
    seen = dynamic_cast<MessageBox*>(FrontWindow()) != nullptr;
    after = true;
  });
  Probe during([&] {
    shown = dynamic_cast<MessageBox*>(FrontWindow()) != nullptr;
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, s));
    QueueKey(gui::KEY_ESC);
    last.Queue();
  });
  during.Queue();
  EXPECT_TRUE(RunWithClockUntil([&] { return after && IsoRunScreen::GetInstanceCount() == 0; }));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(seen);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
}

// The program's stop while the thread waits for the result box: the wait ends with the clock
// standing and the box unanswered (as the screens go, nobody may ever answer it); the box asked
// for is still shown and answered, and the screen goes.
TEST_F(RunScreenEnd, TheStopEndsTheThreadsWaitForTheResultBox) {
  IsoRunScreen* s = Running();
  ASSERT_TRUE(EndAtLine7ToTheBox(s));
  EXPECT_FALSE(Ended());
  const uint64_t tick = krn::TickCount();
  CNC::RequestStop();
  EXPECT_TRUE(WaitUntil([] { return Ended(); }));
  EXPECT_EQ(krn::TickCount(), tick);
  Probe answer([&] { QueueKey(gui::KEY_ESC); });
  answer.Queue();
  RunWithClock();
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
  krn::ResetStopRequest();
}

// Every result the channel stores for a run gets its own box: only the program's own end is a
// finished cycle; every other end is a failure titled with the program and naming what ended the
// run (the refused block's warning, the emergency's alarm, the limit) and the line.
TEST_F(RunScreenEnd, EveryResultHasATruthfulBox) {
  const std::wstring failure = LS(458) + L" C:\\ISO\\P1.ISO";
  const std::wstring line = L" " + LS(409) + L" 7";
  struct Case {
    int32_t result, warning, alarm;
    bool titled;
    int32_t text;
  } cases[] = {
      {11, -1, -1, false, 373},  {12, 34, -1, true, 3752}, {12, 35, -1, true, 3753},
      {9, -1, 8, true, 8},       {9, -1, 30, true, 30},    {9, -1, -1, true, 8},
      {10, -1, -1, true, 3741},  {8, -1, -1, true, 369},   {1, -1, -1, true, 362},
      {3, -1, -1, true, 364},    {4, -1, -1, true, 365},   {5, -1, -1, false, 374},
      {99, -1, -1, true, 365},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    IsoRunScreen* s = Running();
    PlaceAtLine7();
    IsoChannelProbe::Run(Iso1()).m_RefusalWarning = c.warning;
    IsoChannelProbe::Run(Iso1()).m_RefusalAlarm = c.alarm;
    EndRun(c.result);
    ASSERT_TRUE(TurnToBox(s));
    Box box = ShowPostedBox(s);
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, c.titled ? failure : LS(1123));
    EXPECT_EQ(box.text, LS(c.text) + line);
    EXPECT_FALSE(LS(c.text).find_first_not_of(L' ') == std::wstring::npos);
    if (c.result != 11) {
      EXPECT_EQ(box.text.find(LS(373)), std::wstring::npos);
    }
    ASSERT_TRUE(WaitUntil([] { return Ended(); }));
    RunWithClock();
    ASSERT_EQ(IsoRunScreen::GetInstanceCount(), 0);
  }
}

// F10 pauses the displays; message 14 resumes them. The end of the run is still found and
// reported while the screen is behind the menu.
TEST_F(RunScreenEnd, F10PausesTheDisplaysButNotTheEndOfTheRun) {
  IsoRunScreen* s = Running();
  Iso1().CycleStop();
  ASSERT_TRUE(FullTurn(s));
  EXPECT_EQ(Text(IsoRunScreenProbe::RunStateField(s)), L"STOP");
  Press(s, 659);
  EXPECT_TRUE(s->IsSuspended());
  Iso1().CycleStart();
  ASSERT_TRUE(FullTurn(s));
  ASSERT_TRUE(FullTurn(s));
  EXPECT_EQ(Text(IsoRunScreenProbe::RunStateField(s)), L"STOP");
  s->Message(PegMessage(gui::MSG_CURRENT, s));
  EXPECT_FALSE(s->IsSuspended());
  ASSERT_TRUE(FullTurn(s));
  EXPECT_NE(Text(IsoRunScreenProbe::RunStateField(s)), L"STOP");
  Press(s, 659);
  Iso1().CycleStop();
  ASSERT_TRUE(EndAtLine7ToTheBox(s));
  Box box = ShowPostedBox(s);
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(box.text, CycleFinishedText());
  EXPECT_NE(box.runState, L"STOP");  // still paused: the last turn drew nothing
  ASSERT_TRUE(WaitUntil([] { return Ended(); }));
  RunWithClock();
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
}

// With the simulation screen open the box returns to no screen, and the thread posts 0x402F only
// once the simulation screen has closed.
TEST_F(RunScreenEnd, OpenSimulationScreenHoldsTheClose) {
  IsoRunScreen* s = Running();
  Graphic().SetProgramActive(0);
  Key(656);
  ASSERT_TRUE(s->IsSimulationOpen());
  PegThing* sim = g_MainFrame.GetCurrentScreen();
  ASSERT_NE(sim, s);
  ASSERT_TRUE(EndAtLine7ToTheBox(s));
  Box box = ShowPostedBox(s);
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(box.text, CycleFinishedText());
  EXPECT_EQ(box.currentAfter, sim);
  // The thread rests while the simulation screen is open, and asks for nothing.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(FullTurn(s));
  EXPECT_EQ(s->GetResultRequests(), 1u);
  EXPECT_FALSE(Ended());
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 1);
  CloseSimulation(s);
  EXPECT_FALSE(s->IsSimulationOpen());
  RunWithClock();
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
  EXPECT_TRUE(Ended());
}

// A streamed program is estimated on the graphic channel first; the estimate's stage 0 starts the
// run display, and a later stage 0 starts neither a second estimate nor a second thread.
TEST_F(RunScreenEnd, TheEstimateRunsOnceAndTheDisplayStartsOnce) {
  WriteProgram("C:\\ISO\\S.ISO", "G0 X1\nG1 X2 F100\nG1 X3\nM2\n");
  IsoRunScreen* s = OpenFromLine0AndCompile("C:\\ISO\\S.ISO");
  EXPECT_EQ(Iso1().IsProgramPrecompiled(), 0);
  EXPECT_TRUE(s->IsListingLoaded());
  ASSERT_EQ(s->GetProgramLines().size(), 4u);
  // The estimate runs as a simulation on the graphic channel, which reports stage 0 at its end.
  Graphic().WaitCompileThread();
  ASSERT_TRUE(WaitUntil([] { return Graphic().IsProgramActive() == 0; }));
  Run();
  ASSERT_TRUE(s->IsRefreshRunning());
  EXPECT_FALSE(s->IsGraphPending());
  EXPECT_EQ(IsoRunScreenProbe::CompileProgress(s)->Parent(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return s->GetRefreshRests() >= 1; }));
  const HANDLE thread = IsoRunScreen::GetRefreshThread();
  ASSERT_NE(thread, HANDLE(0));
  s->Message(PegMessage(IsoRunScreen::kMsgCompileProgress, s, 0, 0));
  Run();
  EXPECT_EQ(Graphic().IsGraphCompileRunning(), 0);
  EXPECT_EQ(IsoRunScreen::GetRefreshThread(), thread);
  EXPECT_EQ(s->GetProgramLines().size(), 4u);
  EXPECT_FALSE(s->IsGraphPending());
  EXPECT_EQ(IsoRunScreenProbe::CompileProgress(s)->Parent(), nullptr);
  // The streamed run holds its file; no channel thread runs it to its end here.
  ExecutionPosition p;
  Iso1().GetExecutionPosition(&p);
  if (p.file) std::fclose(p.file);
  Iso1().SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  EndRun(0);
  ASSERT_TRUE(Turn(s));
  RunWithClock();
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
}

// Accepted, the inspection opens the manual screen in its repositioning mode; the run ending
// meanwhile leaves the screen open; the manual screen's going requests the return to the
// interruption point, and the screen stays until "Cycle|End". The manual screen is taken away
// as its close does, without its worker ever running.
TEST_F(RunScreenEnd, AcceptedToolInspectionKeepsTheScreenUntilCycleEnd) {
  ASSERT_EQ(g_CNC.Axes().Init_Module(1, 1.0), 1);
  IsoRunScreen* s = Running();
  g_CNC.Plc().SetFlagBit(3, 0, 1);  // stopped: the interruption point can be saved
  g_CNC.Plc().SetFlagBit(0, 2, 0);
  Iso1().CycleStop();
  // Saving the point stops the axes and waits for them on the machine's clock.
  WithClock([&] { Press(s, 654); });
  ASSERT_TRUE(s->IsInspectionActive());
  EXPECT_EQ(Iso1().IsInterruptionSaved(), 1);
  EXPECT_TRUE(s->IsManualOpen());
  ASSERT_EQ(ManualScreen::GetInstanceCount(), 1);
  auto* manual = dynamic_cast<ManualScreen*>(g_MainFrame.GetCurrentScreen());
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(manual->Parent(), Root());
  // A second inspection is refused while the manual screen exists.
  Press(s, 654);
  EXPECT_EQ(ManualScreen::GetInstanceCount(), 1);
  PegThing::MessageQueue()->Purge(manual);
  // The run ends: its 0x402F does not close the screen.
  EndRun(0);
  ASSERT_TRUE(Turn(s));
  ASSERT_TRUE(WaitUntil([] { return Ended(); }));
  PegThing::MessageQueue()->Purge(manual);
  Run();
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 1);
  EXPECT_TRUE(s->IsInspectionActive());
  // The manual screen goes: 0x4035 brings this screen back and asks for the return.
  g_MainFrame.UnregisterScreen(manual, 1);
  Root()->Remove(manual);
  PegThing::MessageQueue()->Purge(manual);
  WithClock([&] { delete manual; });  // its M16 clears the frames, waiting on the clock
  Run();
  EXPECT_EQ(ManualScreen::GetInstanceCount(), 0);
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 1);
  EXPECT_FALSE(s->IsInspectionActive());
  EXPECT_FALSE(s->IsManualOpen());
  EXPECT_EQ(Iso1().IsReturnToInterruptionRequested(), 1);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), s);
  Press(s, 657);
  RunWithClock();
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
}

}  // namespace
