// A modal dialog run over a screen. GUI thread.
#pragma once

#include <optional>

#include "platform/gui/PegWindow.h"

// Runs `dialog` and shows `screen` again: the dialog's result, or none when the screen was closed
// while the dialog ran (nothing of the screen may be touched then).
std::optional<SIGNED> RunOverScreen(PegWindow* dialog, PegThing* screen);
