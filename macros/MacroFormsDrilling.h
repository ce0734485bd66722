// The forms of the drilling and hole-pattern cycles on a mill: the hole patterns (G169 to G172), the modal drilling cycles (G181 to
// G186), the single holes at the current position (G191 to G196) and the disc drilling cycles (G101, G102).
#pragma once

#include "macros/MacroFormGroup.h"

class MacroFormsDrilling : public MacroFormGroup {
 public:
  MacroFormsDrilling();

  static void BuildG101(MacroForm* form);
  static void BuildG102(MacroForm* form);
  static void BuildG169(MacroForm* form);
  static void BuildG170(MacroForm* form);
  static void BuildG171(MacroForm* form);
  static void BuildG172(MacroForm* form);
  static void BuildG181(MacroForm* form);
  static void BuildG182(MacroForm* form);
  static void BuildG183(MacroForm* form);
  static void BuildG184(MacroForm* form);
  static void BuildG185(MacroForm* form);
  static void BuildG186(MacroForm* form);
  static void BuildG191(MacroForm* form);
  static void BuildG193(MacroForm* form);
  static void BuildG194(MacroForm* form);
  static void BuildG195(MacroForm* form);
  static void BuildG196(MacroForm* form);
};
