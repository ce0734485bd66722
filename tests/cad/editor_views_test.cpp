// What the editor's drawing looks like, read back from BMP captures of the headless screen: the
// grid in dark blue (palette 75 while intersection points are built), the piece frame, the zero
// marker and the axis triad, the profiles in the styles of the element drawing, and the macro
// under the tree cursor in the selected-macro colour; the element panel kept clear of the passes.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cad/panel/CadMainPanel.h"
#include "macros/MacroFormCatalogue.h"
#include "tests/cad/CadEditorFixture.h"
#include "tests/ui/BmpImage.h"
#include "tests/ui/ScreenFixture.h"

using namespace cad;

namespace {

// Palette colours of the drawing's styles (the graphics' colours of their motion types).
constexpr int kGrid = PegColorDarkBlue, kGridIntersection = 75;
constexpr int kProfile = PegColorLightGray;  // style 11
constexpr int kCurrentProfile = 9;           // style 12
constexpr int kSelectedElement = PegColorCyan;  // style 13
constexpr int kSkippedElement = PegColorWhite;  // style 19
constexpr int kSelectedMacro = 51;              // style 16
constexpr int kPieceFrame = 195;                // style 18
constexpr int kTriadX = 82, kTriadY = PegColorYellow, kTriadZ = PegColorDarkMagenta;

class EditorViews : public CadEditorFixture {
 protected:
  // The screen point of a drawing point, as the editor's viewport places it.
  static PegPoint ScreenOf(double x, double y) {
    const ViewTransform& v = Editor()->MainView();
    double z = 0;
    v.TransformPoint(x, y, z, true);
    return PegPoint{int16_t(std::lround(v.GetScreenOriginX() + x)), int16_t(std::lround(v.GetScreenOriginY() - y))};
  }
  // The picture once the window is settled: the kit paints a window after the messages, over a
  // pass that may already have ended, and asks for the pass again by a message; that message
  // and its pass come first.
  static BmpImage Shot() {
    while (Run() > 0) {
    }
    Editor()->WaitDrawing();
    return BmpImage(gui::Screen()->CaptureBmp(PegRect(0, 0, 799, 599)));
  }
  // The colour within two pixels of a drawing point.
  static bool Near(const BmpImage& shot, double x, double y, int color) {
    const PegPoint p = ScreenOf(x, y);
    return shot.Count(PegRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2), color) > 0;
  }
  // The drawing area (left of a panel of 250 pixels), below the top band.
  static PegRect Area() { return PegRect(0, 36, 549, 529); }
  static CadElement* Line(CadProfile& p, int32_t id, double x1, double y1, double x2, double y2) {
    CadElement* e = p.NewElement(id, kLine);
    e->SetXI(x1, 1);
    e->SetYI(y1, 1);
    e->SetXF(x2, 1);
    e->SetYF(y2, 1);
    return e;
  }
  // A call of G<g> with the values in the order of the form's fields.
  static std::string CallOf(int32_t g, const std::vector<double>& values) {
    auto form = NewMacroForm();
    EXPECT_TRUE(g_MacroFormCatalogue.GetForm(form.get(), g)) << g;
    std::ostringstream out;
    out << "G" << g;
    for (size_t i = 0; i < values.size() && int(i) < form->editCount[0]; ++i) out << " " << form->letters[0][i] << values[i];
    out << "\n";
    return out.str();
  }
};

}  // namespace

TEST_F(EditorViews, GridFrameZeroMarkerTriadAndTheSelectedMacro) {
  IsoFixture::Open(CH_GRAPHIC, 1);
  g_MainFrame.OpenEditor(8);
  Run();
  CadEditorWindow* w = Editor();
  ASSERT_NE(w, nullptr);
  CadMacro* polygon = nullptr;
  Quiet([&] {
    CadPiece& piece = w->Piece();
    piece.SetXMin(-100);
    piece.SetXMax(100);
    piece.SetYMin(-60);
    piece.SetYMax(60);
    polygon = piece.NewMacro("G176", piece.GetCounterId(), true);
    piece.NewNode(polygon->GetId(), true);
    piece.IncCounterId();
    polygon->SetIsoText(CallOf(176, {40, 20, 10, 0, 0, 6}).c_str());
    w->MainPanel()->RebuildTreeAt(L"");
  });
  BmpImage shot = Shot();
  ASSERT_TRUE(shot.IsValid());
  EXPECT_GT(shot.Count(Area(), kGrid), 200);
  EXPECT_EQ(shot.Count(Area(), kGridIntersection), 0);
  // The drawing stays left of the main panel, whose tree keeps its white (a pass once cleared it).
  EXPECT_EQ(shot.Count(PegRect(550, 36, 554, 529), kGrid), 0);   // its grey margins
  EXPECT_EQ(shot.Count(PegRect(550, 525, 799, 529), kGrid), 0);
  EXPECT_GT(shot.Count(PegRect(560, 60, 790, 520), PegColorWhite), 220 * 440);
  // The frame's edges, the zero marker at the origin, the triad's three arrows in the corner.
  EXPECT_TRUE(Near(shot, 0, -60, kPieceFrame));
  EXPECT_TRUE(Near(shot, 100, 0, kPieceFrame));
  EXPECT_TRUE(Near(shot, -100, 30, kPieceFrame));
  EXPECT_TRUE(Near(shot, 0, 0, PegColorWhite));
  const PegRect triad(20, 35, 140, 160);
  for (int c : {kTriadX, kTriadY, kTriadZ}) EXPECT_GT(shot.Count(triad, c), 10) << c;
  // Repainted by the kit (a box that stood over it, a screen that went), the drawing comes back.
  w->Invalidate();
  Run();
  EXPECT_GT(Shot().Count(Area(), kGrid), 200);
  // The polygon in the macros' grey, then in the selected macro's colour under the cursor.
  EXPECT_EQ(shot.Count(Area(), kSelectedMacro), 0);
  EXPECT_TRUE(Near(shot, 50, 20, kProfile));
  Keys({607});
  shot = Shot();
  EXPECT_EQ(w->DrawState().selectedMacroId, polygon->GetId());
  EXPECT_GT(shot.Count(Area(), kSelectedMacro), 20);
  EXPECT_TRUE(Near(shot, 50, 20, kSelectedMacro));
}

