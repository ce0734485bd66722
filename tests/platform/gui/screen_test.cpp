#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "GuiTestFixture.h"

using namespace gui;

namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

using ScreenTest = GuiTest;

TEST_F(ScreenTest, PaletteHasNamedColoursCubeGreysAndBlack) {
  struct Case { int index; int r, g, b; } cases[] = {
      {0, 0, 0, 0}, {7, 192, 192, 192}, {9, 255, 0, 0}, {11, 255, 255, 0}, {12, 0, 0, 255},
      {15, 255, 255, 255}, {51, 255, 255, 0}, {82, 0, 255, 51}, {87, 255, 255, 51},
      {195, 255, 255, 204}, {217, 153, 153, 255}, {236, 68, 68, 68}, {247, 255, 255, 255}, {255, 0, 0, 0}};
  for (const Case& c : cases) {
    const PaletteEntry& e = GuiPalette::Entry(c.index);
    EXPECT_EQ(e.r, c.r) << c.index;
    EXPECT_EQ(e.g, c.g) << c.index;
    EXPECT_EQ(e.b, c.b) << c.index;
  }
}

TEST_F(ScreenTest, FilledRectangleAndOutline) {
  Scr()->Rectangle(nullptr, PegRect(10, 10, 19, 19), PegColor(PegColorRed, PegColorBlue, CF_FILL), 1);
  EXPECT_EQ(CountColor(PegRect(10, 10, 19, 19), PegColorRed), 36);
  EXPECT_EQ(CountColor(PegRect(10, 10, 19, 19), PegColorBlue), 64);
  EXPECT_EQ(Scr()->GetPixel(20, 20), PegColorBlack);
}

TEST_F(ScreenTest, XorLineDrawnTwiceRestoresThePicture) {
  Scr()->Rectangle(nullptr, PegRect(0, 0, 99, 99), PegColor(7, 7, CF_FILL), 0);
  PegColor x(82, 82, CF_XOR);
  Scr()->Line(nullptr, 0, 0, 99, 50, x, 1);
  EXPECT_GT(CountColor(PegRect(0, 0, 99, 99), 7 ^ 82), 90);
  Scr()->Line(nullptr, 0, 0, 99, 50, x, 1);
  EXPECT_EQ(CountColor(PegRect(0, 0, 99, 99), 7), 100 * 100);
}

