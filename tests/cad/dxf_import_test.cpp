// DXF import into the drawing through the main panel: a layer's elements joined end to end into
// profiles (in order, reversed where they meet end to end, closed outlines in the second pass),
// circles as profiles of their own named by their diameter, the join tolerance, a second import
// of the same layer, the view fitted to what came in, and the layer chosen from a file read by
// the DXF reader (ezdxf fixture).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/CadMessages.h"
#include "cad/panel/CadMainPanel.h"
#include "ui/frame/ScreenRegistry.h"
#include "tests/cad/CadEditorFixture.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/TestPaths.h"

using namespace cad;

namespace {

const std::string kFixtures = std::string(CNC_TEST_DATA_DIR) + "/../tests/cad/data/";

struct Seg {
  int32_t type;  // kLine, kArc; a circle is an arc without a start
  double xi, yi, xf, yf;
  double xc = 0, yc = 0, r = 0, g23 = 3;
  const char* layer = "L";
};

class CadDxfImport : public CadMainPanelFixture {
 protected:
  static void Fill(CadProfile& temporary, const std::vector<Seg>& segs) {
    int32_t id = 1000;
    for (const Seg& s : segs) {
      CadElement* e = temporary.NewElement(id++, s.type);
      e->SetLayerName(s.layer);
      if (s.type == kArc && s.r > 0 && s.xi == s.xf && s.yi == s.yf && s.xi == 0 && s.yi == 0) {
        e->SetIsCircle(1);
        e->SetXC(s.xc, 1);
        e->SetYC(s.yc, 1);
        e->SetR(s.r);
        continue;
      }
      e->SetXI(s.xi, 1);
      e->SetYI(s.yi, 1);
      e->SetXF(s.xf, 1);
      e->SetYF(s.yf, 1);
      if (s.type == kArc) {
        e->SetXC(s.xc, 1);
        e->SetYC(s.yc, 1);
        e->SetR(s.r);
        e->SetG23(s.g23);
      }
    }
  }
  // The profiles of the piece as lists of "xi,yi>xf,yf" (arcs with their direction).
  std::vector<std::vector<std::string>> Profiles() {
    std::vector<std::vector<std::string>> out;
    for (const auto& p : Editor()->Piece().Profiles()) {
      std::vector<std::string> elements;
      for (const auto& e : p->Elements()) {
        char text[96];
        std::snprintf(text, sizeof text, "%g,%g>%g,%g%s", e->GetXI(), e->GetYI(), e->GetXF(), e->GetYF(),
                      e->GetType() == kArc ? (e->GetG23() == 2.0 ? " G2" : " G3") : "");
        elements.push_back(e->GetIsCircle() ? "circle" : text);
      }
      out.push_back(elements);
    }
    return out;
  }
  void Import(CadProfile& temporary, const char* layer = "L") {
    Quiet([&] {
      Editor()->MainPanel()->ResetExtents();
      Editor()->MainPanel()->ImportDxfLayer(layer, temporary);
    });
    Editor()->WaitDrawing();
  }
};

using P = std::vector<std::vector<std::string>>;

}  // namespace

