// The PLC test screen opened from the service pages: the three channel groups, the compile wait
// with its interruptions and the reload that follows it, the RUN and STOP buttons, the reset of
// the maxima and the screens it opens.
#include <string>

#include "io/plc/PLC_Module.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/FileManagerScreen.h"
#include "ui/service/PlcTestScreen.h"

namespace {

// Drives the screen by handing it messages directly, so a test decides how many steps of the
// compile wait have passed and can look at the state between two of them. `RunWithClock` then lets
// the work that follows the wait happen.
class PlcTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    // Every channel is initialised and closed before the screen opens, because the tests look at
    // all three groups.
    for (int c = 0; c < 3; ++c) g_CNC.Iso().Channel(c).Init(c, c, 0), g_CNC.Iso().Channel(c).Close();
  }
  PlcTestScreen* Open() {
    return PressToAtLevel3<PlcTestScreen>({Soft(8), Soft(2), Soft(2), Soft(1)});
  }
  // One step of the wait each: the screen's own timer stays out of the count.
  static void Tick(PlcTestScreen* s) { s->Message(PegMessage(gui::MSG_TIMER, s, PlcTestScreen::kTimer)); }
  // Sent straight to the screen, so the first step of the wait has been taken when this returns;
  // counting loops therefore begin at step 2.
  static void CompileAndRun(PlcTestScreen* s) { s->Message(PegMessage(gui::MSG_KEY, s, int16_t(Soft(2)))); }
  // True only when all three channels agree with `on`. With channels on, off, on, both
  // `AllPlc(true)` and `AllPlc(false)` are false, so one is not the negation of the other.
  static bool AllPlc(bool on) {
    for (int k : {0, 1, 2})
      if (g_CNC.Iso().Channel(k).IsPlcEnabled() != on) return false;
    return true;
  }
  static std::wstring Value(PlcTestScreen* s, int c, PlcTestScreen::Value v) { return Text(s->ValueField(c, v)); }
  void WritePlc(const char* name, const std::string& text) { WriteBytes((std::string("C:\\PLC\\") + name).c_str(), text); }
};

TEST_F(PlcTest, CompileAndRunWaits112StepsThenReloadsAndStartsEveryChannel) {
  WritePlc("SYS-PLC-0", "[P30]=1\n");
  WritePlc("SYS-PLC-1", "[P31]=1\n");
  PlcTestScreen* s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(TitleShown(), LS(3425));
  EXPECT_EQ(KeyShown(1), LS(3548));
  Press({Soft(3)});
  ASSERT_TRUE(AllPlc(true));
  CompileAndRun(s);  // the first step at once, PLC execution off
  EXPECT_TRUE(AllPlc(false));
  EXPECT_TRUE(g_MainFrame.IsBusy());
  // 0.9 after one step fits a wait of 112 steps: 111 * 0.9 = 99.9 is still short of 100, 112 * 0.9
  // = 100.8 is past it.
  EXPECT_NEAR(PlcTestScreen::GetCompileProgress(), 0.9, 1e-9);
  for (int step = 2; step <= 111; ++step) Tick(s);
  EXPECT_TRUE(s->IsCompileWaitActive());
  // Keys do nothing during the wait; the buttons act.
  s->Message(PegMessage(gui::MSG_KEY, s, int16_t(Soft(3))));
  s->Message(PegMessage(gui::MSG_KEY, s, int16_t(27)));
  // Soft key 3 switched all channels on before the wait, so channels that are still off show that
  // it was ignored. The instance count further down shows the same for Esc.
  EXPECT_TRUE(AllPlc(false));
  s->Message(PegMessage(PlcTestScreen::ButtonSignal(1, true), s));
  EXPECT_TRUE(g_CNC.Iso().Channel(1).IsPlcEnabled());
  // Switched off again, so that the final check sees channel 1 started by the end of the wait and
  // not by its button.
  s->Message(PegMessage(PlcTestScreen::ButtonSignal(1, false), s));
  EXPECT_FALSE(g_CNC.Iso().Channel(1).IsPlcEnabled());
  Tick(s);  // step 112
  EXPECT_FALSE(s->IsCompileWaitActive());
  EXPECT_FALSE(g_MainFrame.IsBusy());
  EXPECT_EQ(PlcTestScreen::GetCompileProgress(), 0.0);
  // Emptied after the last step but before the queue runs: a macro found loaded afterwards can
  // only come from the reload, which happens inside `RunWithClock`.
  g_CNC.Iso().Channel(0).ClearSlot(SLOT_PLC);
  RunWithClock();
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(AllPlc(true));
  EXPECT_TRUE(g_CNC.Iso().Channel(0).IsMacroLoaded(-1));  // reloaded
  EXPECT_EQ(PlcTestScreen::GetInstanceCount(), 1);
  // Outside the wait the same timer message refreshes the value fields, so a tick is needed before
  // reading them.
  Tick(s);
  EXPECT_EQ(Value(s, 2, PlcTestScreen::RUN_STATE), L"RUN");
  EXPECT_EQ(s->ValueField(2, PlcTestScreen::RUN_STATE)->GetColor(0), 82);
  Press({Soft(1)});
  Tick(s);
  EXPECT_EQ(Value(s, 0, PlcTestScreen::RUN_STATE), L"STOP");
  EXPECT_EQ(s->ValueField(0, PlcTestScreen::RUN_STATE)->GetColor(0), PegColorRed);
  Press({27});
  EXPECT_EQ(PlcTestScreen::GetInstanceCount(), 0);
}

