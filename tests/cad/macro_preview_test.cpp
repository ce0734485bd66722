// The macro preview: each macro's ISO call compiled on the graphic channel and sketched through a
// recording canvas. The calls are written from the form's own letters, so each value lands at
// the position its rule reads.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cad/preview/CadMacroPreview.h"
#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "macros/MacroFormCatalogue.h"
#include "tests/cad/CadMachineFake.h"
#include "tests/cad/EngineMachine.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"

using namespace cad;

namespace {

struct MacroRecorder : MacroCanvas {
  struct Circle {
    double x, y, r;
    int32_t width;
  };
  std::vector<std::pair<double, double>> crosses;
  std::vector<std::pair<double, double>> squares;
  std::vector<std::array<double, 4>> segments;
  std::vector<std::array<double, 7>> arcs;  // cx, cy, sx, sy, ex, ey, direction
  std::vector<Circle> circles;              // pairs of half arcs around one centre
  int32_t width = 1;
  void Cross(double x, double y, double) override { crosses.emplace_back(x, y); }
  void Square(double x, double y, double) override { squares.emplace_back(x, y); }
  void Segment(double x1, double y1, double, double x2, double y2, double) override {
    segments.push_back({x1, y1, x2, y2});
  }
  void Arc(double cx, double cy, double, double sx, double sy, double, double ex, double ey, double,
           int32_t d) override {
    arcs.push_back({cx, cy, sx, sy, ex, ey, double(d)});
    // DrawCircle: (x, y - r) -> (x, y + r) clockwise, then back.
    if (d == 2 && sx == cx && ex == cx && std::fabs((sy - cy) + (ey - cy)) < 1e-9 && sy < ey)
      circles.push_back({cx, cy, ey - cy, width});
  }
  void LineWidth(int32_t w) override { width = w; }
};

class MacroPreview : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    for (int t = 0; t < TOOL_RECORDS; ++t) g_CNC.GetToolRecord(t)->R = 0.5 + t;
    g_CNC.GetToolRecord(0)->R = 4.0;  // tool 1: Rt 4, Ro 8 * 8 / 10 / 2 = 3.2
  }
  // "G<g> <letter1><v1> <letter2><v2> ..." from the form of the variant the G value names.
  static std::string Call(const std::string& g, std::vector<double> values) {
    MacroForm form;
    ResetMacroForm(&form);
    const int gi = std::atoi(g.c_str());
    EXPECT_TRUE(g_MacroFormCatalogue.GetForm(&form, gi)) << g;
    const size_t point = g.find('.');
    int v = point == std::string::npos || point + 1 >= g.size() ? 0 : g[point + 1] - '1';
    if (v < 0 || v >= form.pageCount) v = 0;
    std::ostringstream out;
    out << "G" << g;
    for (size_t i = 0; i < values.size() && int(i) < form.editCount[v]; ++i)
      out << " " << form.letters[v][i] << values[i];
    return out.str();
  }
  MacroRecorder Draw(CadMacroPreview& preview, int32_t id, int32_t father, const std::string& text) {
    CadMacro macro(id, "m");
    macro.SetIdFather(father);
    macro.SetIsoText(text.c_str());
    MacroRecorder r;
    preview.Draw(r, &macro);
    return r;
  }
  static bool SlotEmpty() {
    return g_CNC.Iso().Channel(3).Program(SLOT_IMMEDIATE).GetBlockCount() == 0;
  }
};

