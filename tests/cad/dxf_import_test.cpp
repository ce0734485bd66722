// DXF import into the drawing through the main panel: a layer's elements joined end to end into
// profiles (in order, reversed where they meet end to end, closed outlines in the second pass),
// circles as profiles of their own named by their diameter, the join tolerance, a second import
// of the same layer, the view fitted to what came in, and the layer chosen from a file read by
// the DXF reader (ezdxf fixture).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cad/CadMessages.h"
#include "cad/panel/CadMainPanel.h"
#include "cad/panel/DxfChainIndex.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/MessageBox.h"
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
  // Inside the layer list's modal run: the second entry ("ARCS") chosen, or Esc; then the
  // message of what was left out (the file's block reference), its text kept.
  bool choose = false;
  int looks = 0;
  std::wstring told;
  PegThing* answered = nullptr;
  Probe answer([&] {
    PegThing* top = FrontWindow();
    auto* front = dynamic_cast<PegWindow*>(top);
    if ((!front || !front->IsModal() || top == answered) && ++looks < 6) return answer.Queue();  // not up yet
    looks = 0;
    if (!front || !front->IsModal() || top == answered) return;
    answered = top;
    if (auto* box = dynamic_cast<MessageBox*>(top)) {
      told = box->GetText();
      QueueKey(27);
      return;
    }
    if (choose) {
      QueueKey(gui::KEY_DOWN);
      QueueKey(658);
    } else {
      QueueKey(27);
    }
    answer.Queue();
  });
  auto import = [&](bool yes) {
    told.clear();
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
  EXPECT_EQ(told, LS(4151) + L" \n1 INSERT not imported");
  import(true);
  // ARCS: the quarter arc and the circle, each a profile of its own.
  ASSERT_EQ(w->Piece().Profiles().size(), 2u);
  EXPECT_EQ(Profiles()[1], (std::vector<std::string>{"circle"}));
  EXPECT_EQ(told, LS(4151) + L" \n1 INSERT not imported");
  EXPECT_FALSE(g_MainFrame.IsBusy());
}

