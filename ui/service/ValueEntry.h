// The value entry of the test screens: a number typed into the text entry dialog, as the 32-bit
// value the PLC takes. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/gui.h"

struct NumberField;

// Runs the entry dialog titled with the field's caption over `screen`, starting with `shown`;
// keeps at most maxLength - 1 characters of the entry. True, with the entry toward zero in
// `value`, when it was confirmed; the dialog refuses what the field does not accept (an emptied
// entry too) and stays open on it; Esc leaves `value` as it was.
bool AskValue(PegThing* screen, PegThing* owner, const NumberField& field, int32_t maxLength, int32_t shown,
              int32_t& value);
