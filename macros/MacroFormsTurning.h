// The forms of the turning cycles: G260, G261, G262, G264, G266, G267, G268, G269, G272, G277.
// Their pictures depend on the machine type (general parameter 49): 4 draws the lathe with the Z
// axis vertical, every other value with Z horizontal.
#pragma once

#include "macros/MacroFormGroup.h"

class MacroFormsTurning : public MacroFormGroup {
 public:
  MacroFormsTurning();

  static void BuildG260(MacroForm* form);
  static void BuildG261(MacroForm* form);
  static void BuildG262(MacroForm* form);
  static void BuildG264(MacroForm* form);
  static void BuildG266(MacroForm* form);
  static void BuildG267(MacroForm* form);
  static void BuildG268(MacroForm* form);
  static void BuildG269(MacroForm* form);
  static void BuildG272(MacroForm* form);
  static void BuildG277(MacroForm* form);
};
