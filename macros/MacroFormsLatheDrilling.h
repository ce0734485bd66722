// The forms of the front and lateral drilling cycles with driven tools: G281 to G299.
#pragma once

#include "macros/MacroFormGroup.h"

class MacroFormsLatheDrilling : public MacroFormGroup {
 public:
  MacroFormsLatheDrilling();

  static void BuildG281(MacroForm* form);
  static void BuildG283(MacroForm* form);
  static void BuildG284(MacroForm* form);
  static void BuildG285(MacroForm* form);
  static void BuildG286(MacroForm* form);
  static void BuildG289(MacroForm* form);
  static void BuildG291(MacroForm* form);
  static void BuildG293(MacroForm* form);
  static void BuildG294(MacroForm* form);
  static void BuildG295(MacroForm* form);
  static void BuildG296(MacroForm* form);
  static void BuildG299(MacroForm* form);
};
