// The PLC debugger on a PLC program that the PLC channel runs: the active PLC files screen and
// its rows, breakpoints, the halt with its mark and status, single steps, run on, abort, the
// follow into a macro, the search, and the keys refused where they cannot act.
#include <string>
#include <vector>

#include "platform/gui/PegVertList.h"
#include "tests/core/CncProbe.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/service/PlcRunRig.h"
#include "ui/service/plcdebug/PlcDebuggerScreen.h"
#include "ui/service/plcdebug/PlcFilesScreen.h"
#include "ui/widgets/TableRows.h"

namespace {

// Line n adds 1 to P(30 + n).
std::vector<std::string> CountingLines(int n) {
  std::vector<std::string> lines;
  for (int k = 0; k < n; ++k) lines.push_back("[P" + std::to_string(30 + k) + "]=[P" + std::to_string(30 + k) + "]+1");
  return lines;
}

class PlcDebugger : public PlcRunRig {
 protected:
  std::vector<std::pair<std::string, std::vector<std::string>>> Programs() override {
    return {{"SYS-PLC-0", CountingLines(12)}};
  }
  // The PLC test screen, then its "Debugger" key: the active PLC files screen, built.
  PlcFilesScreen* OpenFiles() {
    auto* f = PressToAtLevel3<PlcFilesScreen>({Soft(8), Soft(2), Soft(2), Soft(1), Soft(7)});
    if (f) {
      EXPECT_TRUE(Until([&] { return f->IsListBuilt(); }));
    }
    files = f;
    return f;
  }
  PlcDebuggerScreen* OpenDebugger() {
    Press({13});
    debugger = files->Debugger();
    EXPECT_NE(debugger, nullptr);
    EXPECT_EQ(g_MainFrame.GetCurrentScreen(), debugger);
    return debugger;
  }
  static double Count(int line) { return g_CNC.Iso().Channel(0).GetVariable(30 + line); }
  static IsoChannel& Plc() { return g_CNC.Iso().Channel(0); }
  PlcListingLine Line(int file, int line) {
    PlcListingLine l;
    files->Listings()[size_t(file)].GetLine(line, l);
    return l;
  }
  // The program halted on `line` (index from 0) as the debugger shows it.
  bool HaltedOn(int line) {
    return debugger->GetFollowedLine() == line && Line(debugger->View().GetCurrentFile(), line).GetRunMark() == 1 &&
           Text(debugger->RunStatusField()) == L"STEP" &&
           Text(debugger->StopAtField()) == L"Stop at: " + std::to_wstring(line + 1);
  }
  // The view's current line moved to `line` with the line keys.
  void MoveTo(int line) {
    while (debugger->View().GetCurrentLine() < line) Press({gui::KEY_DOWN});
    while (debugger->View().GetCurrentLine() > line) Press({gui::KEY_UP});
  }
  PlcFilesScreen* files = nullptr;
  PlcDebuggerScreen* debugger = nullptr;
};

TEST_F(PlcDebugger, TheFilesScreenListsTheRunningProgram) {
  RunPlcChannel();
  ASSERT_NE(OpenFiles(), nullptr);
  EXPECT_EQ(TitleShown(), LS(3372));
  ASSERT_EQ(files->Records().size(), 1u);
  EXPECT_STREQ(files->Records()[0].GetDisplayName(), "SYS-PLC-0");
  ASSERT_EQ(files->Listings().size(), 1u);
  // The twelve lines and the end the loader adds to a PLC program.
  EXPECT_EQ(files->Listings()[0].GetLineCount(), 15);
  EXPECT_STREQ(Line(0, 13).GetText(), "M99");
  EXPECT_EQ(Line(0, 3).GetWatchCount(), 1);
  // The graphic channel compiled the lines and is left running as the graphic channel.
  EXPECT_TRUE(g_CNC.Iso().Channel(3).HasThread());
  PlcDebugLineRow* row = files->Records()[0].GetRow();
  bool run = false, blank = false;
  EXPECT_TRUE(Until([&] {
    run = run || std::wstring(row->GetCellText(2)) == L"RUN";
    blank = blank || std::wstring(row->GetCellText(2)) == L" ";
    return run && blank;
  }));
  EXPECT_EQ(std::wstring(row->GetCellText(1)), L"0");
}

TEST_F(PlcDebugger, OnlyProgramsNamedSysAreListedInChannelAndSlotOrder) {
  IsoChannel& iso2 = g_CNC.Iso().Channel(2);
  const std::string longName = "SYS-M12-2" + std::string(120, 'X');
  for (const auto& [slot, name] : {std::pair{12, longName}, std::pair{3, std::string("OTHER-M3")}}) {
    WritePlc(name, {"[P1]=1"});
    ASSERT_EQ(iso2.LoadProgramFile(slot, ("C:\\PLC\\" + name).c_str()), 1);
    ASSERT_EQ(iso2.CompileProgram(slot, 2, 1), 0);
    ASSERT_TRUE(iso2.IsMacroLoaded(slot));
  }
  ASSERT_NE(OpenFiles(), nullptr);
  ASSERT_EQ(files->Records().size(), 2u);
  EXPECT_EQ(files->Records()[0].GetChannel(), 0);
  EXPECT_EQ(files->Records()[1].GetChannel(), 2);
  EXPECT_EQ(files->Records()[1].GetSlot(), 12);
  EXPECT_EQ(std::string(files->Records()[1].GetDisplayName()), longName.substr(0, 100));
  ASSERT_EQ(files->Listings().size(), 2u);
  EXPECT_STREQ(Line(1, 0).GetText(), "[P1]=1");
  // Enter on the second row opens the debugger on it.
  Press({gui::KEY_DOWN});
  EXPECT_EQ(files->FileList()->GetSelectedIndex(), 1);
  ASSERT_NE(OpenDebugger(), nullptr);
  EXPECT_EQ(debugger->View().GetCurrentFile(), 1);
  EXPECT_TRUE(Until([&] { return Text(debugger->FileCounterField()) == L"File: 2 / 2"; }));
  // Removing all breakpoints on the files screen clears every channel's.
  iso2.AddBreakpoint(12, 0);
  Plc().AddBreakpoint(-1, 1);
  g_MainFrame.ShowScreen(files);
  Press({Soft(1)});
  EXPECT_EQ(iso2.GetBreakpointCount(12), 0);
  EXPECT_EQ(Plc().GetBreakpointCount(-1), 0);
}

TEST_F(PlcDebugger, BreakpointStepRunAndAbort) {
  RunPlcChannel();
  ASSERT_NE(OpenFiles(), nullptr);
  ASSERT_NE(OpenDebugger(), nullptr);
  EXPECT_EQ(TitleShown(), LS(3398));
  EXPECT_EQ(KeyShown(3), LS(1687));
  EXPECT_TRUE(Until([&] { return Text(debugger->FileCounterField()) == L"File: 1 / 1"; }));
  MoveTo(5);
  Press({Soft(1)});
  EXPECT_EQ(Plc().IsBreakpoint(-1, 5), 1);
  EXPECT_EQ(Line(0, 5).GetBreakpointMark(), 1);
  ASSERT_TRUE(Until([&] { return HaltedOn(5); }));
  EXPECT_EQ(Text(debugger->BreakpointCountField()), L"Bkpt: 1");
  EXPECT_EQ(Text(debugger->ProgramNameField()), L"SYS-PLC-0");
  // The watch rows read the values while the channel's thread runs on.
  Press({Soft(6)});
  EXPECT_TRUE(debugger->View().IsShowingWatchRows());
  Dispatch(50);
  Press({Soft(6)});
  const double at5 = Count(5), at6 = Count(6);

  // Pressed twice at once: one block.
  Press({Soft(4), Soft(4)});
  ASSERT_TRUE(Until([&] { return HaltedOn(6); }));
  Dispatch(50);
  EXPECT_EQ(Count(5), at5 + 1);
  EXPECT_EQ(Count(6), at6);
  EXPECT_EQ(Line(0, 5).GetRunMark(), 0);

  // Run on to the next breakpoint.
  MoveTo(9);
  Press({Soft(1)});
  ASSERT_EQ(Plc().GetBreakpointCount(-1), 2);
  Press({Soft(5)});
  ASSERT_TRUE(Until([&] { return HaltedOn(9); }));
  EXPECT_EQ(Count(6), at6 + 1);

  // Abort: the rest of the pass is left out, the next scan halts at the first breakpoint.
  const double at9 = Count(9), at10 = Count(10), at0 = Count(0);
  Press({Soft(8)});
  ASSERT_TRUE(Until([&] { return HaltedOn(5); }));
  EXPECT_EQ(Count(9), at9);
  EXPECT_EQ(Count(10), at10);
  EXPECT_EQ(Count(0), at0 + 1);

  // Removing a breakpoint where none is does nothing; removing all lets the program run.
  MoveTo(7);
  Press({Soft(2)});
  EXPECT_EQ(Plc().GetBreakpointCount(-1), 2);
  Press({Soft(3)});
  EXPECT_EQ(Plc().GetBreakpointCount(-1), 0);
  EXPECT_EQ(Line(0, 9).GetBreakpointMark(), 0);
  Press({Soft(5)});
  const double before = Count(11);
  EXPECT_TRUE(Until([&] { return Count(11) > before + 2 && debugger->GetFollowedLine() == -2; }));
  EXPECT_EQ(Line(0, 5).GetRunMark(), 0);

  // Esc on the files screen waits for the debugger to go.
  g_MainFrame.ShowScreen(files);
  Press({27});
  EXPECT_EQ(PlcFilesScreen::GetInstanceCount(), 1);
  g_MainFrame.ShowScreen(debugger);
  Press({27});
  EXPECT_EQ(PlcDebuggerScreen::GetInstanceCount(), 0);
  g_MainFrame.ShowScreen(files);
  Press({27});
  EXPECT_EQ(PlcFilesScreen::GetInstanceCount(), 0);
}

TEST_F(PlcDebugger, BreakpointsTheChannelRefuses) {
  ASSERT_NE(OpenFiles(), nullptr);
  ASSERT_NE(OpenDebugger(), nullptr);
  for (int line = 0; line <= 10; ++line) {
    MoveTo(line);
    Press({Soft(1)});
  }
  EXPECT_EQ(Plc().GetBreakpointCount(-1), 10);
  EXPECT_EQ(Line(0, 9).GetBreakpointMark(), 1);
  EXPECT_EQ(Line(0, 10).GetBreakpointMark(), 0);  // the eleventh
  // Steps and aborts of a program that is not halted do nothing.
  Press({Soft(4), Soft(8), Soft(5)});
  EXPECT_EQ(debugger->GetFollowedLine(), -2);
  Press({Soft(3)});
  // A synchronous PLC scan is never halted (the mode is the real-time cycle's: changed between two).
  auto syncMode = [](int on) {
    krn::SchedulerGuard rt;
    CncProbe::SyncPlcMode() = on;
  };
  syncMode(1);
  MoveTo(2);
  Press({Soft(1)});
  EXPECT_EQ(Plc().GetBreakpointCount(-1), 0);
  EXPECT_EQ(Line(0, 2).GetBreakpointMark(), 0);
  syncMode(0);
  // The breakpoints live in the channel: a debugger opened anew marks them.
  Press({Soft(1)});
  Press({27});
  ASSERT_EQ(PlcDebuggerScreen::GetInstanceCount(), 0);
  files->Listings()[0].ClearBreakpointMarks();
  g_MainFrame.ShowScreen(files);
  ASSERT_NE(OpenDebugger(), nullptr);
  EXPECT_EQ(Line(0, 2).GetBreakpointMark(), 1);
  // Enter again brings the same debugger back.
  g_MainFrame.ShowScreen(files);
  Press({13});
  EXPECT_EQ(PlcDebuggerScreen::GetInstanceCount(), 1);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), debugger);
}

