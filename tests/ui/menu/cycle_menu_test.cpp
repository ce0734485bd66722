// The cycle menu's program start: what refuses it, the file manager's root, the start line
// question and the abandoned start.
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"
#include "tests/ui/dialogs/BoxWatch.h"

#include <atomic>
#include <thread>

#include "ui/dialogs/MessageBox.h"
#include "ui/auto/IsoRunScreen.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/manual/ManualScreen.h"
#include "ui/program/IsoEditorScreen.h"
#include "ui/program/ProgramScreens.h"

namespace {

class CycleMenu : public MenuFixture {
 protected:
  // "DNC|Network" from the cycle menu: one execution screen, in network DNC mode.
  void StartNetworkDncRun(IsoRunScreen** run) {
    ToCycleMenu();
    MenuKeys({Soft(7)});
    SettleRunScreen();
    ASSERT_EQ(IsoRunScreen::GetInstanceCount(), 1);
    *run = RunScreen();
    ASSERT_NE(*run, nullptr);
    EXPECT_TRUE((*run)->IsDncNetworkMode());
  }
  void SetLastProgram(const wchar_t* path) {
    g_MainFrame.SetLastOpenFile(path);
  }
  // The execution screen among the root window's screens.
  IsoRunScreen* RunScreen() {
    for (PegThing* t = Root()->First(); t; t = t->Next())
      if (auto* s = dynamic_cast<IsoRunScreen*>(t)) return s;
    return nullptr;
  }
  // Closes the execution screen as it closes itself, and the menu in front again.
  void CloseRunScreen() {
    if (IsoRunScreen* s = RunScreen()) {
      // Its close waits on the machine's time (the refresh thread ends, the listing is freed).
      WithClock([&] {
        PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, s));
        Run();
      });
    }
    g_MainFrame.ShowScreen(menu);
    Run();
  }
  // Runs the queue until a new execution screen has compiled: the compile answers from its
  // threads at any time, and a box it brings up would wait for a key. A probe looks at every
  // turn of the queue: it closes each box with Esc, and once a shown execution screen has had
  // its compile start dispatched (queued at its show, so before the probe's next look) it waits
  // for the compile threads; their answers are then queued ahead of its further looks.
  void SettleRunScreen() {
    bool armed = false, waited = false;
    int after = 0, looks = 0;
    PegThing* lastBox = nullptr;
    Probe settle([&] {
      PegThing* front = FrontWindow();
      if (dynamic_cast<MessageBox*>(front) && front != lastBox) {
        lastBox = front;
        QueueKey(27);
      }
      IsoRunScreen* run = RunScreen();
      if (!waited && armed) {
        g_CNC.Iso().Channel(CH_ISO1).WaitCompileThread();
        g_CNC.Iso().Channel(CH_GRAPHIC).WaitCompileThread();
        waited = true;
      }
      if (run && run->IsVisible()) armed = true;
      if (++looks < 100000 && (!waited || ++after < 8)) settle.Queue();
    });
    settle.Queue();
    Run();
  }
  // Keys to the main menu whatever screen is in front, as its soft keys reach it.
  void MenuKeys(const std::vector<int>& keys) {
    for (int k : keys) PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, menu, int16_t(k)));
    lastFront = nullptr;
    idle = 0;
    watcher.Queue();
    Run();
  }
  // The cycle menu from the top, with the main menu in front.
  void ToCycleMenu() {
    g_MainFrame.ShowScreen(menu);
    MenuKeys({659, Soft(3)});
    ASSERT_EQ(menu->GetMenuId(), 3);
  }
  // Every key of the cycle menu once, with the screens' counts unchanged by them.
  void ExpectEveryKeyStartsNothing() {
    ASSERT_EQ(menu->GetMenuId(), 3);
    const int runs = IsoRunScreen::GetInstanceCount(), managers = FileManagerScreen::GetInstanceCount(),
              editors = IsoEditorScreen::GetInstanceCount();
    for (int k = 1; k <= 8; ++k) {
      MenuKeys({Soft(k)});
      EXPECT_EQ(IsoRunScreen::GetInstanceCount(), runs) << "key " << k;
      EXPECT_EQ(FileManagerScreen::GetInstanceCount(), managers) << "key " << k;
      EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), editors) << "key " << k;
    }
  }
};

TEST_F(CycleMenu, StartWithoutALastProgramOrWithoutHomingStartsNothing) {
  SetLastProgram(L"");
  Press({Soft(3), Soft(1)});
  ASSERT_EQ(menu->GetMenuId(), 3);
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
  WriteBytes("C:\\ISO\\P1.ISO", "G0 X0\nM30\n");
  SetLastProgram(L"C:\\ISO\\P1.ISO");
  SetGen(70, 1);
  SetFlag(1, 0, 0);
  PressWatched({Soft(1)});
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, LS(438) + L" " + LS(651));
  // The menu stays usable: with homing done the key starts the program.
  SetFlag(1, 0, 1);
  Press({Soft(1)});
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 1);
}

