// Arcs and straight moves: the way round, the number of steps unpaced, the helix, and the
// pacing on the manual clock (the drawing runs on a thread of its own, as in the simulation).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "tests/ui/ScreenFixture.h"  // the data folder of the text tables
#include "tests/ui/program/GraphicsFixture.h"

namespace {

using ArcsTest = GraphicsFixture;

TEST_F(ArcsTest, UnpacedArcsRunTheirWayInHalfDegreesAndCloseOnTheEnd) {
  struct Case {
    const char* name;
    double sx, sy, ex, ey;
    int32_t direction;
    uint64_t lines;              // 0.5-degree points and the closing segment
    int litCol, litRow;          // a pixel on the arc
    int darkCol, darkRow;        // a pixel of the circle that is not
  } cases[] = {
      // G2 from 360 down to 90 degrees: three quarters, through 180.
      {"G2", 10, 0, 0, 10, 2, 541 + 1, 300, 300, 470, 230},
      // G3 from 0 up to 90: the quarter between.
      // The end angle is 90 turned by the single-precision pi, a little short of 90: no point
      // falls on it and the closing segment reaches it.
      {"G3", 10, 0, 0, 10, 3, 180 + 1, 470, 229, 300, 300},
      // End on the start: the full circle.
      {"G3 full", 10, 0, 10, 0, 3, 721 + 1, 300, 300, 0, 0},
  };
  for (const Case& c : cases) {
    gui::Screen()->Clear();
    GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
    ViewTransform vt = Identity(400, 300);
    vt.Scale(10);
    vp.DrawArcXY(0, 0, 0, c.sx, c.sy, 0, c.ex, c.ey, 0, c.direction, 0, vt);
    EXPECT_EQ(GraphicViewportProbe::LinesAsked(vp), c.lines) << c.name;
    const std::vector<UCHAR> f = Frame();
    EXPECT_NE(At(f, c.litCol, c.litRow), 0) << c.name;
    if (c.darkCol) {
      EXPECT_EQ(At(f, c.darkCol, c.darkRow), 0) << c.name;
    }
  }
}

TEST_F(ArcsTest, AHelixReachesItsEndHeight) {
  // x across and z upwards: the full turn from z 0 to z -5 falls 50 pixels, half of it by 180.
  ViewTransform vt(10, 0, 0, 0, 0, 0, 10, 0, 0, 1, 0, 0);
  vt.SetScreenOrigin(400, 300);
  GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
  vp.DrawArcXY(0, 0, 0, 10, 0, 0, 10, 0, -5, 3, 0, vt);
  const std::vector<UCHAR> f = Frame();
  int lowest = 0;
  for (int row = 0; row < kH; ++row)
    for (int col = 0; col < kW; ++col)
      if (At(f, col, row)) lowest = std::max(lowest, row);
  EXPECT_EQ(lowest, 350);
  EXPECT_NE(At(f, 300, 325), 0);
}

TEST_F(ArcsTest, SetContinueZeroEndsAnUnpacedArcAfterItsStepAndStillCloses) {
  GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
  ViewTransform vt = Identity(400, 300);
  vt.Scale(10);
  vp.SetContinue(0);
  vp.DrawArcXY(0, 0, 0, 10, 0, 0, 0, 10, 0, 3, 0, vt);
  EXPECT_EQ(GraphicViewportProbe::LinesAsked(vp), 2u);
  EXPECT_NE(At(Frame(), 400, 200), 0);  // the closing segment reached (0, 10)
}

TEST_F(ArcsTest, ArcStepsFollowTheAnimationFeed) {
  GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
  vp.SetAnimation(1);
  struct Case {
    double feed, radius, sweep;
    double msPerUnit, step, total;
  } cases[] = {
      {600, 10, 90, 100, 360 / (2 * 10 * ViewTransform::kPi), 1570.796},
      {6000, 1, 360, 10, 360 / (2 * ViewTransform::kPi), 62.832},
      // A feed of 0 is paced at 100, not divided by.
      {0, 10, 90, 600, 360 / (2 * 10 * ViewTransform::kPi), 9424.778},
      {-5, 10, 90, 600, 360 / (2 * 10 * ViewTransform::kPi), 9424.778},
  };
  for (const Case& c : cases) {
    vp.SetAnimationFeed(c.feed, 100);
    double total = 0, step = 0;
    const double ms = vp.ComputeArcStep(&total, c.sweep, c.radius, &step);
    EXPECT_NEAR(ms, c.msPerUnit, 1e-9) << c.feed;
    EXPECT_NEAR(step, c.step, 1e-9) << c.feed;
    EXPECT_NEAR(total, c.total, 1e-3) << c.feed;
    EXPECT_TRUE(std::isfinite(ms) && std::isfinite(step) && std::isfinite(total));
  }
  vp.SetAnimation(0);
  double total = 0, step = 0;
  vp.ComputeArcStep(&total, 90, 10, &step);
  EXPECT_EQ(step, 0.5);
}

// The drawing thread spins in its waits; the test moves the manual clock and watches the point.
// The clock may run far ahead of a drawing thread kept off the processor (a loaded machine): only
// a guard on the host's time ends a drawing that never finishes.
TEST_F(ArcsTest, APacedArcStepsOneUnitOfArcEveryHundredMilliseconds) {
  GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
  ViewTransform vt = Identity(400, 300);
  vt.Scale(10);
  vp.SetAnimationFeed(600, 100);
  vp.SetAnimation(1);
  const double step = 360 / (2 * 10 * ViewTransform::kPi);  // 5.73 degrees
  const int32_t start = g_CNC.GetTimeMs();
  std::atomic<bool> done{false};
  std::thread drawing([&] {
    vp.DrawArcXY(0, 0, 0, 10, 0, 0, 0, 10, 0, 3, 0, vt);
    done = true;
  });
  double lastAngle = 0;
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!done) {
    GraphicViewport::Status s;
    vp.GetStatus(&s);
    const int32_t elapsed = g_CNC.GetTimeMs() - start;
    lastAngle = std::atan2(s.y, s.x) * 180 / ViewTransform::kPi;
    // Never ahead of one step per 100 ms.
    EXPECT_LE(lastAngle, (elapsed / 100) * step + 1e-6) << elapsed;
    if (std::chrono::steady_clock::now() > guard) {  // never finished: end it and fail below
      vp.SetAnimation(0);
      break;
    }
    AdvanceMs(1);
    std::this_thread::yield();
  }
  drawing.join();
  EXPECT_GE(g_CNC.GetTimeMs() - start, 16 * 100);  // 16 points, each followed by its wait
  GraphicViewport::Status s;
  vp.GetStatus(&s);
  EXPECT_NEAR(std::atan2(s.y, s.x) * 180 / ViewTransform::kPi, 15 * step, 1e-3);
}

