// The front and lateral drilling forms.
#include "macros/MacroFormsLatheDrilling.h"

#include "macros/MacroForm.h"

bool MacroFormsLatheDrilling::HasForm(int32_t /*g*/) const { return false; }
bool MacroFormsLatheDrilling::BuildForm(MacroForm* /*form*/, int32_t /*g*/) const { return false; }
