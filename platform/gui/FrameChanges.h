// What a display must show again after the frame buffer changed: the areas where the new frame
// differs from the one on show. A redraw that paints the same pixels (a clock that did not
// change, an animation frame drawn again) leaves nothing to show.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/PegTypes.h"

namespace gui {

// `shown` and `now` hold SCREEN_WIDTH x SCREEN_HEIGHT palette indexes. One rectangle per run of
// consecutive rows that differ, from the leftmost to the rightmost changed column of the run;
// top to bottom, none when the frames are equal. With `rows` (SCREEN_HEIGHT flags) only the rows
// flagged are compared, the others count as unchanged (rows not drawn since the last showing).
std::vector<PegRect> ChangedAreas(const UCHAR* shown, const UCHAR* now, const uint8_t* rows = nullptr);

}  // namespace gui