TEST_F(PlcTest, AStopRequestOnAnyStepInterruptsAndLoadsNothing) {
  struct Case {
    const char* what;
    // A zero leaves that source of the request quiet. `atStep` counts from 1, and step 1 is the
    // key press itself.
    int input192, flag237, machineType, panelKey, atStep;
  } cases[] = {
      {"input 19.2 at the first step", 1, 0, 0, 0, 1},
      {"flag 23.7 at step 50", 0, 1, 0, 0, 50},
      {"key 44 of machine type 3 at the last step", 0, 0, 3, 44, 112},
  };
  PlcTestScreen* s = Open();
  ASSERT_NE(s, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The slot is empty while a program that compiles lies on disk, so a load that happened in
    // spite of the interruption would show in `IsMacroLoaded`.
    g_CNC.Iso().Channel(0).ClearSlot(SLOT_PLC);
    WritePlc("SYS-PLC-0", "[P30]=1\n");
    auto request = [&](bool on) {
      // Input 19.2 is bit 2 of byte 19, so a request writes 1 << 2 = 4 and its withdrawal writes
      // 0.
      g_CNC.Plc().SetInputByte(19, (on ? c.input192 : 0) << 2);
      SetFlag(23, 7, on ? c.flag237 : 0);
      SetGen(49, on ? c.machineType : 0);
      g_CNC.Plc().SetTemporary(PLC_U_PANEL_KEY, on ? c.panelKey : 0);
    };
    if (c.atStep == 1) {
      // The box comes while the key is handled.
      request(true);
      PressWatched({Soft(2)});
    } else {
      CompileAndRun(s);
      for (int step = 2; step <= c.atStep; ++step) {
        // The request is raised just before the tick that must notice it. For step 50 the key
        // press and 48 quiet ticks pass first; for step 112 it must still win over the normal end
        // of the wait.
        if (step == c.atStep) request(true);
        Tick(s);
      }
      EXPECT_FALSE(s->IsCompileWaitActive());
      EXPECT_FALSE(g_MainFrame.IsBusy());
      RunWithClock();
    }
    // Withdrawn before the next case, whose first steps must run without any request; a leftover
    // one would interrupt them too early.
    request(false);
    EXPECT_FALSE(s->IsCompileWaitActive());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, LS(1123));
    EXPECT_EQ(seen[0].text, LS(448) + L" " + LS(651));
    EXPECT_TRUE(AllPlc(false));
    EXPECT_FALSE(g_CNC.Iso().Channel(0).IsMacroLoaded(-1));
  }
  // The next wait starts again from the beginning.
  CompileAndRun(s);
  EXPECT_TRUE(g_MainFrame.IsBusy());
  // Back at 0.9 although the last case was interrupted at step 112, so an interruption also resets
  // the progress.
  EXPECT_NEAR(PlcTestScreen::GetCompileProgress(), 0.9, 1e-9);
  for (int step = 2; step <= 112; ++step) Tick(s);
  RunWithClock();
}

