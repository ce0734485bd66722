// The automatic execution screen from the compile to the end of the run: progress and error
// boxes, the graphic estimate, the "ISO GUI" thread, the result box shown by the GUI thread while
// the thread waits, and the close.
#include <string>
#include <vector>

#include "tests/ui/auto/IsoRunScreenProbe.h"
#include "tests/ui/auto/RunScreenFixture.h"
#include "ui/dialogs/MessageBox.h"

namespace {

class RunScreenRefresh : public RunScreenFixture {
 protected:
  // Runs the queue with a probe behind what is queued now: it reads the front box and closes it.
  using Box = ShownBox;
  Box RunWithBox() {
    BoxReader probe;
    probe.Queue();
    Run();
    return probe.box;
  }
  // A compile notification handled at once, with the probe queued for its box.
  Box SendWithBox(IsoRunScreen* s, int stage) {
    BoxReader probe;
    probe.Queue();
    s->Message(PegMessage(IsoRunScreen::kMsgCompileProgress, s, int16_t(stage), 0));
    Run();
    return probe.box;
  }
  // A compile progress message as the compile threads post it.
  static void Progress(IsoRunScreen* s, int stage, int value) {
    g_MainFrame.PostUserMessage401D(stage, value, static_cast<PegThing*>(s));
  }
};

TEST_F(RunScreenRefresh, ProgressStageOneMovesTheBar) {
  IsoRunScreen* s = NewScreen("C:\\ISO\\NONE.ISO");
  s->Message(PegMessage(IsoRunScreen::kMsgCompileProgress, s, 1, 40));
  EXPECT_EQ(IsoRunScreenProbe::CompileProgress(s)->Value(), 40);
  delete s;
}

// Each error stage shows its box and starts no run.
TEST_F(RunScreenRefresh, ErrorStagesShowTheirBoxAndStartNoRun) {
  struct Case {
    int stage;
    int text;
  } cases[] = {{-7, 359}, {-9, 396}, {7, 396}, {-1, 351}, {-3, 294}, {-8, 374}};
  IsoRunScreen* s = NewScreen("C:\\ISO\\NONE.ISO");
  for (const Case& c : cases) {
    Box box = SendWithBox(s, c.stage);
    EXPECT_TRUE(box.shown) << c.stage;
    EXPECT_EQ(box.title, LS(1123)) << c.stage;
    EXPECT_EQ(box.text, LS(c.text) + L" " + LS(651)) << c.stage;
    EXPECT_FALSE(s->IsRefreshRunning()) << c.stage;
  }
  delete s;
}

// A syntax error names the program and the line in a titled box.
TEST_F(RunScreenRefresh, SyntaxErrorBoxNamesProgramAndLine) {
  IsoRunScreen* s = NewScreen("C:\\ISO\\NONE.ISO");
  WriteProgram("C:\\ISO\\BAD.ISO", "G1 X\n");
  ASSERT_NO_FATAL_FAILURE(PlaceErrorAtLine7("C:\\ISO\\BAD.ISO"));
  Box box = SendWithBox(s, -5);
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(box.title, LS(458) + L" C:\\ISO\\BAD.ISO");
  EXPECT_EQ(box.text, LS(502) + L" " + LS(409) + L" 7");
  EXPECT_FALSE(s->IsRefreshRunning());
  delete s;
}

// A failed compile leaves the screen showing it: the readouts drawn once, the listing at the
// faulty line and the fault with its line where the program name stands; Start then says why it
// starts nothing (it did nothing and showed nothing).
TEST_F(RunScreenRefresh, AFailedCompileStaysOnTheScreenAndStartSaysWhy) {
  WriteProgram("C:\\ISO\\BAD.ISO", "G1 X1\nG1 X2\nG1 X3\nG1 X4\nG1 X5\nG1 X6\nG1 X\nG1 X8\n");
  IsoRunScreen* s = NewScreen("C:\\ISO\\BAD.ISO");
  // The compile the screen starts, its notifications all queued before the box's reader.
  ASSERT_EQ(Iso1().StartProgramCompile("C:\\ISO\\BAD.ISO", s, 0, 0, 0, 0, 0, 0), 1);
  Iso1().WaitCompileThread();
  BoxReader compiled;
  compiled.Queue();
  Run();
  ASSERT_TRUE(compiled.box.shown);
  const std::wstring fault = LS(502) + L" " + LS(409) + L" 7";
  EXPECT_EQ(s->GetCompileFault(), fault);
  EXPECT_EQ(Text(IsoRunScreenProbe::ProgramNameLine(s)), fault);
  EXPECT_EQ(Text(IsoRunScreenProbe::LineNumberField(s)), L"NR: 7");
  EXPECT_FALSE(s->IsRefreshRunning());

  BoxReader start;
  start.Queue();
  s->Message(PegMessage(gui::MSG_KEY, s, 650, 0));
  Run();
  EXPECT_TRUE(start.box.shown);
  EXPECT_EQ(start.box.text, LS(3902) + L" " + fault);
  EXPECT_EQ(Iso1().IsProgramActive(), 0);

  // Shown again (after F10): the fault is still there.
  s->Message(PegMessage(gui::MSG_CURRENT, s));
  EXPECT_EQ(Text(IsoRunScreenProbe::ProgramNameLine(s)), fault);
  delete s;
}

// Regression: after a failed compile the listing went black at the first draw of the screen (the
// box closing over it: no refresh thread lists the line again), the Start box's close took the
// override key's caption away, and the panel's START did nothing without a word. The faulty line
// stays listed, the key keeps its caption, and the panel's START says what F1 says.
TEST_F(RunScreenRefresh, AFailedCompileKeepsItsListingAndItsKeysAndThePanelStartSaysWhy) {
  WriteProgram("C:\\ISO\\BAD.ISO", "G1 X1\nG1 X2\nG1 X3\nG1 X4\nG1 X5\nG1 X6\nG1 X\nG1 X8\n");
  IsoRunScreen* s = NewScreen("C:\\ISO\\BAD.ISO");
  Root()->Add(s);  // the show starts the compile
  g_MainFrame.SetCurrentScreen(s);
  ShownBox compiled;
  int looks = 0;
  Probe settle([&] {
    if (auto* b = dynamic_cast<MessageBox*>(FrontWindow())) {
      compiled.shown = true;
      compiled.text = b->GetText();
      QueueKey(gui::KEY_ESC);
      return;
    }
    Iso1().WaitCompileThread();  // its notifications are queued ahead of the next look
    Graphic().WaitCompileThread();
    if (++looks < 10) settle.Queue();
  });
  settle.Queue();
  Run();
  ASSERT_TRUE(compiled.shown);
  const std::wstring fault = LS(502) + L" " + LS(409) + L" 7";
  ASSERT_EQ(s->GetCompileFault(), fault);
  // Listing row 3 holds the faulty line: its dark blue background and the "G" of "G1 X".
  const PegRect current(10, 35 + 245 + 50, 550, 35 + 245 + 74);
  auto listed = [&] { return CountColor(current, PegColorDarkBlue) > 1000 && CountColor(current, 199) > 0; };
  EXPECT_TRUE(listed());
  EXPECT_EQ(Text(IsoRunScreenProbe::ProgramNameLine(s)), fault);
  EXPECT_EQ(KeyShown(5), L"F 100%|S 100%");
  s->Draw();
  EXPECT_TRUE(listed());

  BoxReader start;
  start.Queue();
  s->Message(PegMessage(gui::MSG_KEY, s, 650, 0));
  Run();
  EXPECT_EQ(start.box.text, LS(3902) + L" " + fault);
  EXPECT_EQ(KeyShown(5), L"F 100%|S 100%");
  EXPECT_TRUE(listed());

  // The panel's START: told on its press, once, not while it is held.
  krn::AdvanceTimeUs(200'000);  // a look with the key up
  Run();
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    g_CNC.Plc().SetInputByte(18, 0x40);
    std::vector<std::wstring> boxes;
    for (int turn = 0; turn < 3; ++turn) {
      krn::AdvanceTimeUs(200'000);
      PegThing::MessageQueue()->TimerTick();  // the looks at the key, then the reader
      Probe panel([&] {
        if (auto* b = dynamic_cast<MessageBox*>(FrontWindow())) {
          boxes.push_back(b->GetText());
          QueueKey(gui::KEY_ESC);
        }
      });
      panel.Queue();
      Run();
    }
    EXPECT_EQ(boxes, std::vector<std::wstring>{LS(3902) + L" " + fault});
    g_CNC.Plc().SetInputByte(18, 0);
    krn::AdvanceTimeUs(200'000);
    Run();
  }
  EXPECT_EQ(Iso1().IsProgramActive(), 0);
  EXPECT_EQ(KeyShown(5), L"F 100%|S 100%");
  Root()->Remove(s);
  delete s;
}

// A program compiled whole starts the run display at stage 0 without reading its text.
TEST_F(RunScreenRefresh, WholeCompiledProgramStartsTheRunDisplayWithoutEstimate) {
  WriteProgram("C:\\ISO\\P1.ISO", "G0 X10\nG1 X20 F100\nM2\n");
  IsoRunScreen* s = OpenAndCompile("C:\\ISO\\P1.ISO");
  EXPECT_EQ(Iso1().IsProgramPrecompiled(), 1);
  EXPECT_TRUE(s->IsRefreshRunning());
  EXPECT_FALSE(s->IsListingLoaded());
  EXPECT_FALSE(s->IsGraphPending());
  EXPECT_EQ(IsoRunScreenProbe::CompileProgress(s)->Parent(), nullptr);
  EXPECT_EQ(KeyShown(5), L"F 100%|S 100%");
  EndRun(0);
  ASSERT_TRUE(Turn(s));
  RunWithClock();
}

// Regression: the override key's caption was written at the compile start, after a return and
// after the limits screen only, so scales changed meanwhile (a run's start and end set them from
// GEN 220 and 221) were not shown. It follows the scales while the screen's own keys show.
TEST_F(RunScreenRefresh, TheOverrideKeyFollowsTheScales) {
  WriteProgram("C:\\ISO\\P1.ISO", "G0 X10\nG1 X20 F100\nM2\n");
  IsoRunScreen* s = OpenAndCompile("C:\\ISO\\P1.ISO");
  g_MainFrame.SetCurrentScreen(s);
  EXPECT_EQ(KeyShown(5), L"F 100%|S 100%");
  g_CNC.SetOverride(1, 150.0);
  g_CNC.SetOverride(2, 120.0);
  krn::AdvanceTimeUs(40'000);
  Run();
  EXPECT_EQ(KeyShown(5), L"F 150%|S 120%");
  g_CNC.SetOverride(1, 100.0);
  g_CNC.SetOverride(2, 100.0);
  EndRun(0);
  ASSERT_TRUE(Turn(s));
  RunWithClock();
}

// A streamed file of 1,000,000 bytes is not read for the estimate (the run display starts at
// once); forced, the same file is read.
TEST_F(RunScreenRefresh, LargeFileIsReadOnlyWhenForced) {
  std::string text = "G0 X1\n";
  while (text.size() < 1000000) text += "G1 X2 F100 (A COMMENT TO FILL THE LINE UP)\n";
  text.resize(1000000 - 3);
  text += "M2\n";
  WriteProgram("C:\\ISO\\BIG.ISO", text);
  IsoRunScreen* s = OpenFromLine0AndCompile("C:\\ISO\\BIG.ISO");
  EXPECT_EQ(Iso1().IsProgramPrecompiled(), 0);
  EXPECT_FALSE(s->IsListingLoaded());
  EXPECT_TRUE(s->IsRefreshRunning());
  EXPECT_EQ(s->LoadListing(1), 1);
  EXPECT_TRUE(s->IsListingLoaded());
  EXPECT_GT(s->GetProgramLines().size(), 20000u);
  EXPECT_STREQ(s->GetProgramLines().front(), "G0 X1\n");
  // The streamed run holds its file; no channel thread runs it to its end here.
  ExecutionPosition p;
  Iso1().GetExecutionPosition(&p);
  if (p.file) std::fclose(p.file);
  Iso1().SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  Iso1().SetProgramActive(0);
  ASSERT_TRUE(Turn(s));
  RunWithClock();
}

TEST_F(RunScreenRefresh, LowerCaseKeptWithItsParameterBit) {
  SetGen(88, 0x800);
  WriteProgram("C:\\ISO\\L.ISO", "g0 x1\n");
  IsoRunScreen* s = NewScreen("C:\\ISO\\L.ISO");
  EXPECT_EQ(s->LoadListing(1), 1);
  ASSERT_EQ(s->GetProgramLines().size(), 1u);
  EXPECT_STREQ(s->GetProgramLines().front(), "g0 x1\n");
  delete s;
}

}  // namespace