// A file whose read stopped before its end (cut, or an entity that could not be read): the
// operator is told that it is damaged, where the read stopped and what was read, and chooses;
// declined, nothing comes in and the file is read again next time; accepted, the layer list
// follows. A damaged file with nothing read is only told; a whole file asks nothing.
TEST_F(CadDxfImport, ADamagedFileComesInOnlyWhenTheOperatorSaysSo) {
  _mkdir("C:\\DXF");
  const std::string entities = "0\nSECTION\n2\nENTITIES\n";
  const std::string lines = "0\nLINE\n8\nL\n10\n0\n20\n0\n11\n10\n21\n0\n0\nLINE\n8\nL\n10\n10\n20\n0\n11\n10\n21\n10\n";
  auto write = [&](const std::string& text) {
    std::ofstream out(Host("C:\\DXF\\PART.DXF"), std::ios::binary);
    out << text;
  };
  CadEditorWindow* w = OpenNew();
  ASSERT_NE(w, nullptr);
  g_MainFrame.SetEditFileName(L"C:\\DXF\\PART.DXF");
  // The modal windows in the order they came up: "?" and its text for a question, "!" for a
  // message box, "list" for the layer list; each answered from `yes` (the list is confirmed).
  std::vector<std::wstring> shown;
  std::deque<bool> yes;
  int looks = 0;
  PegThing* answered = nullptr;  // stays in front until its answer is handled
  Probe answer([&] {
    PegThing* front = FrontWindow();
    auto* window = dynamic_cast<PegWindow*>(front);
    if ((!window || !window->IsModal() || front == answered) && ++looks < 6) return answer.Queue();
    looks = 0;
    answered = front;
    if (auto* q = dynamic_cast<ConfirmDialog*>(front)) {
      shown.push_back(L"? " + q->GetText());
      const bool y = !yes.empty() && yes.front();
      if (!yes.empty()) yes.pop_front();
      QueueKey(y ? 658 : 27);
      if (y) answer.Queue();
    } else if (auto* box = dynamic_cast<MessageBox*>(front)) {
      shown.push_back(L"! " + box->GetText());
      QueueKey(27);
    } else if (window && window->IsModal()) {
      shown.push_back(L"list");
      QueueKey(658);
      answer.Queue();  // what the import tells next
    }
  });
  auto import = [&] {
    shown.clear();
    PegThing::MessageQueue()->Push(PegMessage(CadMainPanel::kMsgImportDxf, w->MainPanel()));
    answer.Queue();
    Run();
    w->WaitDrawing();
  };
  const std::wstring question = LS(3793) + L"\nStopped at line 30; elements read: 2, layers: 1";

  // Cut after its section (no end-of-file marker): declined, nothing imported.
  write(entities + lines + "0\nENDSEC\n");
  import();
  EXPECT_EQ(shown, std::vector<std::wstring>{L"? " + question});
  EXPECT_TRUE(w->Piece().Profiles().empty());
  // Read again (a file mended meanwhile would count), accepted: the layer list, then the lines.
  yes = {true};
  import();
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"? " + question, L"list"}));
  ASSERT_EQ(Profiles(), (P{{"0,0>10,0", "10,0>10,10"}}));

  // An entity that cannot be read, before anything was: told, and nothing imported.
  g_MainFrame.SetEditFileName(L"C:\\DXF\\BAD.DXF");
  {
    std::ofstream out(Host("C:\\DXF\\BAD.DXF"), std::ios::binary);
    out << entities << "0\nLINE\n8\nL\n10\n1e999\n" << lines << "0\nENDSEC\n0\nEOF\n";
  }
  import();
  EXPECT_EQ(shown, std::vector<std::wstring>{L"! " + LS(3794) + L" \nStopped at line 10 in LINE; elements read: 0, layers: 0"});
  EXPECT_EQ(Profiles().size(), 1u);

  // A whole file: straight to the layer list.
  g_MainFrame.SetEditFileName(L"C:\\DXF\\PART.DXF");
  write(entities + lines + "0\nENDSEC\n0\nEOF\n");
  import();
  EXPECT_EQ(shown, std::vector<std::wstring>{L"list"});
  EXPECT_EQ(Profiles().size(), 2u);

  // A closed contour of two lines, a SPLINE and an ELLIPSE, and a block inserted twice: the
  // lines come in and the rest is told, after the import of a whole file, with the question of a
  // damaged one.
  const std::string others = "0\nSPLINE\n8\nL\n70\n8\n0\nELLIPSE\n8\nL\n40\n0.5\n"
                             "0\nINSERT\n2\nB\n0\nINSERT\n2\nB\n";
  g_MainFrame.SetEditFileName(L"C:\\DXF\\MIXED.DXF");
  auto writeMixed = [&](const std::string& text) {
    std::ofstream out(Host("C:\\DXF\\MIXED.DXF"), std::ios::binary);
    out << text;
  };
  writeMixed(entities + lines + others + "0\nENDSEC\n0\nEOF\n");
  import();
  const std::wstring leftOut = L"1 SPLINE, 1 ELLIPSE, 2 INSERT not imported";
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"list", L"! " + LS(4151) + L" \n" + leftOut}));
  EXPECT_EQ(Profiles().size(), 3u);
  g_MainFrame.SetEditFileName(L"C:\\DXF\\CUT.DXF");
  {
    std::ofstream out(Host("C:\\DXF\\CUT.DXF"), std::ios::binary);
    out << entities << lines << others << "0\nENDSEC\n";
  }
  import();
  EXPECT_EQ(shown, std::vector<std::wstring>{L"? " + LS(3793) + L"\nStopped at line 50; elements read: 2, layers: 1\n" + leftOut});
  EXPECT_EQ(Profiles().size(), 3u);
  EXPECT_FALSE(g_MainFrame.IsBusy());
}

namespace {

// The chaining as first written, comparing every element with every other one: the reference
// the indexed import must agree with, element for element.
class ReferenceChains {
 public:
  std::vector<std::unique_ptr<CadProfile>> profiles;

  void Run(const std::vector<CadElement*>& list) {
    OpenChains(list);
    RemainingChains(list);
  }