TEST_F(MacroPreview, PatternsRecordTheirHolesAndTheWorkTypeDrawsTheTool) {
  CadMacroPreview preview(cad_test::Engine());
  // G169 bee nest, L 10 W 10 dX 5 dY 10: nx 3, ny 3; rows full/shifted/full or the reverse.
  const std::vector<double> nest = {0, 0, 10, 10, 5, 10, 0, 0, 1};
  struct Case {
    std::string g;
    size_t holes;
    size_t bold, thin;  // circles of width 2 and 1 at the holes
    double firstRowY1;  // y of the second hole: a shifted first row has 2 holes
  } cases[] = {
      {"169.1112", 7, 0, 0, 5},   // shifted first: 2 + 3 + 2 holes, crosses only
      {"169.11124", 7, 7, 7, 5},  // and tapping: Ro bold, Rt thin at each hole
      {"169.1", 8, 0, 0, 0},      // full first: 3 + 2 + 3
  };
  for (const Case& c : cases) {
    MacroRecorder r = Draw(preview, 10, -1, Call(c.g, nest));
    ASSERT_EQ(r.crosses.size(), c.holes) << c.g;
    EXPECT_EQ(preview.Points().Count(), int(c.holes)) << c.g;
    EXPECT_EQ(preview.Points().GetOwnerId(), 10);
    size_t bold = 0, thin = 0;
    for (const auto& k : r.circles) {
      if (k.width == 2) {
        EXPECT_NEAR(k.r, 3.2, 1e-9);
        ++bold;
      } else {
        EXPECT_NEAR(k.r, 4.0, 1e-9);
        ++thin;
      }
    }
    EXPECT_EQ(bold, c.bold) << c.g;
    EXPECT_EQ(thin, c.thin) << c.g;
    EXPECT_NEAR(r.crosses[0].first, c.holes == 7 ? 2.5 : 0.0, 1e-9) << c.g;
    EXPECT_TRUE(SlotEmpty());
  }
}

