// The editor's main panel driven by keys: the tree named after the drawing, profiles added,
// selected, moved and deleted with tree and piece kept together, the current profile following
// the tree cursor, and saving or leaving the editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/panel/CadMainPanel.h"
#include "cad/panel/CadPieceDataDialog.h"
#include "tests/cad/CadEditorFixture.h"
#include "tests/cad/CadPanelProbe.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/dialogs/ConfirmDialog.h"

using namespace cad;

namespace {

class CadMainPanelTest : public CadEditorFixture {
 protected:
  CadEditorWindow* OpenNew() {
    g_MainFrame.OpenEditor(8);
    Run();
    if (Editor()) Editor()->WaitDrawing();
    return Editor();
  }
  CadMainPanel* Panel() { return Editor()->MainPanel(); }
  TreeView& Tree() { return Panel()->Tree(); }
  // The labels of the tree's top level, in order.
  std::vector<std::wstring> TopLevel() {
    std::vector<std::wstring> v;
    for (auto& c : Tree().Root()->children) v.push_back(c->text);
    return v;
  }
  std::vector<int32_t> NodeIds() {
    std::vector<int32_t> v;
    for (const auto& n : Editor()->Piece().Nodes()) v.push_back(n->GetIdNode());
    return v;
  }
  // A key whose question is answered (yes: the confirm key, else Esc); the question's text.
  std::wstring Answered(int key, bool yes, int32_t shift = 0) {
    std::wstring question;
    Probe answer([&] {
      if (auto* d = dynamic_cast<ConfirmDialog*>(FrontWindow())) question = d->GetText();
      QueueKey(yes ? 658 : 27);
    });
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(key), shift));
    answer.Queue();
    Run();
    if (Editor()) Editor()->WaitDrawing();
    return question;
  }
  std::wstring Cursor() { return Tree().GetCursor()->text; }
};

}  // namespace

TEST_F(CadMainPanelTest, ProfilesAddedAtTheRootAndTheCursorChoosesTheCurrentProfile) {
  CadEditorWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Tree().Root()->text, L"D1");
  EXPECT_EQ(Tree().GetCursor(), Tree().Root());
  Keys({650, 650});
  EXPECT_EQ(TopLevel(), (std::vector<std::wstring>{LS(428) + L":0", LS(428) + L":1"}));
  EXPECT_EQ(NodeIds(), (std::vector<int32_t>{0, 1}));
  EXPECT_FALSE(w->HasCurrentProfile());
  Keys({607});  // down onto the first profile
  EXPECT_EQ(Cursor(), LS(428) + L":0");
  ASSERT_TRUE(w->HasCurrentProfile());
  EXPECT_EQ(w->GetCurrentProfile()->GetId(), 0);
  Keys({650});  // not at the root: nothing added
  EXPECT_EQ(TopLevel().size(), 2u);
  Keys({603});
  EXPECT_EQ(w->GetCurrentProfile()->GetId(), 1);
  Keys({602});
  EXPECT_FALSE(w->HasCurrentProfile());
  // Enter on a profile edits its elements; the confirm key comes back to the panel.
  Keys({603, 13});
  EXPECT_FALSE(w->DrawState().mainPanelShown);
  EXPECT_EQ(w->GetCurrentProfile()->GetId(), 1);
  Keys({658});
  EXPECT_TRUE(w->DrawState().mainPanelShown);
  EXPECT_EQ(KeyShown(0), LS(102));
  EXPECT_EQ(KeyShown(7), LS(109));
}

TEST_F(CadMainPanelTest, TabMovesTheItemAndRebuildsTheTreeKeepingTheCursor) {
  CadEditorWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);
  Keys({650, 650, 650, 607});
  Keys({9});  // the first profile one place down
  EXPECT_EQ(NodeIds(), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(TopLevel(), (std::vector<std::wstring>{LS(428) + L":1", LS(428) + L":0", LS(428) + L":2"}));
  EXPECT_EQ(Cursor(), LS(428) + L":0");
  Keys({9, 9});  // to the end, and no further
  EXPECT_EQ(NodeIds(), (std::vector<int32_t>{1, 2, 0}));
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, 9, 16));  // shift: up
  Run();
  EXPECT_EQ(NodeIds(), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(Cursor(), LS(428) + L":0");
  EXPECT_EQ(w->GetCurrentProfile()->GetId(), 0);
}

