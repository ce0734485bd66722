// The areas a display sends again: only what differs from the frame on show.
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "GuiTestFixture.h"
#include "platform/gui/Bitmap.h"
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
// held on one frame) is not counted: the display is not woken and has nothing to send.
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
  std::vector<uint8_t> rows(SCREEN_HEIGHT);
  Scr()->TakeDrawnRows(now.data(), rows.data());
  int woken = 0;
  static int* s_woken;
  s_woken = &woken;
  Scr()->SetChangeHook([] { ++*s_woken; });
  const uint64_t before = Scr()->Generation();
  paint(PegColorRed);
  Scr()->TakeDrawnRows(now.data(), rows.data());
  EXPECT_EQ(Scr()->Generation(), before);
  EXPECT_EQ(woken, 0);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), 1), 0);
  EXPECT_TRUE(ChangedAreas(shown.data(), now.data()).empty());
  paint(PegColorBlue);
  Scr()->SetChangeHook(nullptr);
  EXPECT_EQ(Scr()->Generation(), before + 1);
  EXPECT_EQ(woken, 1);
  Scr()->CopyFrameBuffer(now.data());
  EXPECT_EQ(ChangedAreas(shown.data(), now.data()), std::vector<PegRect>{PegRect(250, 220, 549, 369)});
}

// Every way of writing pixels counts a row as drawn only when one of its pixels changes: the
// main menu's animation redraws its whole picture 25 times a second, and the display looks at
// the few rows in which two frames differ.
TEST_F(FrameChangesTest, EachWayOfDrawingCountsOnlyTheRowsItChanges) {
  // The screen holds a red block in rows 100..109, columns 200..299, on black.
  std::vector<UCHAR> block(100 * 10, PegColorRed);
  std::vector<UCHAR> lower = block;  // the same block with rows 104 and 105 blue in part
  for (int x = 10; x < 20; ++x) lower[size_t(4 * 100 + x)] = lower[size_t(5 * 100 + x)] = PegColorBlue;
  std::vector<UCHAR> holes(100 * 10, PegColorNone);  // transparent but for one pixel in row 107
  holes[size_t(7 * 100 + 50)] = PegColorLightGreen;
  std::vector<UCHAR> rle = RleEncode(lower.data(), 100, 10);
  PegBitmap same = MakeBitmap(100, 10, block.data()), raw = MakeBitmap(100, 10, lower.data());
  PegBitmap packed = MakeBitmap(100, 10, rle.data(), BMF_RLE);
  PegBitmap clear = MakeBitmap(100, 10, holes.data(), BMF_HAS_TRANS);
  clear.dTransColor = PegColorNone;
  const PegColor red(PegColorRed, PegColorRed, CF_FILL);
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<int> rows;  // the rows taken afterwards
  } cases[] = {
      {"the same fill", [&] { Scr()->Rectangle(nullptr, PegRect(200, 100, 299, 109), red, 0); }, {}},
      {"a fill that changes one row in part",
       [&] { Scr()->Rectangle(nullptr, PegRect(250, 103, 320, 103), red, 0); }, {103}},
      {"the same pixel", [&] { Scr()->SetPixel(nullptr, 210, 101, red); }, {}},
      {"another pixel", [&] { Scr()->SetPixel(nullptr, 210, 99, red); }, {99}},
      {"the same bitmap", [&] { Scr()->Bitmap(nullptr, PegPoint{200, 100}, &same); }, {}},
      {"a bitmap two rows of which differ", [&] { Scr()->Bitmap(nullptr, PegPoint{200, 100}, &raw); }, {104, 105}},
      {"the same, run-length", [&] { Scr()->Bitmap(nullptr, PegPoint{200, 100}, &packed); }, {104, 105}},
      {"a transparent bitmap", [&] { Scr()->Bitmap(nullptr, PegPoint{200, 100}, &clear); }, {107}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scr()->Clear();
    Scr()->BeginDraw(nullptr);
    Scr()->Rectangle(nullptr, PegRect(200, 100, 299, 109), red, 0);
    Scr()->EndDraw();
    std::vector<UCHAR> frame = Frame(), shown;
    std::vector<uint8_t> rows(SCREEN_HEIGHT);
    Scr()->TakeDrawnRows(frame.data(), rows.data());
    shown = frame;
    const uint64_t before = Scr()->Generation();
    Scr()->BeginDraw(nullptr);
    c.draw();
    Scr()->EndDraw();
    Scr()->TakeDrawnRows(frame.data(), rows.data());
    std::vector<int> taken;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
      if (rows[size_t(y)]) taken.push_back(y);
    EXPECT_EQ(taken, c.rows);
    EXPECT_EQ(Scr()->Generation(), before + (c.rows.empty() ? 0 : 1));
    // What was taken is what the screen holds now.
    std::vector<UCHAR> whole = Frame();
    Scr()->CopyFrameBuffer(whole.data());
    EXPECT_EQ(frame, whole);
  }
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
