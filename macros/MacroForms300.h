// The form of the grinding cycle G371, the one cycle of the G300 family.
#pragma once

#include "macros/MacroFormGroup.h"

class MacroForms300 : public MacroFormGroup {
 public:
  MacroForms300();

  static void BuildG371(MacroForm* form);
};