TEST_F(CadMainPanelTest, SelectingAndDeletingChangeTreeAndPieceTogether) {
  CadEditorWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);
  Keys({650, 650, 650, 607, 652});  // the first selected
  CadPiece& piece = w->Piece();
  EXPECT_EQ(piece.FindProfile(0)->GetSelected(), 1);
  EXPECT_EQ(Tree().GetCursor()->icon, CadPiece::kIconProfileSelected);
  Keys({607, 607, 652});  // and the third
  EXPECT_EQ(piece.CountSelectedProfiles(), 2);
  // Every profile but an unselected one stays; "no" deletes nothing.
  EXPECT_EQ(Answered(654, false, 16), LS(347));
  EXPECT_EQ(piece.Profiles().size(), 3u);
  EXPECT_EQ(Answered(654, true, 16), LS(347));
  EXPECT_EQ(NodeIds(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(TopLevel(), (std::vector<std::wstring>{LS(428) + L":0", LS(428) + L":2"}));
  EXPECT_EQ(Tree().GetCursor(), Tree().Root());
  // Shift+Select unselects every profile; Delete removes the item under the cursor.
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, 652, 16));
  Run();
  EXPECT_EQ(piece.CountSelectedProfiles(), 0);
  Keys({607});
  EXPECT_EQ(Answered(654, true), LS(345));
  EXPECT_EQ(NodeIds(), (std::vector<int32_t>{2}));
  EXPECT_EQ(TopLevel(), (std::vector<std::wstring>{LS(428) + L":2"}));
  ASSERT_EQ(piece.Profiles().size(), 1u);
  EXPECT_EQ(Cursor(), LS(428) + L":2");  // the next under the same parent
  EXPECT_EQ(w->GetCurrentProfile(), piece.FindProfile(2));
}

TEST_F(CadMainPanelTest, ConfirmWritesAndClosesAndEscAnsweredNoClosesWithoutWriting) {
  const std::string file = root_ + "/C/ISO/TORCAD/D1";
  ASSERT_NE(OpenNew(), nullptr);
  Keys({650});
  EXPECT_EQ(Answered(27, false), LS(477));
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(file));

  g_MainFrame.SetEditFileName(L"C:\\ISO\\TORCAD");
  ASSERT_NE(OpenNew(), nullptr);
  Keys({650, 658});
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_FALSE(g_MainFrame.IsBusy());
  CadPiece read;
  ASSERT_TRUE(ReadDrawingFile(read, "C:\\ISO\\TORCAD\\D1", nullptr, nullptr));
  EXPECT_EQ(read.Profiles().size(), 1u);
}

TEST_F(CadMainPanelTest, EnterOnTheRootOpensThePieceData) {
  CadEditorWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);
  w->Piece().SetOrigin(3);
  std::wstring title;
  int looks = 0;
  // Enter reaches the panel as a message of its own, queued behind this look: look again.
  Probe look([&] {
    auto* d = dynamic_cast<CadPieceDataDialog*>(FrontWindow());
    if (!d && ++looks < 4) return look.Queue();
    if (d) {
      title = Text(d->Title());
      CadPanelProbe::FieldAt(d, CadPieceDataDialog::kOrigin)->DataSet(L"12");
    }
    QueueKey(658);
  });
  QueueKey(13);
  look.Queue();
  Run();
  EXPECT_EQ(title, LS(1071));
  EXPECT_EQ(w->Piece().GetOrigin(), 12);
  EXPECT_TRUE(w->DrawState().mainPanelShown);
}

// Soft key 4 ties the selected profiles to the macro under the cursor; deleting a tied profile
// takes every link item with it.
TEST_F(CadMainPanelTest, SelectedProfilesTiedToAMacroAndUntiedWhenDeleted) {
  CadEditorWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);
  Keys({650, 650});
  CadPiece& piece = w->Piece();
  CadMacro* macro = nullptr;
  Quiet([&] {
    macro = piece.NewMacro("G163", piece.GetCounterId(), true);
    piece.NewNode(macro->GetId(), true);
    piece.IncCounterId();
    Panel()->RebuildTreeAt(L"");
  });
  EXPECT_EQ(TopLevel(), (std::vector<std::wstring>{L"G163:2", LS(428) + L":0", LS(428) + L":1"}));
  Keys({607, 607, 652, 606});  // the first profile selected, back on the macro
  EXPECT_EQ(Cursor(), L"G163:2");
  Keys({653});
  ASSERT_EQ(macro->RefProfiles().size(), 1u);
  EXPECT_EQ(macro->RefProfiles()[0]->GetRefIdProfile(), 0);
  ASSERT_EQ(Tree().Root()->children[0]->children.size(), 1u);
  EXPECT_EQ(Tree().Root()->children[0]->children[0]->text, L"0:3");
  EXPECT_EQ(Cursor(), L"G163:2");
  Keys({607, 607});  // past the link onto the first profile
  EXPECT_EQ(Cursor(), LS(428) + L":0");
  EXPECT_EQ(Answered(654, true), LS(345));
  EXPECT_TRUE(macro->RefProfiles().empty());
  EXPECT_TRUE(Tree().Root()->children[0]->children.empty());
  EXPECT_EQ(TopLevel(), (std::vector<std::wstring>{L"G163:2", LS(428) + L":1"}));
}