TEST_F(CadDxfImport, ChainsJoinEndToEndAndClosedOutlinesComeSecond) {
  struct Case {
    const char* what;
    std::vector<Seg> segs;
    P profiles;
  } cases[] = {
      {"two touching lines", {{kLine, 0, 0, 10, 0}, {kLine, 10, 0, 10, 10}}, {{"0,0>10,0", "10,0>10,10"}}},
      {"second line reversed", {{kLine, 0, 0, 10, 0}, {kLine, 10, 10, 10, 0}}, {{"0,0>10,0", "10,0>10,10"}}},
      {"an isolated line", {{kLine, 0, 0, 10, 0}}, {{"0,0>10,0"}}},
      {"closed square",
       {{kLine, 0, 0, 10, 0}, {kLine, 10, 0, 10, 10}, {kLine, 10, 10, 0, 10}, {kLine, 0, 10, 0, 0}},
       {{"0,0>10,0", "10,0>10,10", "10,10>0,10", "0,10>0,0"}}},
      {"arc met at its end", {{kLine, 0, 0, 10, 0}, {kArc, 20, 0, 10, 0, 15, 0, 5, 3}},
       {{"0,0>10,0", "10,0>20,0 G2"}}},
      {"ends 0.01 apart", {{kLine, 0, 0, 10, 0}, {kLine, 10.01, 0, 20, 0}}, {{"0,0>10,0", "10.01,0>20,0"}}},
      {"ends 0.011 apart", {{kLine, 0, 0, 10, 0}, {kLine, 10.011, 0, 20, 0}}, {{"0,0>10,0"}, {"10.011,0>20,0"}}},
      {"another layer", {{kLine, 0, 0, 10, 0}, {kLine, 10, 0, 20, 0, 0, 0, 0, 3, "OTHER"}}, {{"0,0>10,0"}}},
      {"a circle", {{kArc, 0, 0, 0, 0, 3, 4, 5}}, {{"circle"}}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(OpenNew(), nullptr);
    CadProfile temporary;
    Fill(temporary, c.segs);
    Import(temporary);
    EXPECT_EQ(Profiles(), c.profiles) << c.what;
    // The same layer again adds nothing: every element was taken.
    Import(temporary);
    EXPECT_EQ(Profiles().size(), c.profiles.size()) << c.what;
    Close();
  }
}

TEST_F(CadDxfImport, CircleProfilesAreNamedByDiameterAndTheViewFitsTheDrawing) {
  CadEditorWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);
  CadProfile temporary;
  Fill(temporary, {{kArc, 0, 0, 0, 0, 3, 4, 5}, {kLine, -500, 0, 2500, 100}});
  Quiet([&] {
    w->MainPanel()->ResetExtents();
    w->MainPanel()->ImportDxfLayer("L", temporary);
    w->MainPanel()->FitViewToExtents();
  });
  w->WaitDrawing();
  const CadProfile* circle = nullptr;
  for (const auto& p : w->Piece().Profiles())
    if (p->Elements().size() == 1 && p->Elements()[0]->GetIsCircle()) circle = p.get();
  ASSERT_NE(circle, nullptr);
  const std::string name = "P (D10.00):" + std::to_string(circle->GetId());
  EXPECT_EQ(circle->GetName(), name);
  ASSERT_NE(w->MainPanel()->Tree().Root()->FindText(std::wstring(name.begin(), name.end())), nullptr);
  EXPECT_EQ(w->GetViewScale(), 0.25);  // 3000 wide: 1500, 750
}

TEST_F(CadDxfImport, TheLayerIsChosenFromTheFileAndCancelChangesNothing) {
  _mkdir("C:\\DXF");
  std::filesystem::copy_file(kFixtures + "millimetres.dxf", Host("C:\\DXF\\M.DXF"),
                             std::filesystem::copy_options::overwrite_existing);
  CadEditorWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);
  // Inside the layer list's modal run: the second entry ("ARCS") chosen, or Esc.
  bool choose = false;
  int looks = 0;
  Probe answer([&] {
    auto* front = dynamic_cast<PegWindow*>(FrontWindow());
    if ((!front || !front->IsModal()) && ++looks < 6) return answer.Queue();  // not up yet
    looks = 0;
    if (choose) {
      QueueKey(gui::KEY_DOWN);
      QueueKey(658);
    } else {
      QueueKey(27);
    }
  });
  auto import = [&](bool yes) {
    choose = yes;
    PegThing::MessageQueue()->Push(PegMessage(CadMainPanel::kMsgImportDxf, w->MainPanel()));
    answer.Queue();
    Run();
    w->WaitDrawing();
  };
  // Soft key 8 at the root: the file manager chooses the file and hands it back.
  Keys({657});
  EXPECT_EQ(screens::LiveCount("program.file_manager"), 1);
  g_MainFrame.SetEditFileName(L"C:\\DXF\\M.DXF");
  PegThing::MessageQueue()->Push(PegMessage(cad::MSG_FILE_CHOSEN, w->MainPanel()));
  answer.Queue();
  Run();
  w->WaitDrawing();
  EXPECT_EQ(screens::LiveCount("program.file_manager"), 0);
  EXPECT_TRUE(w->Piece().Profiles().empty());  // the layer list was left with Esc
  import(true);
  // ARCS: the quarter arc and the circle, each a profile of its own.
  ASSERT_EQ(w->Piece().Profiles().size(), 2u);
  EXPECT_EQ(Profiles()[1], (std::vector<std::string>{"circle"}));
  EXPECT_FALSE(g_MainFrame.IsBusy());
}