TEST_F(EditorViews, ProfilesInTheirStylesAndTheIntersectionGrid) {
  CadEditorWindow* w = OpenOnProfile();
  ASSERT_NE(w, nullptr);
  CadProfile* other = nullptr;
  Quiet([&] {
    CadPiece& piece = w->Piece();
    Line(*profile, 90, -80, 40, -20, 40);
    Line(*profile, 91, -80, 0, -20, 0)->SetIsSelect(1);
    Line(*profile, 92, -80, -40, -20, -40)->SetIsSkip(1);
    other = piece.NewProfile("Q", 93);
    piece.NewNode(93, false);
    Line(*other, 94, 20, 40, 80, 40);
    piece.SetCounterId(95);
  });
  BmpImage shot = Shot();
  EXPECT_FALSE(w->DrawState().mainPanelShown);
  EXPECT_TRUE(Near(shot, -50, 40, kCurrentProfile));
  EXPECT_TRUE(Near(shot, -50, 0, kSelectedElement));
  EXPECT_TRUE(Near(shot, -50, -40, kSkippedElement));
  EXPECT_TRUE(Near(shot, 50, 40, kProfile));
  EXPECT_FALSE(Near(shot, 50, 40, kCurrentProfile));
  const PegRect area(0, 36, 799, 529);
  EXPECT_GT(shot.Count(area, kGrid), 200);
  // Intersection mode: the grid changes colour.
  Keys({655});
  ASSERT_TRUE(w->IsIntersectionMode());
  shot = Shot();
  EXPECT_GT(shot.Count(area, kGridIntersection), 200);
  EXPECT_EQ(shot.Count(area, kGrid), 0);
  Keys({27});
  EXPECT_FALSE(w->IsIntersectionMode());
  EXPECT_GT(Shot().Count(area, kGrid), 200);
}

// The element panel lies over the drawing's right columns: passes while it is open, at its
// opening and at a repaint of the kit, keep left of it and of its type picture; once it closed
// the drawing takes the columns back, its views unmoved.
TEST_F(EditorViews, PassesLeaveTheElementPanelAlone) {
  CadEditorWindow* w = OpenOnProfile();
  ASSERT_NE(w, nullptr);
  const PegRect panel(582, 40, 797, 525);
  EXPECT_GT(Shot().Count(panel, kGrid), 100);
  const int32_t origin = w->MainView().GetScreenOriginX();
  Keys({650});
  ASSERT_TRUE(w->IsElementPanelOpen());
  BmpImage shot = Shot();
  EXPECT_EQ(shot.Count(panel, kGrid), 0);
  EXPECT_GT(shot.Count(panel, PegColorLightGray), 100);
  EXPECT_GT(shot.Count(PegRect(0, 36, 577, 529), kGrid), 200);
  // The line's picture, black on white, below the rows: it stays when the kit repaints.
  const PegRect picture(586, 376, 794, 524);
  EXPECT_GT(shot.Count(picture, PegColorWhite), 200 * 120);
  EXPECT_GT(shot.Count(picture, PegColorBlack), 100);
  w->Invalidate();
  Run();
  shot = Shot();
  EXPECT_EQ(shot.Count(panel, kGrid), 0);
  EXPECT_GT(shot.Count(picture, PegColorBlack), 100);
  EXPECT_EQ(w->MainView().GetScreenOriginX(), origin);
  EXPECT_EQ(w->GetDrawWidth(), 800);
  Post(CadEditorWindow::kMsgElementPanelDone);
  EXPECT_FALSE(w->IsElementPanelOpen());
  EXPECT_GT(Shot().Count(panel, kGrid), 100);
}
