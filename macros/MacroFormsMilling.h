// The forms of the milling, pocket, text and contouring cycles: the radiused groove G103, the
// tilted pocket G150, text G151, the contouring and profile pocket forms G161 to G164, the mark,
// levelling, slot, polygon, mirror and rotation forms G168 and G173 to G178, the spiral pockets
// G187 and G188.
#pragma once

#include "macros/MacroFormGroup.h"

class MacroFormsMilling : public MacroFormGroup {
 public:
  MacroFormsMilling();

  static void BuildG103(MacroForm* form);
  static void BuildG150(MacroForm* form);
  static void BuildG151(MacroForm* form);
  static void BuildG161(MacroForm* form);
  static void BuildG162(MacroForm* form);
  static void BuildG163(MacroForm* form);
  static void BuildG164(MacroForm* form);
  static void BuildG168(MacroForm* form);
  static void BuildG173(MacroForm* form);
  static void BuildG174(MacroForm* form);
  static void BuildG175(MacroForm* form);
  static void BuildG176(MacroForm* form);
  static void BuildG177(MacroForm* form);
  static void BuildG178(MacroForm* form);
  static void BuildG187(MacroForm* form);
  static void BuildG188(MacroForm* form);
};
