// The turning forms.
#include "macros/MacroFormsTurning.h"

#include "macros/MacroForm.h"

bool MacroFormsTurning::HasForm(int32_t /*g*/) const { return false; }
bool MacroFormsTurning::BuildForm(MacroForm* /*form*/, int32_t /*g*/) const { return false; }