 private:
  static bool Meet(double x1, double y1, double x2, double y2) {
    return std::fabs(x1 - x2) <= 0.01 && std::fabs(y1 - y2) <= 0.01;
  }
  static bool NoStart(const CadElement& e) { return e.GetType() == kArc && !e.GetIsSetXI() && !e.GetIsSetYI(); }
  static void Flip(CadElement& e) {
    if (e.GetType() == kArc) e.SetG23(e.GetG23() == 2.0 ? 3.0 : 2.0);
  }
  CadElement* Take(CadElement& e) {
    auto copy = std::make_unique<CadElement>(m_Id, e.GetType());
    e.CopyTo(copy.get(), m_Id++);
    e.SetIsSkip(1);
    CadElement* added = copy.get();
    profiles.back()->AddElement(std::move(copy), true);
    return added;
  }
  CadProfile* Start(CadElement& e) {
    profiles.push_back(std::make_unique<CadProfile>());
    Take(e)->SetIsSelect(1);
    return profiles.back().get();
  }
  // Follows the chain from `from`: each round takes onto the profile the first free element
  // that `joins` the last one taken (given the round), for `rounds` rounds or until none does.
  void Follow(CadElement* from, const std::vector<CadElement*>& list, size_t rounds,
              const std::function<bool(CadElement&, CadElement&, size_t)>& joins) {
    CadElement* current = from;
    for (size_t round = 0; round < rounds; ++round) {
      CadElement* next = nullptr;
      for (CadElement* c : list) {
        if (c->GetIsSkip() || NoStart(*c)) continue;
        if (joins(*current, *c, round)) {
          next = c;
          break;
        }
      }
      if (!next) break;
      Take(*next);
      current = next;
    }
  }
  void OpenChains(const std::vector<CadElement*>& list) {
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      CadElement* e = list[i];
      if (e->GetIsSkip() || NoStart(*e) || e->GetIsCircle()) continue;
      bool endLinked = false, startLinked = false;
      for (size_t j = 0; j < n && !(endLinked && startLinked); ++j) {
        const CadElement& o = *list[j];
        if (j == i || NoStart(o)) continue;
        endLinked = endLinked || Meet(e->GetXF(), e->GetYF(), o.GetXI(), o.GetYI()) ||
                    Meet(e->GetXF(), e->GetYF(), o.GetXF(), o.GetYF());
        startLinked = startLinked || Meet(e->GetXI(), e->GetYI(), o.GetXF(), o.GetYF()) ||
                      Meet(e->GetXI(), e->GetYI(), o.GetXI(), o.GetYI());
      }
      if (endLinked && startLinked) continue;
      CadProfile* profile = Start(*e);
      if (endLinked || startLinked) {
        Follow(e, list, n, [&](CadElement& current, CadElement& c, size_t) {
          if (CadMainPanel::JoinAtEnd(current, c)) return true;
          if (!CadMainPanel::JoinAtStart(current, c)) return false;
          CadElement* last = profile->Elements().back().get();
          CadMainPanel::ReverseElement(*last);
          Flip(*last);
          return true;
        });
      }
      profile->EnsureStartElement();
    }
  }
  void RemainingChains(const std::vector<CadElement*>& list) {
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      CadElement* e = list[i];
      if (e->GetIsSkip()) continue;
      CadProfile* profile = Start(*e);
      if (e->GetType() != kLine && e->GetIsCircle()) {
        profile->EnsureStartElement();
        continue;
      }
      Follow(e, list, n - 1, [&](CadElement& current, CadElement& c, size_t round) {
        bool ok = CadMainPanel::JoinAtEnd(current, c);
        if (!ok && round == 0) {
          CadMainPanel::ReverseElement(current);
          ok = CadMainPanel::JoinAtEnd(current, c);
          if (ok) {
            CadElement* first = profile->Elements().back().get();
            CadMainPanel::ReverseElement(*first);
            Flip(*first);
          } else {
            CadMainPanel::ReverseElement(current);
          }
        }
        return ok;
      });
      profile->EnsureStartElement();
    }
  }
  int32_t m_Id = 0;
};