// A line whose end lies far off the screen (a plot's point at infinity arrives as the int's
// lowest value) draws what of it is on the screen and no more. Regression: it was walked pixel by
// pixel over its whole 2^31 pixels under the drawing lock, minutes in which the display's thread
// waited for the lock and no key, not even the panel's emergency, reached the machine.
TEST_F(ScreenTest, ALineFarPastTheScreenDrawsItsVisiblePartOnly) {
  constexpr int kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
  struct Case {
    const char* what;
    int x1, y1, x2, y2, width;
    PegRect drawn;  // where the white pixels are (empty: none)
    int count;
  } cases[] = {
      {"down to the lowest int", 100, 100, 100, kLow, 1, PegRect(100, 0, 100, 100), 101},
      {"across, both ends far", kLow, 300, kHigh, 300, 1, PegRect(0, 300, 799, 300), 800},
      {"wide, across", kLow, 300, kHigh, 300, 3, PegRect(0, 299, 799, 301), 2400},
      {"diagonal from far off", -1000000, -1000000, 50, 50, 1, PegRect(0, 0, 50, 50), 51},
      {"wholly off the screen", kLow, kLow, -5, kHigh, 1, PegRect(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scr()->Clear();
    Scr()->Line(nullptr, c.x1, c.y1, c.x2, c.y2, PegColor(PegColorWhite, 0), c.width);
    EXPECT_EQ(CountColor(PegRect(0, 0, 799, 599), PegColorWhite), c.count);
    if (c.count) {
      EXPECT_EQ(BoundsOf(PegRect(0, 0, 799, 599), PegColorWhite), c.drawn);
    }
  }
}

TEST_F(ScreenTest, CircleOutlineStaysOnItsRadius) {
  Scr()->Circle(nullptr, 100, 100, 20, PegColor(PegColorWhite, 0), 1);
  PegRect b = BoundsOf(PegRect(0, 0, 200, 200), PegColorWhite);
  EXPECT_EQ(b, PegRect(80, 80, 120, 120));
  EXPECT_EQ(Scr()->GetPixel(100, 100), PegColorBlack);
}

TEST_F(ScreenTest, SectorFillsOnlyItsQuadrant) {
  Scr()->Sector(nullptr, 100, 100, 10, 0, 90, PegColor(PegColorWhite, 0), 1);
  EXPECT_EQ(Scr()->GetPixel(105, 95), PegColorWhite);  // up and to the right
  EXPECT_EQ(Scr()->GetPixel(95, 105), PegColorBlack);
  EXPECT_EQ(Scr()->GetPixel(95, 95), PegColorBlack);
}

TEST_F(ScreenTest, RunLengthBitmapDrawsLikeItsRawPixels) {
  std::vector<UCHAR> raw(20 * 4);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = i % 20 < 12 ? 82 : UCHAR(i % 7 + 30);
  std::vector<UCHAR> rle = RleEncode(raw.data(), 20, 4);
  EXPECT_LT(rle.size(), raw.size());
  PegBitmap packed = MakeBitmap(20, 4, rle.data(), BMF_RLE);
  EXPECT_EQ(BitmapPixels(packed), raw);
  Scr()->Bitmap(nullptr, PegPoint{300, 300}, &packed);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(Scr()->GetPixel(300 + x, 300 + y), raw[size_t(y) * 20 + x]);
}

// A run-length bitmap is decoded row by row as it is drawn: under a clip that starts below its
// first rows or leaves out columns it draws what its raw pixels would, and a record running on
// into the next row (none of ours does) goes on there as in the whole picture.
TEST_F(ScreenTest, AClippedRunLengthBitmapDrawsLikeItsRawPixels) {
  std::vector<UCHAR> raw(20 * 6);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = (i / 20) % 2 ? UCHAR(40 + i % 20 / 4) : UCHAR(i % 5 + 60);
  std::vector<UCHAR> rle = RleEncode(raw.data(), 20, 6);
  PegBitmap packed = MakeBitmap(20, 6, rle.data(), BMF_RLE), plain = MakeBitmap(20, 6, raw.data());
  for (const PegRect& clip : {PegRect(300, 303, 319, 305), PegRect(305, 300, 310, 305), PegRect(290, 304, 330, 304)}) {
    SCOPED_TRACE(clip.wTop);
    Scr()->Clear();
    Scr()->BeginDraw(nullptr, clip);
    Scr()->Bitmap(nullptr, PegPoint{300, 300}, &packed);
    Scr()->EndDraw();
    Scr()->BeginDraw(nullptr, PegRect(clip.wLeft + 100, clip.wTop, clip.wRight + 100, clip.wBottom));
    Scr()->Bitmap(nullptr, PegPoint{400, 300}, &plain);
    Scr()->EndDraw();
    for (int y = 298; y < 308; ++y)
      for (int x = 298; x < 322; ++x) ASSERT_EQ(Scr()->GetPixel(x, y), Scr()->GetPixel(x + 100, y)) << x << "," << y;
    EXPECT_NE(Scr()->GetPixel(306, clip.wTop), PegColorBlack);  // drawn inside the clip
  }
  UCHAR across[] = {0x85, 5};  // six 5s in rows of three
  PegBitmap two = MakeBitmap(3, 2, across, BMF_RLE);
  EXPECT_EQ(BitmapPixels(two), std::vector<UCHAR>(6, 5));
  Scr()->Bitmap(nullptr, PegPoint{10, 10}, &two);
  EXPECT_EQ(Scr()->GetPixel(12, 11), 5);
}

// The animation frames are decoded again at each drawing, into the screen's own buffer: a
// frame drawn after a larger one, and records running past the image's end, decode as alone.
TEST_F(ScreenTest, RunLengthBitmapsDrawnInTurnEachDrawTheirOwnPixels) {
  std::vector<UCHAR> large(40 * 6, UCHAR(90));
  std::vector<UCHAR> largeRle = RleEncode(large.data(), 40, 6);
  PegBitmap big = MakeBitmap(40, 6, largeRle.data(), BMF_RLE);
  UCHAR records[] = {0x81, 7, 0x01, 9, 10, 0x83, 11};  // 7 7, 9 10, then 11 11 11 11 cut at 5
  PegBitmap small = MakeBitmap(5, 1, records, BMF_RLE);
  EXPECT_EQ(BitmapPixels(small), (std::vector<UCHAR>{7, 7, 9, 10, 11}));
  Scr()->Bitmap(nullptr, PegPoint{100, 100}, &big);
  Scr()->Bitmap(nullptr, PegPoint{200, 100}, &small);
  const UCHAR expected[] = {7, 7, 9, 10, 11};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(Scr()->GetPixel(200 + x, 100), expected[x]) << x;
  EXPECT_EQ(Scr()->GetPixel(205, 100), PegColorBlack);
  EXPECT_EQ(Scr()->GetPixel(139, 105), 90);
}

TEST_F(ScreenTest, CaptureIsAnEightBitBmpWithThePalette) {
  Scr()->Rectangle(nullptr, PegRect(0, 0, 799, 0), PegColor(195, 195, CF_FILL), 0);
  std::vector<uint8_t> bmp = Scr()->CaptureBmp(PegRect(0, 0, 799, 599));
  ASSERT_GT(bmp.size(), 1078u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Le32(bmp, 2), bmp.size());
  EXPECT_EQ(Le32(bmp, 18), 800u);
  EXPECT_EQ(Le32(bmp, 22), 600u);
  EXPECT_EQ(bmp[28], 8);
  uint32_t offset = Le32(bmp, 10);
  EXPECT_EQ(bmp.size(), offset + 800u * 600u);
  EXPECT_EQ(bmp[54 + 4 * 195 + 0], 204);  // palette entries are blue, green, red, 0
  EXPECT_EQ(bmp[54 + 4 * 195 + 2], 255);
  EXPECT_EQ(bmp[offset + 599u * 800u], 195);  // rows bottom-up: the top row comes last
}

// A standard reader opens the capture; ImageMagick is a manual tool here, so the test is skipped
// where it is not installed.
TEST_F(ScreenTest, CaptureOpensInAStandardReader) {
  // scripts/setup.sh installs it: a missing tool is a failure, never a skip.
  ASSERT_EQ(std::system("command -v identify > /dev/null 2>&1"), 0) << "identify not installed";
  Scr()->Rectangle(nullptr, PegRect(0, 0, 799, 599), PegColor(195, 195, CF_FILL), 0);
  std::vector<uint8_t> bmp = Scr()->CaptureBmp(PegRect(0, 0, 799, 599));
  std::string path = ::testing::TempDir() + "gui_capture.bmp";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bmp.data(), 1, bmp.size(), f);
  std::fclose(f);
  std::string cmd = "identify -format '%w %h %z %[pixel:p{10,10}]' " + path;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char out[256] = {};
  size_t n = std::fread(out, 1, sizeof out - 1, p);
  pclose(p);
  EXPECT_EQ(std::string(out, n), "800 600 8 srgb(255,255,204)");
}
