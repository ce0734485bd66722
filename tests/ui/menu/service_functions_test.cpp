// The main menu's service functions: serial number, power-off with the stored positions and
// their preset at the next start, the program image update, the open-loop drive test.
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "motion/AXES_Module.h"
#include "platform/kernel/files.h"
#include "motion/AxisSettings.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/manual/ManualScreen.h"

namespace {

class ServiceFunctions : public MenuFixture {
 protected:
  // The eleven settings the open-loop test replaces, of every axis.
  static constexpr int32_t kIds[11] = {
      axs::PID_GAIN,           axs::PID_DERIVATIVE,  axs::PID_INTEGRAL,
      axs::PID_INTEGRAL_LIMIT, axs::FEED_FORWARD,    axs::SPEED_FEED_FORWARD,
      axs::ACCEL_FEED_FORWARD, axs::FOLLOWING_ALARM, axs::COUNTS_NUMERATOR,
      axs::OUTPUT_OFFSET,      axs::BACKLASH};
  using Settings = std::array<std::array<double, 11>, 8>;
  static Settings ReadSettings() {
    Settings s{};
    for (int a = 0; a < 8; ++a)
      for (int i = 0; i < 11; ++i) s[a][i] = g_CNC.Axes().GetAxisParam(a, kIds[i]);
    return s;
  }
  // Until the supervision thread has ended: with ticks, the machine's time moves while the
  // thread waits on it; without, the thread polls on its tick wait's host-time bound and the
  // machine's cycle does not run.
  void AwaitOpenLoopEnd(bool ticks = true) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (menu->IsOpenLoopRunning() && std::chrono::steady_clock::now() < end) {
      if (ticks && krn::ClockWaiterCount() > 0) krn::AdvanceTicks(1);
      std::this_thread::yield();
    }
  }
};

TEST_F(ServiceFunctions, TheSerialNumberKeepsNineteenCharactersAndEscWritesNothing) {
  WriteBytes("C:\\SYS\\SN.TXT", "OLD-1\n");
  Queue(Then(Then({8, 8, 8, 8, 8}, Typed("ABCDEFGHIJKLMNOPQRSTUVWXY")), {27}));
  menu->SetSerialNumber();
  EXPECT_EQ(Bytes("C:\\SYS\\SN.TXT"), "OLD-1\n");
  Queue(Then(Then({8, 8, 8, 8, 8}, Typed("ABCDEFGHIJKLMNOPQRSTUVWXY")), {658}));
  menu->SetSerialNumber();
  EXPECT_EQ(Bytes("C:\\SYS\\SN.TXT"), "ABCDEFGHIJKLMNOPQRS");
  // The number read back is proposed again; an emptied field writes it again.
  Queue({8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 658});
  menu->SetSerialNumber();
  EXPECT_EQ(Bytes("C:\\SYS\\SN.TXT"), "ABCDEFGHIJKLMNOPQRS");
}

// "Power OFF|Machine" stores the positions in general parameters 1-8 and GENPAR.TXT; the next
// start presets them once. A start without that (a power loss) presets nothing.
TEST_F(ServiceFunctions, StoredPositionsArePresetOnlyAfterPowerOffFromTheMenu) {
  for (int a = 0; a < 8; ++a) g_CNC.Axes().PresetAxisPosition(a, 10.0 * (a + 1) + 0.25);
  PressWatched({Soft(7)});  // key hidden while bit 0 of GEN 93 is clear
  EXPECT_TRUE(seen.empty());
  SetGen(93, 1);
  Press({659});
  PressWatched({Soft(7)});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, LS(1074));
  EXPECT_EQ(seen[0].text, LS(483) + L" " + LS(651));
  for (int a = 0; a < 8; ++a) EXPECT_DOUBLE_EQ(g_CNC.GetParam(PAR_GENERAL, 0, a + 1), 10.0 * (a + 1) + 0.25) << a;
  const std::string genpar = Bytes("C:\\PAR\\GENPAR.TXT");
  EXPECT_NE(genpar.find("10.25"), std::string::npos);

  for (int a = 0; a < 8; ++a) g_CNC.Axes().PresetAxisPosition(a, 0.0);
  menu->PresetAxesFromParameters();
  for (int a = 0; a < 8; ++a) EXPECT_DOUBLE_EQ(g_CNC.Axes().GetAxisActualPosition(a), 10.0 * (a + 1) + 0.25) << a;
  // Used once: a later start without a power-off from the menu presets nothing and says so.
  for (int a = 0; a < 8; ++a) g_CNC.Axes().PresetAxisPosition(a, 1.0);
  menu->PresetAxesFromParameters();
  for (int a = 0; a < 8; ++a) EXPECT_DOUBLE_EQ(g_CNC.Axes().GetAxisActualPosition(a), 1.0) << a;
  EXPECT_NE(Bytes("C:\\SYS\\CNC_STARTUP.LOG").find("not preset"), std::string::npos);
  EXPECT_EQ(Bytes("C:\\PAR\\GENPAR.TXT"), genpar);
}

