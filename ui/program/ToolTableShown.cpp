/*
 * Defines the flag, 1 at start since no table is open.
 */
#include "ui/program/ToolTableShown.h"

uint8_t ToolTableShown = 1;
