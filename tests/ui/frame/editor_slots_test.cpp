// The two editor slots, the edit name the file screens set, and the last open program.
#include <string>

#include "app/OperatorScreens.h"
#include "cad/CadEditorWindow.h"
#include "tests/ui/frame/FrameFilesFixture.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/program/IsoEditorScreen.h"

namespace {

class EditorSlotsTest : public FrameFilesFixture {
 protected:
  void SetUp() override {
    FrameFilesFixture::SetUp();
    InstallOperatorScreens();  // the slots open their editors by id
    root = new MainWindow(0, 0);  // the editors' parent, not shown
    g_MainFrame.SetMainWindow(root);
    g_MainFrame.SetEditorLocked(0);
  }
  void TearDown() override {
    delete root;  // its editors free their slots
    g_MainFrame.ResetForTest();
    FrameFilesFixture::TearDown();
  }
  static IsoEditorScreen* Slot(int32_t k) { return dynamic_cast<IsoEditorScreen*>(g_MainFrame.GetEditorSlot(k)); }
  MainWindow* root = nullptr;
};

TEST_F(EditorSlotsTest, EditorsTakeTheFreeSlotsAndNewOrSelectedFilesBecomeTheLastOpen) {
  g_MainFrame.SetLastOpenFile(L"C:\\ISO\\LAST.ISO");
  g_MainFrame.OpenEditor(4);
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_EQ(Slot(1)->GetPath(), "C:\\ISO\\LAST.ISO");
  EXPECT_EQ(Slot(1)->GetMode(), 4);
  EXPECT_EQ(Slot(1)->Parent(), root);
  EXPECT_FALSE(g_MainFrame.IsEditFileNotOpen2());

  g_MainFrame.SetEditFileName(L"C:\\ISO\\A.ISO");
  g_MainFrame.OpenEditor(5);
  ASSERT_NE(Slot(2), nullptr);
  EXPECT_EQ(Slot(2)->GetSlot(), 2);
  EXPECT_STREQ(g_MainFrame.GetLastOpenFile(), "C:\\ISO\\A.ISO");
  EXPECT_EQ(Read("C:\\SYS\\CNC_DATA.TXT"), "Last_open_file=C:\\ISO\\A.ISO\r\n");
  EXPECT_FALSE(g_MainFrame.HasFreeEditorSlot());

  g_MainFrame.SetEditFileName(L"C:\\ISO\\B.ISO");
  g_MainFrame.OpenEditor(5);  // both slots taken: nothing opens, nothing changes
  EXPECT_EQ(IsoEditorScreen::GetInstanceCount(), 2);
  EXPECT_STREQ(g_MainFrame.GetLastOpenFile(), "C:\\ISO\\A.ISO");

  g_MainFrame.SetEditFileName(L"C:\\ISO\\LAST.ISO");
  EXPECT_FALSE(g_MainFrame.IsEditFileNotOpen());
  delete Slot(1);  // the editor closes
  EXPECT_EQ(Slot(1), nullptr);
  EXPECT_TRUE(g_MainFrame.IsEditFileNotOpen());
  EXPECT_TRUE(g_MainFrame.HasFreeEditorSlot());

  g_MainFrame.SetEditFileName(L"C:\\ISO\\NOTES.TXT");
  g_MainFrame.OpenEditor(7);  // another kind of file: the last open program stays
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_EQ(Slot(1)->GetPath(), "C:\\ISO\\NOTES.TXT");
  EXPECT_STREQ(g_MainFrame.GetLastOpenFile(), "C:\\ISO\\A.ISO");
  EXPECT_EQ(Read("C:\\SYS\\CNC_DATA.TXT"), "Last_open_file=C:\\ISO\\A.ISO\r\n");
}

TEST_F(EditorSlotsTest, ModesChooseTheFile) {
  g_MainFrame.SetEditFileName(L"c:\\iso\\new");
  g_MainFrame.OpenEditor(3);
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_EQ(Slot(1)->GetPath(), "C:\\ISO\\NEW\\UNTITLED.TXT");
  EXPECT_STREQ(g_MainFrame.GetLastOpenFile(), "C:\\ISO\\NEW\\UNTITLED.TXT");

  g_MainFrame.OpenEditor(6);
  ASSERT_NE(Slot(2), nullptr);
  EXPECT_EQ(Slot(2)->GetPath(), "C:\\TEMP\\MDI.TXT");
  EXPECT_EQ(Slot(2)->GetSecondPass(), 0);
  delete Slot(2);

  g_MainFrame.SetEditorLocked(1);
  g_MainFrame.OpenEditor(11);
  ASSERT_NE(Slot(2), nullptr);
  EXPECT_EQ(Slot(2)->GetPath(), "C:\\ISO\\NEW\\UNTITLED.TXT");
  EXPECT_EQ(Slot(2)->GetSecondPass(), 1);
  delete Slot(2);
  delete Slot(1);

  g_MainFrame.SetEditFileName(std::wstring(250, L'x').c_str());
  g_MainFrame.OpenEditor(3);  // the name with its suffix would not fit: refused
  EXPECT_EQ(Slot(1), nullptr);

  g_MainFrame.SetEditFileName(L"C:\\CAD\\PART.DXF");
  g_MainFrame.OpenEditor(9);
  auto* cad = dynamic_cast<CadEditorWindow*>(g_MainFrame.GetCadEditor());
  ASSERT_NE(cad, nullptr);
  EXPECT_EQ(cad->GetPath(), "C:\\CAD\\PART.DXF");
  EXPECT_EQ(cad->GetMode(), 9);
  EXPECT_EQ(Slot(1), nullptr);
  // Once the editor is gone the frame no longer names it, and a new one opens.
  delete cad;
  EXPECT_EQ(g_MainFrame.GetCadEditor(), nullptr);
  g_MainFrame.OpenEditor(9);
  cad = dynamic_cast<CadEditorWindow*>(g_MainFrame.GetCadEditor());
  ASSERT_NE(cad, nullptr);
  delete cad;
}

}  // namespace
