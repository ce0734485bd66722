// The viewport's screen lines, clipped to the screen, checked against a clipper of the test's
// own; mirroring; the shared state's flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "tests/ui/ScreenFixture.h"  // the data folder of the text tables
#include "tests/ui/program/GraphicsFixture.h"

namespace {

struct Segment {
  double x1, y1, x2, y2;
};

// Parametric clipping to columns 0..800 and rows 0..600: the part of the segment inside.
std::optional<Segment> ReferenceClip(Segment s) {
  double t0 = 0, t1 = 1;
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {s.x1, 800 - s.x1, s.y1, 600 - s.y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return std::nullopt;
  return Segment{s.x1 + t0 * dx, s.y1 + t0 * dy, s.x1 + t1 * dx, s.y1 + t1 * dy};
}

using ViewportTest = GraphicsFixture;

TEST_F(ViewportTest, LinesAreClippedToTheScreenAsAnIndependentClipperClipsThem) {
  struct Case {
    Segment line;
    std::optional<Segment> drawn;  // as the clipping must give it
  } cases[] = {
      {{-100, 300, 900, 300}, Segment{0, 300, 800, 300}},
      {{-10, -10, -5, 700}, std::nullopt},
      {{400, 500, 1000, -100}, Segment{400, 500, 800, 100}},
      {{100, -50, 100, 700}, Segment{100, 0, 100, 600}},
      {{-20, 10, 10, -20}, std::nullopt},  // passes by the top-left corner
      {{-100, 100, 100, -100}, Segment{0, 0, 0, 0}},
      {{10, 20, 700, 580}, Segment{10, 20, 700, 580}},
      {{200, 700, 900, 0}, Segment{300, 600, 800, 100}},
  };
  for (const Case& c : cases) {
    const std::optional<Segment> reference = ReferenceClip(c.line);
    ASSERT_EQ(reference.has_value(), c.drawn.has_value()) << c.line.x1 << "," << c.line.y1;
    std::vector<UCHAR> expected(kW * kH, 0);
    gui::Screen()->Clear();
    if (reference) {
      EXPECT_NEAR(reference->x1, c.drawn->x1, 1e-9);
      EXPECT_NEAR(reference->y1, c.drawn->y1, 1e-9);
      EXPECT_NEAR(reference->x2, c.drawn->x2, 1e-9);
      EXPECT_NEAR(reference->y2, c.drawn->y2, 1e-9);
      gui::Screen()->BeginDraw(nullptr);
      gui::Screen()->Line(nullptr, int(reference->x1), int(reference->y1), int(reference->x2),
                          int(reference->y2), PegColor(PegColorWhite, PegColorWhite));
      gui::Screen()->EndDraw();
      expected = Frame();
      gui::Screen()->Clear();
    }
    GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
    vp.DrawLine2D(c.line.x1, c.line.y1, c.line.x2, c.line.y2, 0);
    EXPECT_TRUE(Frame() == expected) << c.line.x1 << "," << c.line.y1 << " - " << c.line.x2
                                     << "," << c.line.y2;
  }
}

// A segment with an end that is no number (a plot's NaN, an infinity) draws nothing. Regression:
// NaN passed every comparison of the clip and reached the screen as the int's lowest value, a
// line of 2^31 pixels walked under the drawing lock (minutes without a key); the segments
// beside it are drawn as ever.
TEST_F(ViewportTest, ASegmentWithAnEndThatIsNoNumberDrawsNothing) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const Segment cases[] = {{400, 300, 400, nan}, {nan, nan, 100, 100}, {400, 300, inf, 300},
                           {-inf, 300, inf, 300},  {400, -inf, 400, 300}, {nan, 300, 500, nan}};
  GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
  for (const Segment& c : cases) {
    gui::Screen()->Clear();
    vp.DrawLine2D(c.x1, c.y1, c.x2, c.y2, 0);
    const std::vector<UCHAR> frame = Frame();
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](UCHAR p) { return p == 0; }))
        << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
  vp.DrawLine2D(10, 20, 700, 20, 0);
  EXPECT_EQ(gui::Screen()->GetPixel(350, 20), PegColorWhite);
}

TEST_F(ViewportTest, SegmentsGoThroughTheMirrorAndTheTransform) {
  GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
  struct Case {
    bool x, y, z;
    double out[3];
  } cases[] = {
      {false, false, false, {1, 2, 3}},
      {false, true, true, {1, -2, -3}},
      {true, false, false, {-1, 2, 3}},
  };
  for (const Case& c : cases) {
    GraphicViewport v(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
    if (c.x) v.SelectAxisX(), v.ToggleMirrorOfSelectedAxis();
    if (c.y) v.SelectAxisY(), v.ToggleMirrorOfSelectedAxis();
    if (c.z) v.SelectAxisZ(), v.ToggleMirrorOfSelectedAxis();
    double p[3] = {1, 2, 3};
    v.ApplyMirror(p[0], p[1], p[2]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p[i], c.out[i]) << c.x << c.y << c.z;
  }
  // Toggling twice restores the flag; with nothing selected nothing toggles.
  vp.ToggleMirrorOfSelectedAxis();
  EXPECT_FALSE(vp.IsMirroredX() || vp.IsMirroredY() || vp.IsMirroredZ());
  vp.SelectAxisY();
  vp.ToggleMirrorOfSelectedAxis();
  EXPECT_TRUE(vp.IsMirroredY());
  vp.ToggleMirrorOfSelectedAxis();
  EXPECT_FALSE(vp.IsMirroredY());

  // (10, 20, 0) mirrored in Y lands 10 right of and 20 below the screen origin.
  vp.SelectAxisY();
  vp.ToggleMirrorOfSelectedAxis();
  ViewTransform vt = Identity(400, 300);
  vp.DrawSegment3D(10, 20, 0, 10, 20, 0, 0, vt);
  const std::vector<UCHAR> f = Frame();
  EXPECT_EQ(At(f, 410, 320), PegColorWhite);
  EXPECT_EQ(Lit(f), 1);
}

TEST_F(ViewportTest, PacingFollowsTheAnimationAndNeitherDrawingMode) {
  GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
  EXPECT_EQ(vp.GetContinue(), 1);
  EXPECT_DOUBLE_EQ(vp.GetAnimationFeed(), 100.0);
  struct Case {
    uint8_t on, finished, profile;
    bool animating;
  } cases[] = {{1, 0, 0, true}, {1, 1, 0, false}, {1, 0, 1, false}, {0, 0, 0, false}};
  for (const Case& c : cases) {
    vp.SetAnimation(c.on);
    vp.SetFinishedDrawingMode(c.finished);
    vp.SetProgrammedProfileMode(c.profile);
    EXPECT_EQ(vp.IsAnimating(), c.animating) << int(c.on) << int(c.finished) << int(c.profile);
  }
  // Turning the animation off also stops an unpaced drawing.
  vp.SetContinue(1);
  vp.SetAnimation(0);
  EXPECT_EQ(vp.GetContinue(), 0);

  vp.SetCurrentPoint(1, 2, 3);
  vp.SetToolNumber(4);
  vp.SetFeed(250);
  vp.SetAnimationFeed(600, 75);
  GraphicViewport::Status s;
  vp.GetStatus(&s);
  EXPECT_EQ(s.x, 1);
  EXPECT_EQ(s.y, 2);
  EXPECT_EQ(s.z, 3);
  EXPECT_EQ(s.t, 4);
  EXPECT_EQ(s.f, 250);
  EXPECT_EQ(s.percent, 75);
}

}  // namespace