TEST_F(ServiceFunctions, SoftwareUpdateWithoutUsbShowsTwoBoxes) {
  InsertUsb(false);
  g_MainFrame.SetAccessLevel(3);
  Press({Soft(8)});
  PressWatched({Soft(6)});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, LS(1067));
  EXPECT_EQ(seen[1].title, LS(3573));
  EXPECT_EQ(seen[1].text, LS(3180) + L" " + LS(651));
}

TEST_F(ServiceFunctions, SoftwareUpdateIsGatedAndReplacesBothFilesOrNeither) {
  InsertUsb(true);
  WriteBytes("C:\\krx78.exe", "old image");
  WriteBytes("C:\\diskmon.bin", "old monitor");
  WriteBytes("D:\\krx78.exe", "new image");
  // A user's files under the names the update once went through are left alone.
  WriteBytes("C:\\krx78.exe.new", "user's new");
  WriteBytes("C:\\krx78.exe.old", "user's old");
  Press({Soft(8)});
  // One file missing: nothing copied.
  g_MainFrame.SetAccessLevel(2);
  PressWatched({Soft(6)});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, LS(3076) + L" " + LS(651));
  EXPECT_EQ(seen[1].text, LS(3180) + L" " + LS(651));
  EXPECT_EQ(Bytes("C:\\krx78.exe"), "old image");
  // Both there, but at User level a wrong password: nothing copied, no update box.
  WriteBytes("D:\\diskmon.bin", "new monitor");
  g_MainFrame.SetAccessLevel(0);
  PressWatched(Then(Then({Soft(6)}, Typed("1")), {658}));
  EXPECT_EQ(Bytes("C:\\krx78.exe"), "old image");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().title, LS(3588));
  // With the function's password both files are replaced.
  PressWatched(Then(Then({Soft(6)}, Typed("705318")), {658}));
  EXPECT_EQ(Bytes("C:\\krx78.exe"), "new image");
  EXPECT_EQ(Bytes("C:\\diskmon.bin"), "new monitor");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().text, LS(3181) + L" " + LS(651));
  EXPECT_EQ(Bytes("C:\\krx78.exe.new"), "user's new");
  EXPECT_EQ(Bytes("C:\\krx78.exe.old"), "user's old");
  for (const char* tag : {"NEW", "OLD"}) EXPECT_FALSE(MainFrame::FileExists(krn::SideFilePath("C:\\krx78.exe", tag).c_str()));
}

TEST_F(ServiceFunctions, AFailedSecondCopyLeavesTheOldImage) {
  InsertUsb(true);
  g_MainFrame.SetAccessLevel(3);
  WriteBytes("C:\\krx78.exe", "old image");
  WriteBytes("C:\\diskmon.bin", "old monitor");
  WriteBytes("D:\\krx78.exe", "new image");
  WriteBytes("D:\\diskmon.bin", "new monitor");
  // A folder where the second file's temporary copy should go makes that copy fail.
  CreateDirectoryA(krn::SideFilePath("C:\\diskmon.bin", "NEW").c_str(), nullptr);
  EXPECT_FALSE(menu->UpdateProgramImage());
  EXPECT_EQ(Bytes("C:\\krx78.exe"), "old image");
  EXPECT_EQ(Bytes("C:\\diskmon.bin"), "old monitor");
}

