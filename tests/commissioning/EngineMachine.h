// The controller's own commissioning views, for the tests that run a tool on the whole machine
// without the screens: the one object of the program (app/MachineFeatures.h).
#pragma once

#include "app/MachineFeatures.h"
#include "commissioning/CommissioningMachine.h"

inline EngineCommissioningMachine& EngineCommissioning() { return CommissioningEngine(); }
