// All machining cycles into the channel's cycle table: the program's start-up and the tests
// that run cycles call this before the channels are created.
#pragma once

#include "app/EngineCycleChannel.h"
#include "app/EngineCycleMachine.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycles.h"
#include "cycles/milling/MillingCycles.h"
#include "cycles/turning/TurningCycles.h"

// The cycles reach the machine through `machine`, which outlives them, and their channel through
// the controller's forwards.
inline void InstallMachiningCycles(cyc::CycleMachine& machine) {
  cyc::InstallCycleMachine(machine);
  cyc::InstallCycleChannelMaker(&EngineCycleChannel::Make);
  InstallDrillingCycles();
  InstallMillingCycles();
  InstallTurningCycles();
}

// The same over the controller's own modules (one machine for the process).
inline void InstallMachiningCycles(CNC& cnc) {
  static cyc::EngineCycleMachine machine(cnc);
  InstallMachiningCycles(machine);
}