TEST_F(ServiceFunctions, TheOpenLoopTestGivesUpUnchangedWhileOutput14StaysOn) {
  g_CNC.Axes().SetAxisParam(2, axs::PID_GAIN, 7.5);
  g_CNC.Plc().SetPhysicalOutputBit(1, 4, 1);
  bool started = true;
  WithClock([&] { started = menu->StartOpenLoopTest(); });
  g_CNC.Plc().SetPhysicalOutputBit(1, 4, 0);
  EXPECT_FALSE(started);
  EXPECT_FALSE(menu->IsOpenLoopRunning());
  EXPECT_DOUBLE_EQ(g_CNC.Axes().GetAxisParam(2, axs::PID_GAIN), 7.5);
}

// Not armed within the time limit, the supervision ends and puts every setting back.
TEST_F(ServiceFunctions, AnOpenLoopTestNeverArmedEndsAndRestoresItsSettings) {
  const int32_t ids[11] = {axs::PID_GAIN,           axs::PID_DERIVATIVE,  axs::PID_INTEGRAL,
                           axs::PID_INTEGRAL_LIMIT, axs::FEED_FORWARD,    axs::SPEED_FEED_FORWARD,
                           axs::ACCEL_FEED_FORWARD, axs::FOLLOWING_ALARM, axs::COUNTS_NUMERATOR,
                           axs::OUTPUT_OFFSET,      axs::BACKLASH};
  double before[8][11];
  for (int a = 0; a < 8; ++a)
    for (int i = 0; i < 11; ++i) before[a][i] = g_CNC.Axes().GetAxisParam(a, ids[i]);
  g_CNC.Plc().SetPhysicalOutputBit(1, 4, 0);
  ASSERT_TRUE(menu->StartOpenLoopTest());
  EXPECT_TRUE(menu->IsOpenLoopRunning());
  EXPECT_DOUBLE_EQ(g_CNC.Axes().GetAxisParam(3, axs::FOLLOWING_ALARM), 1000000.0);
  EXPECT_DOUBLE_EQ(g_CNC.Axes().GetAxisParam(3, axs::FEED_FORWARD), 100.0);
  // Esc is refused while it runs.
  Press({Soft(8)});
  const int32_t id = menu->GetMenuId();
  Press({27});
  EXPECT_EQ(menu->GetMenuId(), id);
  g_CNC.Axes().SetAxisParam(1, axs::COUNTS_NUMERATOR,
                            before[1][8] + 1.0);  // changed meanwhile: restored all the same
  krn::AdvanceTimeUs(int64_t{menu::kOpenLoopArmSeconds} * 1'000'000 + 1000);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (menu->IsOpenLoopRunning() && std::chrono::steady_clock::now() < end) {
    if (krn::ClockWaiterCount() > 0) krn::AdvanceTicks(20);
    std::this_thread::yield();
  }
  ASSERT_FALSE(menu->IsOpenLoopRunning());
  for (int a = 0; a < 8; ++a)
    for (int i = 0; i < 11; ++i)
      EXPECT_DOUBLE_EQ(g_CNC.Axes().GetAxisParam(a, ids[i]), before[a][i]) << a << " " << ids[i];
}

