// The editor window opened by the main frame and driven by key messages: its title and soft-key
// pages, the refusal of a new drawing over an existing file, and the element commands (adding,
// inserting, selecting, deleting, the intersection and profile-creation modes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cad/CadEditorFixture.h"
#include "tests/cad/CadPanelProbe.h"
#include "tests/ui/ScreenFixture.h"

using namespace cad;

namespace {
using CadEditorKeys = CadEditorFixture;
}  // namespace

TEST_F(CadEditorKeys, OpensOnTheMainPanelAndRefusesANewDrawingOverAFile) {
  g_MainFrame.OpenEditor(8);
  Run();
  CadEditorWindow* w = Editor();
  ASSERT_NE(w, nullptr);
  w->WaitDrawing();
  EXPECT_EQ(TitleShown(), LS(638));
  EXPECT_EQ(Keys(), Page({102, 103, 104, 105, 106, 107, 108, 109}));
  EXPECT_EQ(w->GetDrawWidth(), 550);
  EXPECT_EQ(w->MainView().GetScreenOriginX(), 275);
  EXPECT_TRUE(w->DrawState().mainPanelShown);
  EXPECT_TRUE(w->DrawState().wholePieceView);
  EXPECT_EQ(w->Piece().GetName(), "D1");
  Close();
  EXPECT_EQ(Editor(), nullptr);

  CadPiece piece;
  ASSERT_TRUE(WriteDrawingFile(piece, "C:\\ISO\\TORCAD\\D1"));
  g_MainFrame.SetEditFileName(L"C:\\ISO\\TORCAD");
  seen.clear();
  watcher.Queue();
  g_MainFrame.OpenEditor(8);
  Run();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, LS(982) + L" ");
  EXPECT_EQ(Editor(), nullptr);  // closed

  // Mode 9 on a file that is not there says so and stays open on an empty drawing.
  seen.clear();
  watcher.Queue();
  g_MainFrame.SetEditFileName(L"C:\\ISO\\TORCAD\\MISSING");
  g_MainFrame.OpenEditor(9);
  Run();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, LS(983) + L" ");
  ASSERT_NE(Editor(), nullptr);
  EXPECT_TRUE(Editor()->Piece().Profiles().empty());
}

TEST_F(CadEditorKeys, ElementsGoBehindTheCurrentOneAndTabWraps) {
  CadEditorWindow* w = OpenOnProfile();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Keys(), Page({85, 87, 89, 92, 97, 94, 651, 100}));
  EXPECT_EQ(w->GetDrawWidth(), 800);
  EXPECT_FALSE(w->DrawState().mainPanelShown);
  Add(650);  // the only element: no carry-over point
  EXPECT_EQ(Text(CadPanelProbe::Field(w->ElementPanel(), 0)), L"");
  Quiet([&] {
    profile->Elements()[0]->SetXF(5, 1);
    profile->Elements()[0]->SetYF(7, 1);
  });
  Keys({651});  // behind the last: appended, starting where the line ends
  ASSERT_TRUE(w->IsElementPanelOpen());
  EXPECT_EQ(w->ElementPanel()->GetShownType(), kArc);
  EXPECT_EQ(Text(CadPanelProbe::Field(w->ElementPanel(), 0)), L"5.000000");
  EXPECT_EQ(Text(CadPanelProbe::Field(w->ElementPanel(), 1)), L"7.000000");
  Post(CadEditorWindow::kMsgElementPanelDone);
  Keys({13});  // shown again: the point was taken once
  EXPECT_EQ(Text(CadPanelProbe::Field(w->ElementPanel(), 0)), L"");
  Post(CadEditorWindow::kMsgElementPanelDone);
  EXPECT_EQ(w->GetCurrentElement(), 1u);
  Keys({9});  // from the last to the first
  EXPECT_EQ(w->GetCurrentElement(), 0u);
  EXPECT_EQ(profile->Elements()[0]->GetIsSelect(), 1);
  EXPECT_EQ(profile->Elements()[1]->GetIsSelect(), 0);
  Add(652);  // a connection behind the first
  EXPECT_EQ(Types(), (std::vector<int32_t>{kLine, kConnection, kArc}));
  EXPECT_EQ(w->GetCurrentElement(), 1u);
  Add(653);
  Add(654);
  EXPECT_EQ(Types(), (std::vector<int32_t>{kLine, kConnection, kChamfer, kTangent, kArc}));
  Keys({9, 9});
  EXPECT_EQ(w->GetCurrentElement(), 0u);
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, 9, 16));  // shift: back to the last
  Run();
  EXPECT_EQ(w->GetCurrentElement(), 4u);
  // Ids come from the piece's counter, one each.
  std::vector<int32_t> ids;
  for (const auto& e : profile->Elements()) ids.push_back(e->GetId());
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 4, 5, 2}));
  EXPECT_EQ(w->Piece().GetCounterId(), 6);

  // Delete asks first: "no" keeps the element, "yes" removes it and the one before the last
  // becomes current.
  std::wstring question;
  Probe answer([&] {
    if (auto* d = dynamic_cast<ConfirmDialog*>(FrontWindow())) question = d->GetText();
    QueueKey(27);
  });
  QueueKey(600);
  answer.Queue();
  Run();
  EXPECT_EQ(question, LS(346));
  EXPECT_EQ(profile->Elements().size(), 5u);
  Keys({600, 658});
  w->WaitDrawing();
  EXPECT_EQ(Types(), (std::vector<int32_t>{kLine, kConnection, kChamfer, kTangent}));
  EXPECT_EQ(w->GetCurrentElement(), 3u);
  // Enter opens the element panel on the current element.
  Keys({13});
  EXPECT_TRUE(w->IsElementPanelOpen());
  EXPECT_EQ(Keys(), Page({651, 651, 651, 651, 651, 651, 651, 651}));  // neither P1 nor P2 shown
  Post(CadEditorWindow::kMsgElementPanelDone);
  EXPECT_FALSE(w->IsElementPanelOpen());
  // The confirm key goes back to the main panel.
  Keys({658});
  EXPECT_TRUE(w->DrawState().mainPanelShown);
}

