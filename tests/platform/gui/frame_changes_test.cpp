// The areas a display sends again: only what differs from the frame on show.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "GuiTestFixture.h"
#include "platform/gui/FrameChanges.h"

using namespace gui;

namespace {

std::vector<UCHAR> Frame() { return std::vector<UCHAR>(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT, 0); }

}  // namespace

using FrameChangesTest = GuiTest;

TEST_F(FrameChangesTest, OneAreaPerRunOfChangedRowsAsWideAsItsChangedColumns) {
  const int last = SCREEN_WIDTH - 1, bottom = SCREEN_HEIGHT - 1;
  auto pixel = [](int x, int y) { return PegRect(x, y, x, y); };
  struct Case {
    const char* name;
    std::vector<PegRect> changed;  // the pixels of these rectangles change
    std::vector<PegRect> areas;
  } cases[] = {
      {"nothing changed", {}, {}},
      {"one pixel", {pixel(10, 20)}, {pixel(10, 20)}},
      {"the corners of the screen", {pixel(0, 0), pixel(last, 0), pixel(0, bottom), pixel(last, bottom)},
       {PegRect(0, 0, last, 0), PegRect(0, bottom, last, bottom)}},
      {"two neighbouring rows far apart in x", {pixel(700, 30), pixel(3, 31)}, {PegRect(3, 30, 700, 31)}},
      {"two bands with an unchanged row between", {pixel(5, 5), pixel(6, 6), pixel(400, 8)},
       {PegRect(5, 5, 6, 6), pixel(400, 8)}},
      {"a block", {PegRect(100, 50, 199, 59)}, {PegRect(100, 50, 199, 59)}},
      {"the last pixel of one group of eight and the first of another", {pixel(7, 40), pixel(792, 40)},
       {PegRect(7, 40, 792, 40)}},
      {"the first pixel of one group of eight and the last of another", {pixel(8, 41), pixel(791, 41)},
       {PegRect(8, 41, 791, 41)}},
      {"the whole screen", {PegRect(0, 0, last, bottom)}, {PegRect(0, 0, last, bottom)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UCHAR> shown = Frame(), now = Frame();
    for (const PegRect& r : c.changed)
      for (int y = r.wTop; y <= r.wBottom; ++y)
        for (int x = r.wLeft; x <= r.wRight; ++x) now[size_t(y) * SCREEN_WIDTH + size_t(x)] = 9;
    EXPECT_EQ(ChangedAreas(shown.data(), now.data()), c.areas);
  }
}

// A redraw that paints what is already there (a clock whose text did not change, an animation
// held on one frame) counts as a drawing for the screen, yet leaves nothing to send.
TEST_F(FrameChangesTest, ARedrawOfTheSamePixelsLeavesNothingToShowAndAChangeOnlyItsRows) {
  auto* w = new PegWindow(PegRect(0, 0, 799, 599), FF_NONE);
  Pm()->Add(w);
  auto paint = [&](UCHAR color) {
    w->BeginDraw();
    w->Rectangle(PegRect(250, 220, 549, 369), PegColor(color, color, CF_FILL), 0);
    w->EndDraw();
  };
  paint(PegColorRed);
  std::vector<UCHAR> shown = Frame(), now = Frame();
  Scr()->CopyFrameBuffer(shown.data());
  const uint64_t before = Scr()->Generation();
  paint(PegColorRed);
  Scr()->CopyFrameBuffer(now.data());
  EXPECT_GT(Scr()->Generation(), before);
  EXPECT_TRUE(ChangedAreas(shown.data(), now.data()).empty());
  paint(PegColorBlue);
  Scr()->CopyFrameBuffer(now.data());
  EXPECT_EQ(ChangedAreas(shown.data(), now.data()), std::vector<PegRect>{PegRect(250, 220, 549, 369)});
}

// A display takes only the rows drawn since it last looked: a band redrawn many times a second
// (the main menu's animation) is copied and compared, the rest of the frame is not touched.
TEST_F(FrameChangesTest, OnlyTheRowsDrawnSinceTheLastTakeAreCopiedAndCompared) {
  auto* w = new PegWindow(PegRect(0, 0, 799, 599), FF_NONE);
  Pm()->Add(w);
  std::vector<UCHAR> frame = Frame();
  std::vector<uint8_t> rows(SCREEN_HEIGHT);
  Scr()->TakeDrawnRows(frame.data(), rows.data());
  const std::vector<UCHAR> shown = frame;
  std::fill(frame.begin(), frame.end(), UCHAR(77));  // stale: rows not taken keep this
  w->BeginDraw();
  w->Rectangle(PegRect(10, 100, 20, 103), PegColor(PegColorRed, PegColorRed, CF_FILL), 0);
  w->EndDraw();
  Scr()->TakeDrawnRows(frame.data(), rows.data());
  for (int y = 0; y < SCREEN_HEIGHT; ++y) ASSERT_EQ(rows[size_t(y)], y >= 100 && y <= 103 ? 1 : 0) << y;
  EXPECT_EQ(frame[size_t(99) * SCREEN_WIDTH], 77);
  EXPECT_EQ(frame[size_t(101) * SCREEN_WIDTH + 15], Scr()->GetPixel(15, 101));
  EXPECT_EQ(ChangedAreas(shown.data(), frame.data(), rows.data()), std::vector<PegRect>{PegRect(10, 100, 20, 103)});
  // Nothing drawn since: nothing taken.
  Scr()->TakeDrawnRows(frame.data(), rows.data());
  EXPECT_EQ(std::count(rows.begin(), rows.end(), 1), 0);
  EXPECT_TRUE(ChangedAreas(shown.data(), frame.data(), rows.data()).empty());
}

// The display's thread, which delivers the keys too, takes the frame without waiting: while
// another thread holds the drawing lock (a long drawing) the take fails at once and leaves the
// drawn rows for the next one, which takes them once the drawing has ended.
TEST_F(FrameChangesTest, TheDisplayTakesTheFrameWithoutWaitingForADrawing) {
  std::vector<UCHAR> frame = Frame(), whole = Frame();
  std::vector<uint8_t> rows(SCREEN_HEIGHT);
  Scr()->TakeDrawnRows(frame.data(), rows.data());
  std::atomic<int> step{0};
  std::thread drawing([&] {
    Scr()->BeginDraw(nullptr);
    Scr()->Rectangle(nullptr, PegRect(0, 200, 9, 201), PegColor(PegColorRed, PegColorRed, CF_FILL), 0);
    step = 1;
    while (step.load() != 2) std::this_thread::yield();
    Scr()->EndDraw();
  });
  while (step.load() != 1) std::this_thread::yield();
  EXPECT_FALSE(Scr()->TryTakeDrawnRows(frame.data(), rows.data()));
  EXPECT_FALSE(Scr()->TryCopyFrameBuffer(whole.data()));
  EXPECT_EQ(whole[size_t(200) * SCREEN_WIDTH], 0);
  step = 2;
  drawing.join();
  ASSERT_TRUE(Scr()->TryTakeDrawnRows(frame.data(), rows.data()));
  EXPECT_EQ(rows[200], 1);
  EXPECT_EQ(rows[201], 1);
  EXPECT_EQ(frame[size_t(200) * SCREEN_WIDTH], PegColorRed);
  ASSERT_TRUE(Scr()->TryCopyFrameBuffer(whole.data()));
  EXPECT_EQ(whole[size_t(201) * SCREEN_WIDTH + 9], PegColorRed);
}