TEST_F(PlcTest, ACompileErrorLeavesOnlyItsChannelOff) {
  // This text does not compile. Channels 1 and 2 must start all the same.
  WritePlc("SYS-PLC-0", "XX5\n");
  PlcTestScreen* s = Open();
  ASSERT_NE(s, nullptr);
  CompileAndRun(s);
  for (int step = 2; step <= 112; ++step) Tick(s);
  RunWithClock();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, LS(1123));
  EXPECT_EQ(seen[0].text, LS(370) + L" " + LS(3395));  // "PLC Compilation Error  PLC Channel"
  EXPECT_FALSE(g_CNC.Iso().Channel(0).IsPlcEnabled());
  EXPECT_TRUE(g_CNC.Iso().Channel(1).IsPlcEnabled());
  EXPECT_TRUE(g_CNC.Iso().Channel(2).IsPlcEnabled());
}

TEST_F(PlcTest, TimeResetClearsTheMaximaOnly) {
  SetGen(520, 250);  // ISO 2's period as configured, outside 10..100
  // `SetUp` initialised this channel before the period was set, so it is initialised again to take
  // the new value. The screen must show 250 as it is, not limited to 100.
  g_CNC.Iso().Channel(2).Init(2, 2, 0);
  g_CNC.Iso().Channel(2).Close();
  PlcTestScreen* s = Open();
  ASSERT_NE(s, nullptr);
  for (int c = 0; c < 3; ++c) {
    ChannelPlcScan& scan = IsoChannelProbe::PlcScan(g_CNC.Iso().Channel(c));
    // Current values differ by channel (3, 4, 5 and 10, 11, 12), so a field that reads the wrong
    // channel is noticed.
    scan.m_ScanTime = 3 + c;
    scan.m_LongestScanTime = 9;
    scan.m_PlcLateness = 10 + c;
    scan.m_PlcMaxLateness = 40;
  }
  Tick(s);
  EXPECT_EQ(Value(s, 1, PlcTestScreen::EXEC_MAX), L"9");
  EXPECT_EQ(Value(s, 2, PlcTestScreen::LATENCY_MAX), L"40");
  EXPECT_EQ(Value(s, 2, PlcTestScreen::PERIOD), L"250");
  Press({Soft(8)});
  Tick(s);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(Value(s, c, PlcTestScreen::EXEC_TIME), std::to_wstring(3 + c));
    EXPECT_EQ(Value(s, c, PlcTestScreen::EXEC_MAX), L"0");
    EXPECT_EQ(Value(s, c, PlcTestScreen::LATENCY), std::to_wstring(10 + c));
    EXPECT_EQ(Value(s, c, PlcTestScreen::LATENCY_MAX), L"0");
  }
}

TEST_F(PlcTest, PlcModifyOpensTheFileManagerOnThePlcFolderOnce) {
  PlcTestScreen* s = Open();
  ASSERT_NE(s, nullptr);
  Press({Soft(6)});
  EXPECT_EQ(screens::LiveCount("program.file_manager"), 1);
  PegThing* files = s->GetFileManager();
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), files);
  auto* manager = dynamic_cast<FileManagerScreen*>(files);
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(manager->GetFolder().find(L"PLC"), std::wstring::npos) << std::string(manager->GetFolder().begin(), manager->GetFolder().end());
  // Brings the test screen to the front while the file manager stays open behind it.
  g_MainFrame.ShowScreen(s);
  Press({27});  // refused while the file manager is open
  EXPECT_EQ(PlcTestScreen::GetInstanceCount(), 1);
  // A second press shows the file manager that is already open; the live count stays at 1.
  Press({Soft(6)});
  EXPECT_EQ(screens::LiveCount("program.file_manager"), 1);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), files);
  Press({27});
  EXPECT_EQ(screens::LiveCount("program.file_manager"), 0);
  // The screen must forget the closed file manager, since this pointer would otherwise refer to a
  // screen that is gone.
  EXPECT_EQ(s->GetFileManager(), nullptr);
  // The debugger's files screen: compile and run and Esc are refused while it is open.
  g_MainFrame.ShowScreen(s);
  Press({Soft(7)});
  ASSERT_EQ(screens::LiveCount("service.plc_files"), 1);
  g_MainFrame.ShowScreen(s);
  Press({Soft(2), 27});
  EXPECT_FALSE(s->IsCompileWaitActive());
  EXPECT_EQ(PlcTestScreen::GetInstanceCount(), 1);
}

}  // namespace
