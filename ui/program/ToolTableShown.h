// 1 while no tool table screen is open, 0 while one is: the manual screen's tool memo keys act only
// at 1, so that two screens never edit the tool table at once. Written by the tool table screen
// (GUI thread), read by the manual screen (GUI thread).
#pragma once

#include <cstdint>

extern uint8_t ToolTableShown;
