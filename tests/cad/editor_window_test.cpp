// The editor window (never shown) reading a drawing file and fitting its main view, its drawing
// thread and views, and the profile operations between passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/CadEditorWindow.h"
#include "cad/model/CadDrawingFile.h"
#include "tests/cad/EngineMachine.h"
#include "tests/ui/ScreenFixture.h"

using namespace cad;

namespace {

class CadEditorWindowTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    _mkdir("C:\\ISO\\TORCAD");
  }
};

}  // namespace

TEST_F(CadEditorWindowTest, ReadingFitsTheViewToTheDrawing) {
  struct Case {
    double x0, y0, x1, y1;
    double scale;
  } cases[] = {
      {-500, 0, 2500, 100, 0.25},  // 3000 wide: 3000, 1500, 750
      {0, 0, 100, 990, 0.5},       // 990 high: 990, 495
      {0, 0, 800, 10, 1.0},
  };
  for (const Case& c : cases) {
    CadPiece piece;
    CadElement* line = piece.NewProfile("P", 0)->NewElement(1, kLine);
    line->SetXI(c.x0, 1);
    line->SetYI(c.y0, 1);
    line->SetXF(c.x1, 1);
    line->SetYF(c.y1, 1);
    ASSERT_TRUE(WriteDrawingFile(piece, "C:\\ISO\\TORCAD\\D1"));

    CadEditorWindow window(0, 35, nullptr, "C:\\ISO\\TORCAD\\D1", 9, cad_test::Engine());  // reads it
    Run();
    EXPECT_EQ(window.GetViewScale(), c.scale) << c.x1;
    // The drawing's centre lands on the screen origin.
    double x = (c.x0 + c.x1) / 2, y = (c.y0 + c.y1) / 2, z = 0;
    window.MainView().TransformPoint(x, y, z, false);
    EXPECT_NEAR(x, 0.0, 1e-9);
    EXPECT_NEAR(y, 0.0, 1e-9);
    ASSERT_EQ(window.Piece().Profiles().size(), 1u);
    EXPECT_EQ(window.Piece().GetName(), "D1");
    EXPECT_FALSE(g_MainFrame.IsBusy());
  }
  CadEditorWindow window(0, 35, nullptr, "C:\\ISO\\TORCAD\\NONE", 9, cad_test::Engine());
  EXPECT_FALSE(window.ReadDrawingFile("C:\\ISO\\TORCAD\\NONE"));
  EXPECT_FALSE(g_MainFrame.IsBusy());
}

namespace {

void Press(CadEditorWindow& window, int32_t key) {
  PegMessage m(gui::MSG_KEY);
  m.iData = key;
  window.Message(m);
}

bool DrawThreadRegistered() {
  for (int32_t slot = 0; slot < 20; ++slot) {
    const char* name = g_CNC.GetRegisteredThreadName(slot);
    if (name && std::string(name) == "Draw TorCad" && g_CNC.GetRegisteredThreadId(slot) != 0) return true;
  }
  return false;
}

}  // namespace

// Each view key stops the pass, changes the view and starts a new pass; Home restores the
// identity of both views but keeps their screen origins.
TEST_F(CadEditorWindowTest, ViewKeysZoomPanAndReset) {
  CadEditorWindow window(0, 35, nullptr, "C:\\ISO\\TORCAD\\D2", 8, cad_test::Engine());
  const int32_t originX = window.MainView().GetScreenOriginX();
  const int32_t originY = window.MainView().GetScreenOriginY();
  EXPECT_EQ(originX, 400);
  EXPECT_EQ(originY, 247 + 35);
  Press(window, 608);  // a pan before the zoom is scaled with it
  Press(window, 604);
  Press(window, 604);
  window.WaitDrawing();
  EXPECT_EQ(window.GetViewScale(), 4.0);
  double grid[12];
  window.GridView().GetMatrix(grid);
  EXPECT_EQ(grid[0], 0.25);
  EXPECT_EQ(window.MainView().GetTranslationX(), -200.0);
  Press(window, 605);
  Press(window, 606);
  window.WaitDrawing();
  EXPECT_EQ(window.GetViewScale(), 2.0);
  EXPECT_EQ(window.MainView().GetTranslationX(), -100.0);
  EXPECT_EQ(window.MainView().GetTranslationY(), 50.0);
  Press(window, 602);
  window.WaitDrawing();
  EXPECT_EQ(window.GetViewScale(), 1.0);
  window.GridView().GetMatrix(grid);
  EXPECT_EQ(grid[0], 1.0);
  EXPECT_EQ(window.MainView().GetTranslationX(), 0.0);
  EXPECT_EQ(window.MainView().GetTranslationY(), 0.0);
  EXPECT_EQ(window.MainView().GetScreenOriginX(), originX);
  EXPECT_EQ(window.GridView().GetScreenOriginY(), originY);
}

