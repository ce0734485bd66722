// The source view's 25 x 25 pictures, red (9) and yellow (11) on black: the marks of a line and
// the kind of a display row. Built once, on the GUI thread.
#pragma once

#include "platform/gui/PegTypes.h"

namespace plcdebug {

enum Picture {
  PIC_BREAKPOINT,   // red filled circle
  PIC_HALT,         // yellow arrow pointing right
  PIC_BREAK_HALT,   // the arrow over the circle
  PIC_STEP,         // yellow clock face
  PIC_NO_WATCH,     // yellow square with a minus sign: a line without watched operands
  PIC_WATCH,        // yellow square with a plus sign: a line with watched operands
  PIC_WATCH_ROW,    // yellow corner line, down then right: the watch row under a line
  PICTURES
};

constexpr int kPictureSize = 25;

const PegBitmap* GetPicture(Picture picture);

}  // namespace plcdebug