// A drawing that chains every way: points of a coarse grid, some moved within the tolerance
// and some just beyond it; lines and arcs between them in any direction (arcs with and without a
// fixed direction), duplicates, T-junctions, closed outlines, circles, and another layer.
void Generate(CadProfile& into, uint32_t seed, int count) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  auto coordinate = [&]() {
    double v = 10.0 * pick(6);
    const int nudge = pick(10);
    if (nudge == 0) v += 0.01;
    if (nudge == 1) v -= 0.011;
    if (nudge == 2) v += 0.004;
    return v;
  };
  struct Spec {
    int32_t type;
    double xi, yi, xf, yf, r;
    bool circle, cw, fixed, other;
  };
  std::vector<Spec> specs;
  auto add = [&](int32_t type, double xi, double yi, double xf, double yf) {
    specs.push_back({type, xi, yi, xf, yf, 0, false, pick(2) == 0, pick(3) == 0, pick(12) == 0});
  };
  for (int k = 0; k < count; ++k) {
    const int kind = pick(10);
    if (kind == 0) {  // a circle: no ends
      specs.push_back({kArc, coordinate(), coordinate(), 0, 0, 1.0 + pick(5), true, false, false, false});
    } else if (kind == 1) {  // a closed square, either way round
      const double x = coordinate(), y = coordinate(), d = 10.0;
      const double px[4] = {x, x + d, x + d, x}, py[4] = {y, y, y + d, y + d};
      const bool back = pick(2);
      for (int c = 0; c < 4; ++c) {
        const int a = back ? (4 - c) % 4 : c, b = back ? (3 - c + 4) % 4 : (c + 1) % 4;
        add(pick(4) ? kLine : kArc, px[a], py[a], px[b], py[b]);
      }
    } else {
      double xi = coordinate(), yi = coordinate(), xf = coordinate(), yf = coordinate();
      if (xi == xf && yi == yf) xf += 10;
      add(kind < 8 ? kLine : kArc, xi, yi, xf, yf);
    }
  }
  std::shuffle(specs.begin(), specs.end(), random);  // in any order, as drawings come
  int32_t id = 0;
  for (const Spec& p : specs) {
    CadElement* e = into.NewElement(id++, p.type);
    e->SetLayerName(p.other ? "OTHER" : "L");
    if (p.circle) {
      e->SetIsCircle(1);
      e->SetXC(p.xi, 1);
      e->SetYC(p.yi, 1);
      e->SetR(p.r);
      continue;
    }
    e->SetXI(p.xi, 1);
    e->SetYI(p.yi, 1);
    e->SetXF(p.xf, 1);
    e->SetYF(p.yf, 1);
    if (p.type == kArc) {
      e->SetXC((p.xi + p.xf) / 2, 1);
      e->SetYC((p.yi + p.yf) / 2, 1);
      e->SetG23(p.cw ? 2.0 : 3.0);
      e->SetIsG23Fixed(p.fixed);
    }
  }
}

std::string Describe(const CadElement& e) {
  char text[200];
  std::snprintf(text, sizeof text, "%d %.17g,%.17g>%.17g,%.17g g%g s%d sel%d start%d c%d r%g", int(e.GetType()),
                e.GetXI(), e.GetYI(), e.GetXF(), e.GetYF(), e.GetG23(), int(e.GetIsSkip()), int(e.GetIsSelect()),
                int(e.GetIsStartProfile()), int(e.GetIsCircle()), e.GetR());
  return text;
}

std::vector<std::vector<std::string>> Describe(const std::vector<const CadProfile*>& profiles) {
  std::vector<std::vector<std::string>> out;
  for (const CadProfile* p : profiles) {
    out.emplace_back();
    for (const auto& e : p->Elements()) out.back().push_back(Describe(*e));
  }
  return out;
}

}  // namespace

