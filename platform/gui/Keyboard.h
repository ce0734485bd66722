// Keys: the kernel layer hands every key (after its hooks) to the kit, which turns the scan code
// or character into the key code of a key message (32 pressed, 33 released) for the object that
// holds the input focus. The data word carries the modifier bits (Shift = 16).
#pragma once

#include "platform/kernel/kernel.h"

namespace gui {

// The key code of a key, or 0 when it has none (a lone Shift, Caps Lock ...).
int KeyCodeOf(const krn::KeyInput& key);
// Connects the kit to the kernel's keyboard (the kit's start does it).
void InstallKeyboard();

}  // namespace gui
