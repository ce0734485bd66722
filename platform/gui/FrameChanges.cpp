#include "platform/gui/FrameChanges.h"

#include <cstring>

namespace gui {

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
    int left = 0, right = SCREEN_WIDTH - 1;
    while (a[left] == b[left]) ++left;
    while (a[right] == b[right]) --right;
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