TEST_F(PlcDebugger, FindByTextWrapsAndFindByLineMoves) {
  ASSERT_NE(OpenFiles(), nullptr);
  ASSERT_NE(OpenDebugger(), nullptr);
  auto find = [&](const std::string& text, const std::string& line) {
    std::vector<int> keys{Soft(7)};
    keys.insert(keys.end(), 30, gui::KEY_BACKSPACE);
    keys.insert(keys.end(), text.begin(), text.end());
    keys.push_back(13);
    keys.insert(keys.end(), line.begin(), line.end());
    keys.push_back(gui::KEY_F9);
    Press(keys);
    return debugger->View().GetCurrentLine();
  };
  EXPECT_EQ(find("P3", ""), 1);   // from the line after the current one
  EXPECT_EQ(find("P3", ""), 2);
  MoveTo(7);
  EXPECT_EQ(find("P31", ""), 1);  // wrapped to the start
  EXPECT_EQ(find("P31", ""), 1);  // the current line itself is not a hit: found again after wrapping
  EXPECT_EQ(find("P99", ""), 1);  // no hit
  EXPECT_EQ(find("", "10"), 9);
  EXPECT_EQ(find("", "16"), 9);   // beyond the last line
  EXPECT_EQ(TitleShown(), LS(3398));
}

