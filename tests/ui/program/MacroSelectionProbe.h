// Tests' view of the macro selection screen's widgets.
#pragma once

#include <cstdint>

#include "ui/program/MacroSelectionScreen.h"

// Forwards to the screen's own accessors and holds no state; widget pointers are only passed
// through, so these forward declarations are enough.
class PegTextButton;
class PegVertList;

class MacroSelectionScreenProbe {
 public:
  static PegTextButton* FamilyButton(const MacroSelectionScreen& s, uint16_t id) { return s.FamilyButton(id); }
  static PegVertList* MacroList(const MacroSelectionScreen* s) { return s->MacroList(); }
  static PegVertList* ActiveList(const MacroSelectionScreen* s) { return s->ActiveList(); }
};
