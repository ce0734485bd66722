// One drawing pass over a piece, drawn on a recording canvas: which style each element gets,
// what is solved into the solved list while nothing is drawn, elements of an unknown type passed
// over, partial passes, the start arrow, the stop request and the program's stop.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "cad/draw/CadDrawPass.h"
#include "platform/kernel/kernel.h"
#include "tests/cad/EngineMachine.h"
#include "tests/ui/ScreenFixture.h"

using namespace cad;

namespace {

struct Recorder : CadCanvas {
  struct Seg {
    double x1, y1, x2, y2;
    int32_t style, width;
  };
  std::vector<Seg> segments;
  std::vector<int32_t> arcStyles, squareStyles;
  std::vector<std::wstring> headers, names;
  int32_t width = 1;
  void Square(double, double, double, int32_t style) override { squareStyles.push_back(style); }
  void Cross(double, double, double, int32_t) override {}
  void Segment(double x1, double y1, double, double x2, double y2, double, int32_t style) override {
    segments.push_back({x1, y1, x2, y2, style, width});
  }
  void Arc(double, double, double, double, double, double, double, double, double, int32_t,
           int32_t style) override {
    arcStyles.push_back(style);
  }
  void LineWidth(int32_t w) override { width = w; }
  void Header(const std::wstring& type, const std::wstring& position) override {
    headers.push_back(type + L" " + position);
  }
  void PointName(double, double, const std::wstring& name) override { names.push_back(name); }
  // Styles of the segments that run from (x1, y1).
  std::vector<int32_t> StylesFrom(double x1, double y1) const {
    std::vector<int32_t> out;
    for (const Seg& s : segments)
      if (s.x1 == x1 && s.y1 == y1) out.push_back(s.style);
    return out;
  }
};

class DrawPass : public ScreenFixture {
 protected:
  // A profile of lines (i, 0) -> (i + 1, 0) at y = row, with a node in the machining order.
  CadProfile* Lines(int32_t id, int32_t count, double row) {
    CadProfile* p = piece.NewProfile("P", id);
    piece.NewNode(id, false);
    for (int32_t i = 0; i < count; ++i) {
      CadElement* e = p->NewElement(id * 100 + i, kLine);
      e->SetXI(i, 1);
      e->SetYI(row, 1);
      e->SetXF(i + 1, 1);
      e->SetYF(row, 1);
    }
    return p;
  }
  Recorder Run(const CadDrawState& state, bool* result = nullptr) {
    Recorder r;
    CadDrawPass pass(piece, solver, preview, r, state, &stop);
    const bool done = pass.DrawPiece();
    if (result) *result = done;
    return r;
  }
  CadPiece piece;
  ProfileSolver solver;
  CadMacroPreview preview{cad_test::Engine()};
  std::atomic<bool> stop{false};
};

TEST_F(DrawPass, StylesFollowTheCurrentMarkAndTheElementFlags) {
  struct Case {
    bool skip, select;
    int32_t marked, unmarked;
  } cases[] = {
      {false, false, 12, 11},
      {true, false, 19, 11},
      {false, true, 13, 11},
      {true, true, 13, 11},
  };
  CadProfile* marked = Lines(1, 7, 0);
  CadProfile* plain = Lines(2, 7, 5);
  marked->SetIsEnable(1);
  for (size_t i = 0; i < 4; ++i) {
    for (CadProfile* p : {marked, plain}) {
      p->Elements()[i + 1]->SetIsSkip(cases[i].skip);
      p->Elements()[i + 1]->SetIsSelect(cases[i].select);
    }
  }
  CadDrawState state;
  state.currentProfile = marked;
  state.currentPosition = 2;
  Recorder r = Run(state);
  for (size_t i = 0; i < 4; ++i) {
    const std::vector<int32_t> m = r.StylesFrom(double(i + 1), 0);
    ASSERT_FALSE(m.empty()) << i;
    EXPECT_EQ(m[0], cases[i].marked) << i;
    EXPECT_EQ(r.StylesFrom(double(i + 1), 5), std::vector<int32_t>{cases[i].unmarked}) << i;
  }
  // The first selected element of the marked profile (the third) is drawn again on top, and
  // the header names the window's current element among seven.
  EXPECT_EQ(r.StylesFrom(3, 0), (std::vector<int32_t>{13, 13}));
  EXPECT_EQ(r.StylesFrom(4, 0).size(), 1u);
  ASSERT_EQ(r.headers.size(), 1u);
  EXPECT_EQ(r.headers[0], LS(85) + L" 3/7");
}

TEST_F(DrawPass, WithTheMainPanelShownElementsAreSolvedButNothingIsDrawn) {
  CadProfile* p = Lines(1, 2, 0);
  p->SetIsEnable(1);
  // The second line gives only its end: it starts where the first one ended.
  CadElement* second = p->Elements()[1].get();
  second->SetIsSetXI(0);
  second->SetIsSetYI(0);
  second->SetXF(4, 1);
  second->SetYF(3, 1);
  second->SetIsSelect(1);
  CadDrawState state;
  state.mainPanelShown = true;
  state.p1Shown = true;
  state.currentProfile = p;
  Recorder r = Run(state);
  EXPECT_TRUE(r.segments.empty());
  EXPECT_TRUE(r.squareStyles.empty());
  EXPECT_TRUE(r.headers.empty());
  EXPECT_TRUE(r.names.empty());
  const CadElement& solved = p->Solved()[1];
  EXPECT_EQ(solved.GetXI(), 1.0);
  EXPECT_EQ(solved.GetYI(), 0.0);
  EXPECT_EQ(solved.GetXF(), 4.0);
  EXPECT_TRUE(solved.GetIsSetXI() && solved.GetIsSetYF());
}

TEST_F(DrawPass, AnElementOfUnknownTypeIsPassedOver) {
  CadProfile* first = Lines(1, 3, 0);
  first->Elements()[1]->SetType(9);
  Lines(2, 2, 5);
  bool result = false;
  Recorder r = Run(CadDrawState{}, &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(r.StylesFrom(2, 0).size(), 1u);  // after the unknown one
  EXPECT_EQ(r.StylesFrom(1, 5).size(), 1u);  // the next profile
  EXPECT_TRUE(r.StylesFrom(1, 0).empty());
}

TEST_F(DrawPass, PartialAndStoppedPasses) {
  CadProfile* a = Lines(1, 2, 0);
  CadProfile* b = Lines(2, 2, 5);
  a->SetIsEnable(1);
  b->SetIsEnable(1);
  // A whole-piece view pass without full redraw draws no element and only the first marked
  // profile's contour, built in an earlier full pass.
  CadDrawState full;
  full.wholePieceView = true;
  Run(full);
  ASSERT_FALSE(a->EndElements().empty());
  CadDrawState partial = full;
  partial.fullRedraw = false;
  partial.selectionHighlight = true;
  Recorder r = Run(partial);
  for (const Recorder::Seg& s : r.segments) {
    EXPECT_NE(s.y1, 5.0);
    if (s.style != kStyleStartArrow) {
      EXPECT_EQ(s.style, kStyleSelectedMacro);
    }
    EXPECT_EQ(s.width, 2);
  }
  EXPECT_FALSE(r.segments.empty());
  // Stopped before it starts: nothing drawn, the contours kept.
  stop = true;
  Recorder stopped = Run(full);
  EXPECT_TRUE(stopped.segments.empty());
  EXPECT_FALSE(a->EndElements().empty());
}

TEST_F(DrawPass, TheStartArrowPointsAlongTheFirstElement) {
  CadProfile* p = piece.NewProfile("P", 1);
  CadElement* down = p->NewElement(2, kLine);
  down->SetXI(10, 1);
  down->SetYI(50, 1);
  down->SetXF(10, 1);
  down->SetYF(0, 1);
  down->SetIsStartProfile(1);
  Recorder r;
  CadDrawState state;
  CadDrawPass pass(piece, solver, preview, r, state, &stop);
  pass.DrawProfileThick(*p);  // no end elements yet: nothing
  EXPECT_TRUE(r.segments.empty());
  pass.DrawStartArrow(*down);
  ASSERT_EQ(r.segments.size(), 3u);
  EXPECT_NEAR(r.segments[0].x2, 10.0, 1e-9);
  EXPECT_NEAR(r.segments[0].y2, 20.0, 1e-9);
  EXPECT_EQ(r.arcStyles, (std::vector<int32_t>{3, 3}));
}

// The program's stop asked while a pass draws (a drawing of thousands of profiles takes many
// seconds): the pass ends at its next element, whether it walks the elements or rebuilds and
// draws the finished contours; the rebuild of the contours ends too.
struct StopOnDrawRecorder : Recorder {
  size_t stopAtSegment = 0;  // 0: none
  bool stopAtThickLines = false;
  void Segment(double x1, double y1, double z1, double x2, double y2, double z2, int32_t style) override {
    Recorder::Segment(x1, y1, z1, x2, y2, z2, style);
    if (segments.size() == stopAtSegment) krn::RequestStop();
  }
  void LineWidth(int32_t w) override {
    Recorder::LineWidth(w);
    if (w == 2 && stopAtThickLines) krn::RequestStop();
  }
};

TEST_F(DrawPass, TheProgramsStopEndsAPassAtItsNextElement) {
  constexpr int32_t kProfiles = 300;
  for (int32_t id = 1; id <= kProfiles; ++id) Lines(id, 4, id * 10.0);
  struct Case {
    const char* what;
    bool wholePiece;
    size_t stopAtSegment;
    bool stopAtThickLines;
  } cases[] = {
      {"walking the elements", false, 10, false},
      {"drawing the finished contours", true, kProfiles * 4 + 10, false},
      {"rebuilding the finished contours", true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& p : piece.Profiles()) p->DeleteAllEndElements();
    CadDrawState state;
    state.wholePieceView = c.wholePiece;
    StopOnDrawRecorder r;
    r.stopAtSegment = c.stopAtSegment;
    r.stopAtThickLines = c.stopAtThickLines;
    CadDrawPass pass(piece, solver, preview, r, state, &stop);
    pass.DrawPiece();
    const bool stopped = krn::IsStopRequested();
    krn::ResetStopRequest();
    ASSERT_TRUE(stopped);
    const size_t last = c.stopAtThickLines ? kProfiles * 4 : c.stopAtSegment;
    EXPECT_LE(r.segments.size(), last + 1);
    size_t rebuilt = 0;
    for (const auto& p : piece.Profiles()) rebuilt += p->EndElements().empty() ? 0 : 1;
    if (c.stopAtThickLines) {
      EXPECT_LE(rebuilt, 1u);
    }
  }
}

}  // namespace