// Regression: right after the homing the manual screen is open behind the menu, and F1 "Start"
// and F8 "List" (every key of the menu) did nothing without a word. They still start nothing
// beside the manual screen, and the box says why.
TEST_F(CycleMenu, KeysBesideTheManualScreenStartNothingAndSayWhy) {
  WriteBytes("C:\\ISO\\P1.ISO", "G0 X0\nM30\n");
  SetLastProgram(L"C:\\ISO\\P1.ISO");
  g_CNC.SetEmergency(0);
  Press({659, Soft(5), Soft(2)});  // "Unlock|Manual"
  ASSERT_EQ(ManualScreen::GetInstanceCount(), 1);
  g_MainFrame.SetCurrentScreen(menu);
  ToCycleMenu();
  for (int k : {1, 8, 4}) {
    SCOPED_TRACE(k);
    PressWatched({Soft(k)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, LS(1123));
    EXPECT_EQ(seen[0].text, LS(4033) + L" " + LS(651));
    EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
    EXPECT_EQ(FileManagerScreen::GetInstanceCount(), 0);
    EXPECT_FALSE(menu->IsCycleMenuBusy());
  }
}

TEST_F(CycleMenu, DncRootsTheFileManagerAtTheUsbDriveOrAtIsoAndCancellingFreesTheMenu) {
  InsertUsb(true);
  Press({Soft(3), Soft(4)});
  ASSERT_EQ(FileManagerScreen::GetInstanceCount(), 1);
  auto* fm = dynamic_cast<FileManagerScreen*>(menu->GetKeptScreen(ServiceScreen::kCycleDnc));
  ASSERT_NE(fm, nullptr);
  EXPECT_EQ(fm->GetRoot(), L"D:");
  EXPECT_EQ(fm->GetMode(), 10);
  EXPECT_TRUE(menu->IsCycleMenuBusy());
  g_MainFrame.ShowScreen(fm);
  Press({27});  // Esc in the file manager: 0x4025 with -1
  EXPECT_EQ(FileManagerScreen::GetInstanceCount(), 0);
  EXPECT_FALSE(menu->IsCycleMenuBusy());
  InsertUsb(false);
  g_MainFrame.ShowScreen(menu);
  Press({Soft(4)});
  fm = dynamic_cast<FileManagerScreen*>(menu->GetKeptScreen(ServiceScreen::kCycleDnc));
  ASSERT_NE(fm, nullptr);
  EXPECT_EQ(fm->GetRoot(), L"C:\\ISO");
}

TEST_F(CycleMenu, CancellingTheStartLineQuestionClearsEveryStartFlag) {
  WriteBytes("C:\\ISO\\P2.ISO", "G0 X0\nM30\n");
  Press({Soft(3), Soft(4)});
  auto* fm = dynamic_cast<FileManagerScreen*>(menu->GetKeptScreen(ServiceScreen::kCycleDnc));
  ASSERT_NE(fm, nullptr);
  // The question comes once the file manager has closed: answer it when it is in front.
  int looks = 0;
  Probe answer([&] {
    if (dynamic_cast<TextEntryDialog*>(FrontWindow())) {
      QueueKey('5');
      QueueKey(27);
    } else if (++looks < 20) {
      answer.Queue();
    }
  });
  fm->Refresh();
  ASSERT_TRUE(fm->SelectEntry(L"P2.ISO"));
  fm->OpenSelected();
  answer.Queue();
  Run();
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
  EXPECT_FALSE(menu->IsCycleMenuBusy());
}

// "DNC|Network" opens the execution screen at once in network DNC mode from line 0; the menu is
// busy until that screen has gone.
TEST_F(CycleMenu, ANetworkDncRunKeepsTheMenuBusyUntilItsScreenCloses) {
  WriteBytes("C:\\ISO\\NET.ISO", "G0 X0\nM30\n");
  SetLastProgram(L"C:\\ISO\\NET.ISO");
  IsoRunScreen* run = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartNetworkDncRun(&run));
  EXPECT_TRUE(run->IsStartLineMode());
  EXPECT_EQ(run->GetStartLine(), 0);
  EXPECT_STREQ(run->GetProgramPath(), "C:\\ISO\\NET.ISO");
  EXPECT_TRUE(menu->IsCycleMenuBusy());
  ExpectEveryKeyStartsNothing();
  EXPECT_TRUE(menu->IsCycleMenuBusy());
  CloseRunScreen();
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
  EXPECT_FALSE(menu->IsCycleMenuBusy());
  ToCycleMenu();
  MenuKeys({Soft(1)});
  SettleRunScreen();
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 1);
}

// The lines of a network DNC run come from the DNC client: the key needs no last program.
TEST_F(CycleMenu, ANetworkDncRunNeedsNoLastProgram) {
  SetLastProgram(L"");
  IsoRunScreen* run = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartNetworkDncRun(&run));
  CloseRunScreen();
  EXPECT_FALSE(menu->IsCycleMenuBusy());
}

