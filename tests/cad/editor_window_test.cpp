// The editor window (never shown) reading a drawing file and fitting its main view.
#include <gtest/gtest.h>

#include "cad/CadEditorWindow.h"
#include "cad/model/CadDrawingFile.h"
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

    CadEditorWindow window(0, 35, nullptr, "C:\\ISO\\TORCAD\\D1", 9);
    ASSERT_TRUE(window.ReadDrawingFile("C:\\ISO\\TORCAD\\D1"));
    Run();
    EXPECT_EQ(window.m_ViewScale, c.scale) << c.x1;
    EXPECT_EQ(window.m_ViewTranslateX, -(c.x0 + c.x1) / 2);
    EXPECT_EQ(window.m_ViewTranslateY, -(c.y0 + c.y1) / 2);
    EXPECT_EQ(window.Solver().m_ViewTranslateX, window.m_ViewTranslateX);
    ASSERT_EQ(window.Piece().Profiles().size(), 1u);
    EXPECT_FALSE(g_MainFrame.IsBusy());
  }
  CadEditorWindow window(0, 35, nullptr, "C:\\ISO\\TORCAD\\NONE", 9);
  EXPECT_FALSE(window.ReadDrawingFile("C:\\ISO\\TORCAD\\NONE"));
  EXPECT_FALSE(g_MainFrame.IsBusy());
}