TEST_F(MacroPreview, UnderMacrosAreDrawnAtThePatternsHoles) {
  CadMacroPreview preview(cad_test::Engine());
  // G172 first variant: six holes from 0 degrees in steps of 60 on radius 10 around (1, 2).
  MacroRecorder pattern = Draw(preview, 20, -1, Call("172.1", {1, 2, 0, 60, 10, 6, 0, 0}));
  EXPECT_EQ(pattern.crosses.size(), 7u);  // the centre and six holes
  ASSERT_EQ(preview.Points().Count(), 6);
  EXPECT_NEAR(preview.Points().Get(3)->x, -9.0, 1e-6);
  struct Case {
    std::string g;
    int32_t father;
    size_t holes;
  } cases[] = {
      {"181", 20, 6},       // start digit 0: every hole
      {"181.0002", 20, 5},  // start digit 2: the first is skipped
      {"181", -1, 0},       // stand-alone without decimals: nothing
      {"181.0001", -1, 1},  // stand-alone with start digit 1: at its own X, Y
      {"181", 99, 0},       // not this pattern's
  };
  for (const Case& c : cases) {
    MacroRecorder r = Draw(preview, 21, c.father, Call(c.g, {7, 8, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r.crosses.size(), c.holes) << c.g << " " << c.father;
    EXPECT_EQ(r.circles.size(), c.holes) << c.g;
    if (c.holes == 1) {
      EXPECT_EQ(r.crosses[0], std::make_pair(7.0, 8.0));
    }
    if (c.holes == 5) {
      EXPECT_NEAR(r.crosses[0].first, 1 + 10 * std::cos(60 * 3.1415927410125732 / 180), 1e-6);
    }
  }
}

TEST_F(MacroPreview, ShapesFollowTheirWordsAndOptionStates) {
  CadMacroPreview preview(cad_test::Engine());
  // G176: seven sides of a regular polygon, closed on the first vertex.
  MacroRecorder poly = Draw(preview, 1, -1, Call("176", {0, 0, 10, 0, 0, 7}));
  ASSERT_EQ(poly.segments.size(), 7u);
  const double side = std::hypot(poly.segments[0][2] - poly.segments[0][0], poly.segments[0][3] - poly.segments[0][1]);
  EXPECT_NEAR(side, 2 * 10 * std::sin(3.1415927410125732 / 7), 1e-5);
  // Regular to the single-precision pi of the degree conversion (a whole-degree step of 51 would
  // make the closing side 5 % longer).
  for (const auto& s : poly.segments) EXPECT_NEAR(std::hypot(s[2] - s[0], s[3] - s[1]), side, 1e-5);
  EXPECT_NEAR(poly.segments.back()[2], 10.0, 1e-9);

  // G170 first variant shorter than one pitch: one hole at its start.
  MacroRecorder line = Draw(preview, 2, -1, Call("170.1", {3, 4, 4, 4, 5}));
  ASSERT_EQ(line.crosses.size(), 1u);
  EXPECT_EQ(line.crosses[0], std::make_pair(3.0, 4.0));

  // G187 in its three corner states: sharp, rounded, chamfered.
  struct Pocket {
    std::string g;
    size_t crosses, segments, arcs;
  } pockets[] = {{"187.11", 1, 4, 0}, {"187.12", 5, 4, 4}, {"187.13", 5, 8, 0}};
  for (const Pocket& p : pockets) {
    MacroRecorder r = Draw(preview, 3, -1, Call(p.g, {0, 0, 20, 10, 2}));
    EXPECT_EQ(r.crosses.size(), p.crosses) << p.g << " state " << preview.GetOptionState(0, 0);
    EXPECT_EQ(r.segments.size(), p.segments) << p.g;
    EXPECT_EQ(r.arcs.size(), p.arcs) << p.g;
  }
}

TEST_F(MacroPreview, ToolsOutsideTheTableAndFailedCallsAreHandled) {
  CadMacroPreview preview(cad_test::Engine());
  for (double tool : {0.0, 300.0, -3.0}) {
    MacroRecorder r = Draw(preview, 1, -1, Call("181.0001", {0, 0, 0, 0, 0, 0, tool, 0}));
    ASSERT_EQ(r.circles.size(), 1u) << tool;
    EXPECT_EQ(r.circles[0].r, 4.0) << tool;
  }
  MacroRecorder five = Draw(preview, 1, -1, Call("181.0001", {0, 0, 0, 0, 0, 0, 5, 0}));
  ASSERT_EQ(five.circles.size(), 1u);
  EXPECT_EQ(five.circles[0].r, 4.5);

  for (const char* text : {"G150 X1 Y2", "G181 X((", "", "G1 X10"}) {
    MacroRecorder r = Draw(preview, 1, -1, text);
    EXPECT_TRUE(r.crosses.empty() && r.arcs.empty() && r.segments.empty()) << text;
    EXPECT_TRUE(SlotEmpty()) << text;
  }
}

// On a machine of its own the sketch takes the call's words and the tool radii from it: a tool
// outside the table draws tool 1, and a graphic channel that is busy leaves the sketch out.
TEST_F(MacroPreview, TheSketchComesFromItsMachinesWordsAndTools) {
  CadMachineFake machine;
  machine.radii = {{1, 4.0}, {5, 2.5}};
  CadMacroPreview preview(machine);
  struct Case {
    double tool;
    int32_t asked;
    double radius;
  } cases[] = {{0, 1, 4.0}, {300, 1, 4.0}, {5, 5, 2.5}};
  for (const Case& c : cases) {
    machine.SetWords({181.0001, 3, 4, 0, 0, 0, 0, c.tool, 0});  // word 7 T, word 8 D
    machine.toolsAsked.clear();
    MacroRecorder r = Draw(preview, 1, -1, "G181.0001 X3 Y4");
    ASSERT_EQ(r.circles.size(), 1u) << c.tool;
    EXPECT_EQ(r.circles[0].x, 3.0);
    EXPECT_EQ(r.circles[0].y, 4.0);
    EXPECT_EQ(r.circles[0].r, c.radius) << c.tool;
    EXPECT_EQ(machine.toolsAsked, std::vector<int32_t>{c.asked}) << c.tool;
  }
  EXPECT_EQ(machine.calls.back(), "G181.0001 X3 Y4");
  machine.words.clear();
  MacroRecorder busy = Draw(preview, 1, -1, "G181.0001 X3 Y4");
  EXPECT_TRUE(busy.crosses.empty() && busy.arcs.empty() && busy.segments.empty());
}

// Lathe cycles in the Z-X plane: (Z, X) points, X as written.
TEST_F(MacroPreview, LatheShapesSitInTheZXPlane) {
  CadMacroPreview preview(cad_test::Engine());
  // G264 from (Zi 0, Xi 20) to (Zf -10, Xf 30) with R 10: the centre on either side of the chord
  // by option button 3 (the fourth digit), the arc's direction turning with it.
  struct Rounding {
    std::string g;
    double cz, cx;
    double direction;
  } roundings[] = {{"264.11111", -10, 20, 3}, {"264.11112", 0, 30, 2}};
  for (const Rounding& c : roundings) {
    MacroRecorder r = Draw(preview, 1, -1, Call(c.g, {20, 0, 30, -10, 0, 0, 0, 10}));
    ASSERT_EQ(r.arcs.size(), 1u) << c.g;
    ASSERT_EQ(r.crosses.size(), 1u);
    EXPECT_NEAR(r.crosses[0].first, c.cz, 1e-6) << c.g;
    EXPECT_NEAR(r.crosses[0].second, c.cx, 1e-6) << c.g;
    EXPECT_EQ(r.arcs[0][6], c.direction) << c.g;
    EXPECT_EQ(r.arcs[0][2], 0.0);
    EXPECT_EQ(r.arcs[0][3], 20.0);
  }
  // G277: Xi 10, Xp 14, Zc 5, W 8; option button 1 mirrors the depth point about X = Xi.
  struct Swell {
    std::string g;
    double third;
    double direction;
  } swells[] = {{"277.111", 14, 2}, {"277.112", 6, 3}, {"277.121", 14, 3}, {"277.122", 6, 2}};
  for (const Swell& c : swells) {
    MacroRecorder r = Draw(preview, 1, -1, Call(c.g, {10, 14, 5, 8}));
    ASSERT_EQ(r.crosses.size(), 1u) << c.g;
    EXPECT_EQ(r.crosses[0], std::make_pair(5.0, c.third)) << c.g;
    ASSERT_EQ(r.arcs.size(), 1u);
    EXPECT_EQ(r.arcs[0][6], c.direction) << c.g;
    EXPECT_NEAR(std::hypot(r.arcs[0][0] - 5, r.arcs[0][1] - c.third), std::hypot(r.arcs[0][0] - 9, r.arcs[0][1] - 10), 1e-9);
  }
  // G267: along X = Xi in the first variant, to (Zf, Xf) in the second, nothing in the third.
  struct Thread {
    std::string g;
    size_t segments;
    double endZ, endX;
  } threads[] = {{"267.1", 4, 30, 8}, {"267.2", 4, 40, 30}, {"267.3", 0, 0, 0}};
  for (const Thread& c : threads) {
    MacroRecorder r = Draw(preview, 1, -1, Call(c.g, {8, 0, 30, 40, 12, 0, 1}));
    ASSERT_EQ(r.segments.size(), c.segments) << c.g << " variant " << preview.GetVariant();
    if (c.segments) {
      EXPECT_EQ(r.squares[1], std::make_pair(c.endZ, c.endX)) << c.g;
    }
  }
  // G268 and G269 on the axis whatever X says; tool 300 is tool 1.
  for (const std::string g : {"268", "269"}) {
    MacroRecorder r = Draw(preview, 1, -1, Call(g, {-2, -30, 50, 50, 50, 50, 50, 50, 50, 300, 300, 0}));
    ASSERT_EQ(r.squares.size(), 2u) << g;
    EXPECT_EQ(r.squares[0], std::make_pair(-2.0, 0.0)) << g;
    EXPECT_EQ(r.squares[1], std::make_pair(-30.0, 0.0)) << g;
    ASSERT_GE(r.segments.size(), 4u);
    EXPECT_EQ(r.segments.back()[3], 4.0) << g;  // the last outline: half-width Rt of tool 1
  }
}

}  // namespace
