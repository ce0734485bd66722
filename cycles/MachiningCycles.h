// All machining cycles into the channel's cycle table: the program's start-up and the tests
// that run cycles call this before the channels are created.
#pragma once

#include "cycles/drilling/DrillingCycles.h"
#include "cycles/milling/MillingCycles.h"
#include "cycles/turning/TurningCycles.h"

inline void InstallMachiningCycles() {
  InstallDrillingCycles();
  InstallMillingCycles();
  InstallTurningCycles();
}
