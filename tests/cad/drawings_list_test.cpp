// The main menu's drawings list (the file manager on C:\ISO\TORCAD) around the editor it opens,
// driven by the operator's keys only: when the editor saves and closes, the list has the keys
// again, on the drawing just saved, and Enter opens it once more.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/PegPresentationManager.h"
#include "tests/cad/CadEditorFixture.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/program/FileManagerScreen.h"
#include "ui/widgets/TableRows.h"

using namespace cad;

namespace {

constexpr int kUp = gui::KEY_UP, kDown = gui::KEY_DOWN, kEnter = gui::KEY_ENTER, kConfirm = gui::KEY_F9;

class DrawingsList : public CadEditorFixture {
 protected:
  void SetUp() override {
    CadEditorFixture::SetUp();
    for (const char* name : {"A", "B", "C"}) {
      CadPiece piece;
      ASSERT_TRUE(WriteDrawingFile(piece, (std::string("C:\\ISO\\TORCAD\\") + name).c_str()));
    }
  }
  // "Program", "Drawings".
  FileManagerScreen* OpenList() {
    return PressTo<FileManagerScreen>({Soft(4), Soft(2)});
  }
  // The row that holds the input focus in the list, null when the focus is elsewhere.
  static FileListRow* FocusedRow(FileManagerScreen* fm) {
    PegThing* focus = Pm()->GetInputFocus();
    for (int i = 0; i < fm->GetRowCount(); ++i)
      if (fm->GetRow(i) == focus || fm->GetRow(i)->IsAncestorOf(focus)) return fm->GetRow(i);
    return nullptr;
  }
  static std::wstring Name(const FileListRow* row) { return row ? row->GetName() : L"(no row)"; }
  // The editor's confirm key: the drawing written and the editor closed.
  void SaveAndClose() {
    ASSERT_NE(Editor(), nullptr);
    Editor()->WaitDrawing();
    Keys({kConfirm});
    ASSERT_EQ(Editor(), nullptr);
  }
};

}  // namespace

TEST_F(DrawingsList, AfterTheEditorSavesTheArrowsAndEnterActOnTheSavedDrawing) {
  FileManagerScreen* fm = OpenList();
  ASSERT_NE(fm, nullptr);
  EXPECT_EQ(Name(FocusedRow(fm)), L"..");
  Press({kDown, kDown, kEnter});  // to B
  ASSERT_NE(Editor(), nullptr);
  EXPECT_STREQ(g_MainFrame.GetFilePath(), "C:\\ISO\\TORCAD\\B");
  SaveAndClose();

  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), fm);
  EXPECT_EQ(Name(FocusedRow(fm)), L"B");
  Press({kUp});
  EXPECT_EQ(Name(FocusedRow(fm)), L"A");
  Press({kDown, kDown});
  EXPECT_EQ(Name(FocusedRow(fm)), L"C");
  Press({kUp, kEnter});
  ASSERT_NE(Editor(), nullptr);
  EXPECT_STREQ(g_MainFrame.GetFilePath(), "C:\\ISO\\TORCAD\\B");
}

// A new drawing: the list comes back on the file the editor wrote, which is new to the listing.
TEST_F(DrawingsList, AfterANewDrawingIsSavedTheListStandsOnIt) {
  FileManagerScreen* fm = OpenList();
  ASSERT_NE(fm, nullptr);
  dialogs.typed.push_back("new1");
  ScreenFixture::Keys({gui::KEY_F1 + 4});  // "New File"
  ASSERT_NE(Editor(), nullptr);
  SaveAndClose();

  EXPECT_EQ(Name(FocusedRow(fm)), L"NEW1");
  Press({kEnter});
  ASSERT_NE(Editor(), nullptr);
  EXPECT_STREQ(g_MainFrame.GetFilePath(), "C:\\ISO\\TORCAD\\NEW1");
  EXPECT_TRUE(Editor()->Piece().Profiles().empty());
}