// A pass runs on the registered "Draw TorCad" thread and solves the drawing; stopping with no
// pass running returns at once; the last window closing releases the thread.
TEST_F(CadEditorWindowTest, PassesRunOnTheRegisteredDrawingThread) {
  {
    CadEditorWindow window(0, 35, nullptr, "C:\\ISO\\TORCAD\\D3", 8, cad_test::Engine());
    window.StopDrawing();
    EXPECT_FALSE(window.IsDrawingBusy());
    CadProfile* p = window.Piece().NewProfile("P", 1);
    window.Piece().NewNode(1, false);
    CadElement* line = p->NewElement(2, kLine);
    line->SetXF(10, 1);
    line->SetYF(5, 1);
    window.StartDrawing();
    window.WaitDrawing();
    EXPECT_FALSE(window.IsDrawingBusy());
    EXPECT_TRUE(DrawThreadRegistered());
    EXPECT_EQ(p->Solved()[0].GetXF(), 10.0);
    EXPECT_EQ(p->Solved()[0].GetYF(), 5.0);
    // A second start after the first pass ended waits for it and runs a new one.
    window.StartDrawing();
    window.StopDrawing();
    EXPECT_FALSE(window.IsDrawingBusy());
  }
  EXPECT_FALSE(DrawThreadRegistered());
}

// The profile operations of the window between passes: the start element's rotation and the
// reversal keep the solved list in the element list's order, which the next pass relies on.
TEST_F(CadEditorWindowTest, ProfileOperationsKeepBothListsInStep) {
  CadEditorWindow window(0, 35, nullptr, "C:\\ISO\\TORCAD\\D4", 8, cad_test::Engine());
  CadProfile* p = window.Piece().NewProfile("P", 1);
  window.Piece().NewNode(1, false);
  for (int32_t id = 11; id <= 15; ++id) {
    CadElement* e = p->NewElement(id, kLine);
    e->SetXF(id, 1);
    e->SetYF(0, 1);
  }
  window.SetCurrentProfile(p);
  EXPECT_EQ(p->GetIsEnable(), 1);
  window.StartDrawing();
  window.StopDrawing();
  window.SetCurrentElement(2);
  window.ToggleStartElement();
  window.StartDrawing();
  window.WaitDrawing();
  std::vector<int32_t> ids, solved;
  for (const auto& e : p->Elements()) ids.push_back(e->GetId());
  for (const auto& e : p->Solved()) solved.push_back(e.GetId());
  EXPECT_EQ(ids, (std::vector<int32_t>{13, 14, 15, 11, 12}));
  EXPECT_EQ(solved, ids);
  EXPECT_EQ(p->Solved()[0].GetXF(), 13.0);
  window.ReverseProfile();
  window.WaitDrawing();
  ids.clear();
  solved.clear();
  for (const auto& e : p->Elements()) ids.push_back(e->GetId());
  for (const auto& e : p->Solved()) solved.push_back(e.GetId());
  EXPECT_EQ(ids, (std::vector<int32_t>{12, 11, 15, 14, 13}));
  EXPECT_EQ(solved, ids);
}
