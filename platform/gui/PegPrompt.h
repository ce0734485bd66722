// A static text cell. Style: frame (0 transparent, FF_NONE filled, FF_THIN filled and outlined,
// ...), justification (TJ_LEFT, TJ_RIGHT, centred otherwise), TT_COPY (keeps its own copy of the
// text) and AF_ENABLED (may take the focus, then drawn in colours 1 and 3).
#pragma once

#include "platform/gui/PegTextThing.h"
#include "platform/gui/PegThing.h"

class PegPrompt : public PegThing, public PegTextThing {
 public:
  PegPrompt(const PegRect& rect, const PEGCHAR* text, uint16_t id = 0,
            uint16_t style = gui::FF_NONE | gui::TJ_LEFT);
  // Sized to the text in the prompt font.
  PegPrompt(int x, int y, const PEGCHAR* text, uint16_t id = 0, uint16_t style = gui::FF_NONE | gui::TJ_LEFT);

  void Draw() override;
  void Style(uint16_t style) override;
  using PegThing::Style;

 protected:
  void FocusChanged(bool gained) override;
};