class PlcDebuggerMacro : public PlcDebugger {
 protected:
  // Macro 17 runs in the emergency too, which the bench's open emergency chain holds.
  std::vector<std::pair<std::string, std::vector<std::string>>> Programs() override {
    return {{"SYS-PLC-0", {"[P30]=[P30]+1", "M17", "[P32]=[P32]+1"}},
            {"SYS-M17-0", {"[P50]=[P50]+1", "[P51]=[P51]+1", "[P52]=[P52]+1"}}};
  }
};

TEST_F(PlcDebuggerMacro, AHaltInAMacroOfTheChannelIsFollowedUntilTab) {
  RunPlcChannel();
  ASSERT_NE(OpenFiles(), nullptr);
  ASSERT_EQ(files->Records().size(), 2u);
  EXPECT_STREQ(files->Records()[1].GetDisplayName(), "SYS-M17-0");
  EXPECT_EQ(files->Records()[1].GetSlot(), 17);
  ASSERT_NE(OpenDebugger(), nullptr);
  MoveTo(1);
  Press({Soft(1)});
  ASSERT_TRUE(Until([&] { return HaltedOn(1); }));
  Plc().AddBreakpoint(17, 1);
  Press({Soft(4)});  // into the macro, which halts on its breakpoint
  ASSERT_TRUE(Until([&] { return debugger->View().GetCurrentFile() == 1 && debugger->GetFollowedLine() == 1; }));
  EXPECT_EQ(Line(1, 1).GetRunMark(), 1);
  EXPECT_EQ(debugger->View().GetCurrentLine(), 1);
  // After Tab only a halt of the program shown is followed.
  Press({gui::KEY_TAB});
  EXPECT_EQ(debugger->View().GetCurrentFile(), 0);
  Dispatch(100);
  EXPECT_EQ(debugger->View().GetCurrentFile(), 0);
  Plc().ClearAllBreakpoints();
  Plc().DebugRun(17);
  Plc().DebugRun(-1);
}