// Output 1.0 (the drives' open-loop jog) opens the manual screen in its open-loop form; the
// settings stay the open-loop ones until that screen closes, which puts every one back. The
// emergency is over before the drives come on: the supervision may see output 1.4 in one look
// and 1.0 only in the next, and an emergency it finds in between ends the test (the next test).
// A manual screen opened in an emergency closes at once, its worker ending on it. No tick runs
// from the clearing until the screen's worker has started: on this rig, whose emergency input
// is off, each one raises the emergency again. From the screen's opening on,
// the GUI thread runs only while the clock moves: the close waits half a second on the
// machine's time before the settings go back.
TEST_F(ServiceFunctions, OutputOneZeroOpensTheOpenLoopManualScreenWhoseCloseRestores) {
  g_CNC.Axes().SetAxisParam(1, axs::COUNTS_NUMERATOR, 12.5);
  g_CNC.Axes().SetAxisParam(1, axs::OUTPUT_OFFSET, -3.25);
  const Settings before = ReadSettings();
  g_CNC.Plc().SetPhysicalOutputBit(1, 4, 0);
  ASSERT_TRUE(menu->StartOpenLoopTest());
  ASSERT_TRUE(g_CNC.IsEmergency());
  g_CNC.SetEmergency(0);
  g_CNC.Plc().SetOutputBit(1, 4, 1);
  g_CNC.Plc().SetOutputBit(1, 0, 1);
  AwaitOpenLoopEnd(false);
  ASSERT_FALSE(menu->IsOpenLoopRunning());
  ASSERT_FALSE(g_CNC.IsEmergency());
  Run();  // no tick meanwhile: the screen's worker waits for the first one
  EXPECT_EQ(ManualScreen::GetInstanceCount(), 1);
  auto* manual = dynamic_cast<ManualScreen*>(menu->GetKeptScreen(ServiceScreen::kOpenLoopManual));
  ASSERT_NE(manual, nullptr);
  // In front with the input focus: the operator's keys reach it, not the main menu behind it.
  bool focused = false;
  for (PegThing* t = PegThing::Presentation()->GetInputFocus(); t; t = t->Parent()) focused |= t == manual;
  EXPECT_TRUE(focused);
  EXPECT_EQ(*menu->OpenFlag(ServiceScreen::kOpenLoopManual), 1);
  EXPECT_DOUBLE_EQ(g_CNC.Axes().GetAxisParam(0, axs::FOLLOWING_ALARM), 1000000.0);
  EXPECT_DOUBLE_EQ(g_CNC.Axes().GetAxisParam(0, axs::FEED_FORWARD), 100.0);
  g_CNC.Plc().SetOutputBit(1, 0, 0);
  g_CNC.Plc().SetOutputBit(1, 4, 0);
  // The operator closes the screen with Esc; the wall clock only guards against a hang.
  WithClock([&] {
    Queue({27});
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ManualScreen::GetInstanceCount() > 0 && std::chrono::steady_clock::now() < guard) {
      Run();
      std::this_thread::yield();
    }
    Run();  // the screen's last message to the menu: the settings go back
  });
  ASSERT_EQ(ManualScreen::GetInstanceCount(), 0);
  EXPECT_EQ(*menu->OpenFlag(ServiceScreen::kOpenLoopManual), 0);
  const Settings after = ReadSettings();
  for (int a = 0; a < 8; ++a)
    for (int i = 0; i < 11; ++i) EXPECT_DOUBLE_EQ(after[a][i], before[a][i]) << a << " " << kIds[i];
}

// An emergency before output 1.4 has come on keeps the test going; one after it ends the test
// and puts every setting back, without a manual screen.
TEST_F(ServiceFunctions, AnEmergencyAfterOutputOneFourEndsTheOpenLoopTestAndRestores) {
  const Settings before = ReadSettings();
  g_CNC.Plc().SetPhysicalOutputBit(1, 4, 0);
  ASSERT_TRUE(menu->StartOpenLoopTest());
  ASSERT_TRUE(g_CNC.IsEmergency());  // the test's own internal emergency
  for (int i = 0; i < 50; ++i) krn::AdvanceTicks(1);
  EXPECT_TRUE(menu->IsOpenLoopRunning());
  EXPECT_DOUBLE_EQ(g_CNC.Axes().GetAxisParam(2, axs::FOLLOWING_ALARM), 1000000.0);
  g_CNC.Plc().SetOutputBit(1, 4, 1);
  AwaitOpenLoopEnd();
  g_CNC.Plc().SetOutputBit(1, 4, 0);
  ASSERT_FALSE(menu->IsOpenLoopRunning());
  Run();
  EXPECT_EQ(ManualScreen::GetInstanceCount(), 0);
  const Settings after = ReadSettings();
  for (int a = 0; a < 8; ++a)
    for (int i = 0; i < 11; ++i) EXPECT_DOUBLE_EQ(after[a][i], before[a][i]) << a << " " << kIds[i];
}

}  // namespace

namespace {

// "Warm-up" (F5 F4) while the manual screen is open is refused, and the box says why.
TEST_F(ServiceFunctions, WarmUpBesideTheManualScreenIsRefusedWithItsReason) {
  g_CNC.SetEmergency(0);
  Press({659, Soft(5), Soft(2)});  // "Unlock|Manual"
  ASSERT_EQ(ManualScreen::GetInstanceCount(), 1);
  g_MainFrame.SetCurrentScreen(menu);
  Press({659});
  PressWatched({Soft(5), Soft(4)});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, LS(1123));
  EXPECT_EQ(seen[0].text.find(LS(4009)), 0u);
}

}  // namespace
