/*
 * Paints the debugger's marks pixel by pixel into byte arrays and hands them out as 8-bit raw
 * bitmaps. The first GetPicture call builds the whole set in one static object, with Draw
 * combining the shape helpers; later calls return pointers into that object. Shapes painted later
 * cover earlier ones, so the order of calls inside Draw matters.
 */
#include "ui/service/plcdebug/PlcDebugPictures.h"

#include <array>

namespace plcdebug {

namespace {

constexpr UCHAR kRed = 9;
constexpr UCHAR kYellow = 11;
constexpr int N = kPictureSize;
constexpr int C = N / 2;  // the centre pixel

using Pixels = std::array<UCHAR, N * N>;

// Points outside the picture are dropped, so the shapes need no clipping of their own. Pixels lie
// row by row: x 3, y 2 is index 2 * 25 + 3 = 53.
void Put(Pixels& p, int x, int y, UCHAR c) {
  if (x >= 0 && x < N && y >= 0 && y < N) p[size_t(y * N + x)] = c;
}

void Disc(Pixels& p, int radius, UCHAR c) {
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x)
      if ((x - C) * (x - C) + (y - C) * (y - C) <= radius * radius) Put(p, x, y, c);
}

void Ring(Pixels& p, int radius, UCHAR c) {
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      const int d = (x - C) * (x - C) + (y - C) * (y - C);
      // Radius 10 keeps squared distances from 64 to 100, a band about two pixels wide.
      if (d <= radius * radius && d >= (radius - 2) * (radius - 2)) Put(p, x, y, c);
    }
}

// A shaft from the left and a head that points right.
void Arrow(Pixels& p) {
  for (int y = C - 2; y <= C + 2; ++y)
    for (int x = 3; x < 13; ++x) Put(p, x, y, kYellow);
  // The head narrows by one pixel per column on both sides: column 13 spans rows 4 to 20, column
  // 21 only row 12.
  for (int x = 13; x < 22; ++x)
    for (int y = C - (21 - x); y <= C + (21 - x); ++y) Put(p, x, y, kYellow);
}

void Square(Pixels& p) {
  for (int k = 4; k <= 20; ++k) {
    Put(p, k, 4, kYellow);
    Put(p, k, 20, kYellow);
    Put(p, 4, k, kYellow);
    Put(p, 20, k, kYellow);
  }
}

void Bar(Pixels& p, bool vertical) {
  for (int k = 8; k <= 16; ++k)
    for (int w = C - 1; w <= C + 1; ++w) vertical ? Put(p, w, k, kYellow) : Put(p, k, w, kYellow);
}

Pixels Draw(Picture picture) {
  Pixels p{};
  switch (picture) {
    case PIC_BREAKPOINT:
      Disc(p, 9, kRed);
      break;
    case PIC_HALT:
      Arrow(p);
      break;
    case PIC_BREAK_HALT:
      Disc(p, 9, kRed);
      Arrow(p);
      break;
    case PIC_STEP:
      Ring(p, 10, kYellow);
      for (int y = 5; y <= C; ++y) Put(p, C, y, kYellow);      // minute hand up
      for (int x = C; x <= C + 5; ++x) Put(p, x, C, kYellow);  // hour hand right
      break;
    case PIC_NO_WATCH:
      Square(p);
      Bar(p, false);
      break;
    case PIC_WATCH:
      Square(p);
      Bar(p, false);
      Bar(p, true);
      break;
    case PIC_WATCH_ROW:
      for (int y = 0; y <= C; ++y) Put(p, 8, y, kYellow);
      for (int x = 8; x < N; ++x) Put(p, x, C, kYellow);
      break;
    default:
      break;
  }
  return p;
}

struct Pictures {
  std::array<Pixels, PICTURES> pixels;
  std::array<PegBitmap, PICTURES> bitmaps;
  Pictures() {
    for (int k = 0; k < PICTURES; ++k) {
      pixels[size_t(k)] = Draw(Picture(k));
      PegBitmap& b = bitmaps[size_t(k)];
      b.uFlags = BMF_RAW;
      b.uBitsPix = 8;
      b.wWidth = N;
      b.wHeight = N;
      // The bitmap points into the pixels of the same object, so a copied Pictures would still
      // point at the old one.
      b.pStart = pixels[size_t(k)].data();
    }
  }
};

}  // namespace

const PegBitmap* GetPicture(Picture picture) {
  static Pictures pictures;
  return picture >= 0 && picture < PICTURES ? &pictures.bitmaps[size_t(picture)] : nullptr;
}

}  // namespace plcdebug
