// The GUI kit's drawing lock for one scope. Worker threads (the manual screen's cycle worker,
// the path-drawing threads) draw or change widgets only inside it, so their writes never meet
// the GUI thread's drawing. A null object brackets the whole screen.
#pragma once

#include "platform/gui/PegScreen.h"
#include "platform/gui/PegThing.h"

class DrawGuard {
 public:
  explicit DrawGuard(PegThing* who) { gui::Screen()->BeginDraw(who); }
  ~DrawGuard() { gui::Screen()->EndDraw(); }
  DrawGuard(const DrawGuard&) = delete;
  DrawGuard& operator=(const DrawGuard&) = delete;
};