// Regression: a halt in a macro without a listing put the run mark into listing -1.
TEST_F(PlcDebuggerMacro, AHaltInAMacroWithoutListingMarksNothing) {
  IsoChannel& plc = Plc();
  WritePlc("OTHER-M17", {"[P50]=[P50]+1", "[P51]=[P51]+1"});
  ASSERT_EQ(plc.LoadProgramFile(17, "C:\\PLC\\OTHER-M17"), 1);
  ASSERT_EQ(plc.CompileProgram(17, 2, 1), 0);
  RunPlcChannel();
  ASSERT_NE(OpenFiles(), nullptr);
  ASSERT_EQ(files->Listings().size(), 1u);
  ASSERT_NE(OpenDebugger(), nullptr);
  MoveTo(1);
  Press({Soft(1)});
  ASSERT_TRUE(Until([&] { return HaltedOn(1); }));
  plc.AddBreakpoint(17, 1);
  // The step's follow is due two ticks after the key: the halt in the macro must come first.
  holdClock = true;
  Press({Soft(4)});
  ASSERT_TRUE(UntilClockHeld([&] { return plc.GetDebugState(17) == 1 && plc.IsProgramExecuting(17); }));
  ASSERT_TRUE(Until([&] { return debugger->GetFollowedFile() == -1; }));
  Dispatch(30);
  for (int j = 0; j < files->Listings()[0].GetLineCount(); ++j) EXPECT_EQ(Line(0, j).GetRunMark(), 0) << j;
  EXPECT_EQ(debugger->View().GetCurrentFile(), 0);
  plc.ClearAllBreakpoints();
  plc.DebugRun(17);
  plc.DebugRun(-1);
  EXPECT_TRUE(Until([&] { return debugger->GetFollowedFile() == -2; }));
}

}  // namespace
