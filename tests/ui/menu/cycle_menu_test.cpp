// The cycle menu's program start: what refuses it, the file manager's root, the start line
// question and the abandoned start.
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"

#include "ui/auto/IsoRunScreen.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/program/ProgramScreens.h"

namespace {

class CycleMenu : public MenuFixture {
 protected:
  void SetLastProgram(const wchar_t* path) {
    g_MainFrame.SetLastOpenFile(path);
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
  fm->ChooseFile("C:\\ISO\\P2.ISO");
  answer.Queue();
  Run();
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
  EXPECT_FALSE(menu->IsCycleMenuBusy());
}

}  // namespace