// "ISO|Recovery" and "Quick|Recovery" open the last program in the editor's line-choice mode;
// the line chosen there is the line the execution screen starts at. Leaving the editor without
// a choice starts nothing and frees the menu.
TEST_F(CycleMenu, RecoveryStartsTheScreenAtTheLineChosenInTheEditor) {
  WriteBytes("C:\\ISO\\REC.ISO", "G0 X0\nG0 X1\nG0 X2\nM30\n");
  SetLastProgram(L"C:\\ISO\\REC.ISO");
  for (int key : {2, 3}) {
    SCOPED_TRACE(key);
    ToCycleMenu();
    MenuKeys({Soft(key)});
    ASSERT_EQ(IsoEditorScreen::GetInstanceCount(), 1);
    auto* editor = dynamic_cast<IsoEditorScreen*>(g_MainFrame.GetEditorSlot(1));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetMode(), 11);
    EXPECT_EQ(editor->GetPath(), "C:\\ISO\\REC.ISO");
    EXPECT_TRUE(menu->IsCycleMenuBusy());
    ExpectEveryKeyStartsNothing();
    g_MainFrame.ShowScreen(editor);
    Queue({607, 607, 658});  // down to the third line, and F9 takes it
    SettleRunScreen();        // the run screen's boxes are answered as they come
    EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
    ASSERT_EQ(IsoRunScreen::GetInstanceCount(), 1);
    IsoRunScreen* run = RunScreen();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetStartLine(), 2);
    EXPECT_FALSE(run->IsStartLineMode());  // not a DNC start: no start-line question either
    EXPECT_STREQ(run->GetProgramPath(), "C:\\ISO\\REC.ISO");
    EXPECT_FALSE(menu->IsCycleMenuBusy());
    CloseRunScreen();
    ASSERT_EQ(IsoRunScreen::GetInstanceCount(), 0);
  }
  // Esc in the editor: 0x4025 with -1.
  ToCycleMenu();
  MenuKeys({Soft(2)});
  auto* editor = dynamic_cast<IsoEditorScreen*>(g_MainFrame.GetEditorSlot(1));
  ASSERT_NE(editor, nullptr);
  g_MainFrame.ShowScreen(editor);
  Press({27});
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
  EXPECT_FALSE(menu->IsCycleMenuBusy());
}

// The start-line question of a DNC start: the typed line less one, never below 0; empty is the
// first line, as the refusal's range says (it abandoned the start). The program chosen is not on
// the disk: the screen's compile stops at once, with no run left waiting, and the start line it
// was given is what the test reads. A text that is no line number (a negative one, letters,
// which started at line 0) is refused in the question, which stays open; Esc then starts
// nothing.
TEST_F(CycleMenu, TheTypedStartLineCountsFromOneAndNeverGoesBelowZero) {
  struct Case {
    const char* typed;
    int32_t line;  // -1: refused
  } cases[] = {{"1", 0}, {"0", 0}, {"12", 11}, {"", 0}, {"  ", 0}, {"-3", -1}, {"1x", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ToCycleMenu();
    MenuKeys({Soft(4)});
    auto* fm = dynamic_cast<FileManagerScreen*>(menu->GetKeptScreen(ServiceScreen::kCycleDnc));
    ASSERT_NE(fm, nullptr);
    int looks = 0;
    Probe answer([&] {
      if (dynamic_cast<TextEntryDialog*>(FrontWindow())) {
        for (char ch : std::string(c.typed)) QueueKey(ch);
        QueueKey(658);
      } else if (++looks < 20) {
        answer.Queue();
      }
    });
    // Listed, chosen once gone from the disk.
    WriteBytes("C:\\ISO\\P3.ISO", "M30\n");
    fm->Refresh();
    ASSERT_TRUE(fm->SelectEntry(L"P3.ISO"));
    krn::remove("C:\\ISO\\P3.ISO");
    fm->OpenSelected();
    answer.Queue();
    BoxWatch box;
    box.patience = 40;
    box.after = {gui::KEY_ESC};
    if (c.line < 0) box.Queue();
    SettleRunScreen();
    if (c.line < 0) {
      Run();
      EXPECT_EQ(box.text, L"Value not valid! " + LS(1115) + L": a whole number from 0 to 2147483647 (" + LS(3852) + L")");
      EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
      EXPECT_FALSE(menu->IsCycleMenuBusy());
      continue;
    }
    ASSERT_EQ(IsoRunScreen::GetInstanceCount(), 1);
    IsoRunScreen* run = RunScreen();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->IsStartLineMode());
    EXPECT_EQ(run->GetStartLine(), c.line);
    EXPECT_STREQ(run->GetProgramPath(), "C:\\ISO\\P3.ISO");
    EXPECT_FALSE(menu->IsCycleMenuBusy());
    CloseRunScreen();
    ASSERT_EQ(IsoRunScreen::GetInstanceCount(), 0);
  }
}

}  // namespace
