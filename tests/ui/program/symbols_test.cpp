// Symbols of the graphic windows: axis letters, the origin marker, and the summary texts.
#include <gtest/gtest.h>

#include "tests/ui/ScreenFixture.h"  // the data folder of the text tables
#include "tests/ui/program/GraphicsFixture.h"

namespace {

using SymbolsTest = GraphicsFixture;

TEST_F(SymbolsTest, AxisLettersShowTheDirectionAndNothingWithoutOne) {
  IsoChannel& graph = Open(3);
  ASSERT_EQ(graph.GetAxisLetter(0), 'X');
  ASSERT_EQ(graph.GetAxisLetter(1), 'Y');
  ASSERT_EQ(graph.GetAxisLetter(2), 'Z');
  GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
  const ViewTransform vt = Identity(400, 300);
  struct Case {
    int32_t direction[3];
    std::vector<std::wstring> texts;
  } cases[] = {
      {{1, -1, 0}, {L"X", L"Y-"}},
      {{-1, 2, 1}, {L"X-", L"Z"}},
      {{0, 0, 0}, {}},
  };
  const int32_t axes[3] = {0, 1, 2};
  for (const Case& c : cases) {
    std::vector<std::wstring> texts;
    for (const auto& t : GraphicViewportProbe::AxisLetters(vp, vt, c.direction, axes))
      texts.push_back(t.text);
    EXPECT_EQ(texts, c.texts);
  }
  // At the arrow tips: X at (50, 5), not mirrored even with the X mirror on.
  vp.SelectAxisX();
  vp.ToggleMirrorOfSelectedAxis();
  const int32_t d[3] = {1, 1, 1};
  const auto letters = GraphicViewportProbe::AxisLetters(vp, vt, d, axes);
  ASSERT_EQ(letters.size(), 3u);
  EXPECT_EQ(letters[0].col, 450);
  EXPECT_EQ(letters[0].row, 295);
  EXPECT_EQ(letters[1].col, 405);
  EXPECT_EQ(letters[1].row, 250);
}

TEST_F(SymbolsTest, SummaryShowsTheWorkingTimeAndTheCyclesDone) {
  const ViewTransform vt = Identity(400, 282);
  const int col = 10, first = 35;
  struct Case {
    int32_t seconds;
    const wchar_t* time;
  } times[] = {{3725, L"01:02:05"}, {61, L"00:01:01"}, {360000, L"100:00:00"}, {0, L"00:00:00"}};
  const int32_t none[CYCLE_OPERATIONS] = {};
  for (const Case& c : times) {
    const auto texts = GraphicViewportProbe::Summary(vt, c.seconds, none);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, L"Working time:");
    EXPECT_EQ(texts[1].text, c.time);
    EXPECT_EQ(texts[0].col, col);
    EXPECT_EQ(texts[0].row, first);
    EXPECT_EQ(texts[1].row, first + 18);
  }
  int32_t counts[CYCLE_OPERATIONS] = {};
  counts[OP_DRILLING] = 3;
  counts[OP_THREADING] = 2;
  counts[OP_BORING] = 1;
  counts[OP_TAPPING] = 0;
  counts[OP_REAMING] = -4;  // none counted
  const auto texts = GraphicViewportProbe::Summary(vt, 0, counts);
  ASSERT_EQ(texts.size(), 5u);
  const std::wstring rows[3] = {L"000003 DRILLING", L"000002 THREADING", L"000001 BORING"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(texts[2 + i].text, rows[i]);
    EXPECT_EQ(texts[2 + i].row, first + 48 + 20 * i);
  }
  // Every operation in its place in the display order: drilling, tapping, threading, boring,
  // reaming.
  const int32_t all[CYCLE_OPERATIONS] = {1, 2, 3, 4, 5};  // indexed by operation
  const auto ordered = GraphicViewportProbe::Summary(vt, 0, all);
  ASSERT_EQ(ordered.size(), 7u);
  EXPECT_EQ(ordered[2].text, L"000001 DRILLING");
  EXPECT_EQ(ordered[3].text, L"000002 TAPPING");
  EXPECT_EQ(ordered[4].text, std::wstring(L"00000") + std::to_wstring(all[OP_THREADING]) +
                                 L" THREADING");
  EXPECT_EQ(ordered[5].text, std::wstring(L"00000") + std::to_wstring(all[OP_BORING]) +
                                 L" BORING");
  EXPECT_EQ(ordered[6].text, std::wstring(L"00000") + std::to_wstring(all[OP_REAMING]) +
                                 L" REAMING");
}

TEST_F(SymbolsTest, TheOriginMarkerStandsAtTheModelZeroForOriginsOutsideTheTable) {
  GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
  ViewTransform vt = Identity(400, 300);
  vt.Translate(30, 40, 0);
  for (int32_t origin : {0, 251, -3}) {
    gui::Screen()->Clear();
    vp.DrawOriginMarker(vt, origin, 0, 1, 2, 0);
    const std::vector<UCHAR> f = Frame();
    EXPECT_EQ(At(f, 436, 260), PegColorWhite) << origin;  // the circle's right edge
    EXPECT_EQ(At(f, 430, 254), PegColorWhite) << origin;  // its top
    EXPECT_EQ(At(f, 437, 260), 0) << origin;
  }
}

TEST_F(SymbolsTest, FiguresAreCutAsDrawnAndTheTriadFollowsTheMirror) {
  const ViewTransform vt = Identity(400, 300);
  struct Case {
    const char* name;
    void (*draw)(GraphicViewport&, const ViewTransform&);
    uint64_t lines;
  } cases[] = {
      {"triad", [](GraphicViewport& v, const ViewTransform& t) { v.DrawAxisTriad(t); }, 27},
      {"square", [](GraphicViewport& v, const ViewTransform& t) { v.DrawPointSquare(1, 2, 3, 0, t); },
       4},
      {"cross", [](GraphicViewport& v, const ViewTransform& t) { v.DrawPointCross(1, 2, 3, 0, t); },
       2},
      {"bar", [](GraphicViewport& v, const ViewTransform& t) { v.DrawMarkerBar(1, 2, 3, 0, t); }, 4},
      // Two circles of 73 points joined into one run, then four lines along the axis; with
      // both ends at one height the circle is drawn twice and the lines have no length.
      {"cylinder Z",
       [](GraphicViewport& v, const ViewTransform& t) { v.DrawCylinderZ(0, 0, 5, 10, 5, t, 0); },
       145 + 4},
      {"cylinder X",
       [](GraphicViewport& v, const ViewTransform& t) { v.DrawCylinderX(0, 0, 0, 10, 20, t, 0); },
       145 + 4},
  };
  for (const Case& c : cases) {
    GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
    c.draw(vp, vt);
    EXPECT_EQ(GraphicViewportProbe::LinesAsked(vp), c.lines) << c.name;
  }
  // The X arrow's base stands at x 45: right of the origin, left of it when X is mirrored.
  for (bool mirrored : {false, true}) {
    gui::Screen()->Clear();
    GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
    if (mirrored) {
      vp.SelectAxisX();
      vp.ToggleMirrorOfSelectedAxis();
    }
    vp.DrawAxisTriad(vt);
    const std::vector<UCHAR> f = Frame();
    EXPECT_EQ(At(f, 445, 298) == 82, !mirrored);
    EXPECT_EQ(At(f, 355, 298) == 82, mirrored);
  }
}

}  // namespace
