#include "platform/gui/FrameChanges.h"

#include <cstring>

namespace gui {
namespace {

// The rows are compared eight pixels at a time; the differing word is then looked at by pixel.
constexpr int kWord = 8;
static_assert(SCREEN_WIDTH % kWord == 0);

bool WordsDiffer(const UCHAR* a, const UCHAR* b) {
  uint64_t u, v;
  std::memcpy(&u, a, kWord);
  std::memcpy(&v, b, kWord);
  return u != v;
}

// The first and last columns where two rows that differ differ.
int FirstDifference(const UCHAR* a, const UCHAR* b) {
  int x = 0;
  while (!WordsDiffer(a + x, b + x)) x += kWord;
  while (a[x] == b[x]) ++x;
  return x;
}

int LastDifference(const UCHAR* a, const UCHAR* b) {
  int x = SCREEN_WIDTH - kWord;
  while (!WordsDiffer(a + x, b + x)) x -= kWord;
  x += kWord - 1;
  while (a[x] == b[x]) --x;
  return x;
}

}  // namespace

std::vector<PegRect> ChangedAreas(const UCHAR* shown, const UCHAR* now, const uint8_t* rows) {
  std::vector<PegRect> areas;
  bool open = false;
  PegRect run;
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    const UCHAR* a = shown + size_t(y) * SCREEN_WIDTH;
    const UCHAR* b = now + size_t(y) * SCREEN_WIDTH;
    if ((rows && !rows[y]) || std::memcmp(a, b, SCREEN_WIDTH) == 0) {
      if (open) areas.push_back(run);
      open = false;
      continue;
    }
    const int left = FirstDifference(a, b), right = LastDifference(a, b);
    if (!open) {
      run = PegRect(left, y, right, y);
      open = true;
    } else {
      run = run | PegRect(left, y, right, y);
    }
  }
  if (open) areas.push_back(run);
  return areas;
}

}  // namespace gui