TEST_F(CadEditorKeys, IntersectionModeTakesTwoConstructionElementsAndEscRestoresThePoints) {
  CadEditorWindow* w = OpenOnProfile();
  ASSERT_NE(w, nullptr);
  Add(650);
  Quiet([&] { w->Points().p1 = {1, 2, L"P1", true, true}; });
  Keys({655});
  ASSERT_TRUE(w->IsIntersectionMode());
  EXPECT_EQ(Keys(), Page({85, 87, 90, 93, 651, 651, 651, 651}));
  Keys({655, 657});  // neither a second entry nor profile creation
  EXPECT_FALSE(w->IsProfileCreationMode());
  Add(650);
  Add(651);
  Keys({650, 652});  // a third Line or a copy is ignored
  EXPECT_EQ(Types(), (std::vector<int32_t>{kLine, kLine, kArc}));
  EXPECT_EQ(w->GetIntersectionCount(), 2);
  EXPECT_EQ(profile->Elements()[1]->GetIsSkip(), 1);
  EXPECT_EQ(profile->Elements()[2]->GetIsSkip(), 1);
  Quiet([&] { w->Points().p1 = {9, 9, L"P1", true, true}; });
  Keys({27});
  EXPECT_FALSE(w->IsIntersectionMode());
  EXPECT_EQ(Types(), (std::vector<int32_t>{kLine}));
  EXPECT_EQ(w->GetIntersectionCount(), 0);
  EXPECT_EQ(w->Points().p1.x, 1.0);
  EXPECT_TRUE(w->IsP1Shown());
  EXPECT_EQ(Keys(), Page({85, 87, 89, 92, 97, 94, 651, 100}));

  // "Copy|Element" on a Chamfer adds nothing and does not count; on a Line it copies it.
  Add(653);
  Keys({655, 652});
  EXPECT_EQ(Types(), (std::vector<int32_t>{kLine, kChamfer}));
  EXPECT_EQ(w->GetIntersectionCount(), 0);
  Keys({27});
  Keys({9});  // the line
  Quiet([&] { profile->Elements()[0]->SetXF(4, 1); });
  Keys({655});
  Add(652);
  ASSERT_EQ(Types(), (std::vector<int32_t>{kLine, kChamfer, kLine}));
  EXPECT_EQ(profile->Elements()[2]->GetXF(), 4.0);
  EXPECT_EQ(profile->Elements()[2]->GetIsSkip(), 1);
  EXPECT_EQ(w->GetIntersectionCount(), 1);
}

TEST_F(CadEditorKeys, ProfileCreationModeTogglesSolutionAndMarksAndReturnsToTheMainPanel) {
  CadEditorWindow* w = OpenOnProfile();
  ASSERT_NE(w, nullptr);
  Add(650);
  Add(651);
  Keys({657});
  ASSERT_TRUE(w->IsProfileCreationMode());
  EXPECT_EQ(Keys(), Page({86, 88, 91, 651, 95, 651, 651, 101}));
  EXPECT_FALSE(w->DrawState().elementMarks);
  EXPECT_TRUE(w->DrawState().wholePieceView);
  Keys({655});  // no intersection mode from here
  EXPECT_FALSE(w->IsIntersectionMode());
  Keys({650});
  EXPECT_EQ(profile->Elements()[1]->GetSoluzInter(), 1);
  EXPECT_EQ(profile->Elements()[1]->GetIsChangeSolution(), 1);
  Keys({'t'});
  EXPECT_TRUE(w->DrawState().elementMarks);
  Keys({657});  // leaves it
  EXPECT_FALSE(w->IsProfileCreationMode());
  EXPECT_EQ(Keys(), Page({85, 87, 89, 92, 97, 94, 651, 100}));
  Keys({'S'});
  EXPECT_EQ(profile->Elements()[1]->GetSoluzInter(), 0);
  Keys({657, 658});
  EXPECT_FALSE(w->IsProfileCreationMode());
  EXPECT_TRUE(w->DrawState().mainPanelShown);
  EXPECT_EQ(Keys(), Page({102, 103, 104, 105, 106, 107, 108, 109}));
}