// The import finds the chains through an index of end points; its profiles are those of the
// chaining that compared every element with every other one, element for element, on drawings
// of every kind of meeting (and the temporary elements end up turned alike).
TEST_F(CadDxfImport, IndexedChainingBuildsTheSameProfilesAsTheQuadraticOne) {
  ASSERT_NE(OpenNew(), nullptr);
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    CadProfile product, reference;
    Generate(product, seed, seed <= 30 ? 40 : 400);
    Generate(reference, seed, seed <= 30 ? 40 : 400);
    std::vector<CadElement*> kept;
    for (const auto& e : reference.Elements())
      if (e->GetLayerName() == "L") kept.push_back(e.get());
    ReferenceChains expected;
    expected.Run(kept);
    const size_t before = Editor()->Piece().Profiles().size();
    Editor()->StopDrawing();  // no pass meanwhile: the piece only grows
    Editor()->MainPanel()->ImportDxfLayer("L", product);
    std::vector<const CadProfile*> made, wanted;
    for (size_t k = before; k < Editor()->Piece().Profiles().size(); ++k)
      made.push_back(Editor()->Piece().Profiles()[k].get());
    for (const auto& p : expected.profiles) wanted.push_back(p.get());
    ASSERT_EQ(Describe(made), Describe(wanted));
    for (size_t k = 0; k < product.Elements().size(); ++k)
      ASSERT_EQ(Describe(*product.Elements()[k]), Describe(*reference.Elements()[k])) << k;
  }
}

// Ends within the tolerance meet wherever the cells' edges fall between them, on every side and
// at any distance from the origin (a drawing 100 km out, or in metres far beyond); ends just
// beyond it do not.
TEST(DxfChainIndexCells, EndsMeetAcrossEveryCellEdge) {
  const double origins[] = {0.0, -3.7, 1e8, -1e8, 5e10, -2e12};
  const double sides[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  for (const double o : origins) {
    for (const auto& d : sides) {
      for (int step = 0; step < 120; ++step) {
        // The first end walks across 0.12 mm in steps of 0.001: every edge of cells up to that
        // width lies between the two ends at some step.
        const double x = o + 0.001 * step, y = o - 0.0007 * step;
        for (const double gap : {0.002, 0.0099, 0.0101}) {
          SCOPED_TRACE(::testing::Message() << o << " " << d[0] << "," << d[1] << " " << step << " " << gap);
          CadElement a(0, kLine), b(1, kLine), c(2, kLine);
          a.SetXI(x - 50, 1);
          a.SetYI(y - 50, 1);
          a.SetXF(x, 1);
          a.SetYF(y, 1);
          // b starts `gap` from a's end; c elsewhere.
          b.SetXI(x + gap * d[0], 1);
          b.SetYI(y + gap * d[1], 1);
          b.SetXF(x + 70, 1);
          b.SetYF(y + 20, 1);
          c.SetXI(x + 300, 1);
          c.SetYI(y, 1);
          c.SetXF(x + 400, 1);
          c.SetYF(y, 1);
          std::vector<CadElement*> list = {&a, &b, &c};
          DxfChainIndex index(list);
          const bool meet = std::fabs(b.GetXI() - x) <= 0.01 && std::fabs(b.GetYI() - y) <= 0.01;
          if (std::fabs(o) <= 1e8) {
            ASSERT_EQ(meet, gap < 0.01);
          }
          const size_t want = meet ? 1 : DxfChainIndex::kNone;
          ASSERT_EQ(index.FirstMeeting(x, y, 0), want);
          ASSERT_EQ(index.FirstMeeting(b.GetXI(), b.GetYI(), 1), meet ? 0 : DxfChainIndex::kNone);
          ASSERT_EQ(index.FirstFree(b.GetXI(), b.GetYI()), meet ? 0 : 1);
          index.Take(0);
          ASSERT_EQ(index.FirstFree(x, y), want);
          index.Take(1);
          ASSERT_EQ(index.FirstFree(x, y), DxfChainIndex::kNone);
        }
      }
    }
  }
}

// Cells keep the coordinates' order however large they are, and are not one cell far out.
TEST(DxfChainIndexCells, CellsFollowTheCoordinates) {
  const double values[] = {-1e300, -1e20, -1e15, -1e8, -0.05, 0.0, 0.05, 1e8, 7e13, 1e15, 1e20, 1e300};
  for (size_t k = 1; k < std::size(values); ++k)
    EXPECT_LT(DxfChainIndex::CellOf(values[k - 1]), DxfChainIndex::CellOf(values[k])) << values[k];
  EXPECT_NE(DxfChainIndex::CellOf(5e7), DxfChainIndex::CellOf(5e7 + 0.1));
  EXPECT_NE(DxfChainIndex::CellOf(1e18), DxfChainIndex::CellOf(std::nextafter(1e18, 2e18)));
}