TEST_F(ArcsTest, AShortPacedLineTakesItsTimeWithTheMarkerAtItsEndFromTheFirstStep) {
  GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
  ViewTransform vt = Identity(400, 300);
  vt.Scale(100);
  vp.SetAnimationFeed(6000, 100);
  vp.SetToolDimensions(0, 0, 0);  // the small cross
  vp.SetAnimation(1);
  const int32_t start = g_CNC.GetTimeMs();
  std::atomic<bool> done{false};
  std::thread drawing([&] {
    vp.DrawLineAnimated(0, 0, 0, 1, 0, 0, 0, vt);
    done = true;
  });
  // With the clock held the drawing waits after its first step; by then the marker stands.
  auto crossAt = [&](int col) {
    const std::vector<UCHAR> f = Frame();
    return At(f, col, 298) == 82 && At(f, col, 302) == 82;
  };
  while (!crossAt(400) && !crossAt(500)) std::this_thread::yield();
  EXPECT_TRUE(crossAt(500));
  EXPECT_FALSE(crossAt(400));
  while (!done) {
    AdvanceMs(1);
    std::this_thread::yield();
  }
  drawing.join();
  EXPECT_GE(g_CNC.GetTimeMs() - start, 10);
  GraphicViewport::Status s;
  vp.GetStatus(&s);
  EXPECT_EQ(s.x, 1);
  EXPECT_TRUE(crossAt(500));
}

}  // namespace
