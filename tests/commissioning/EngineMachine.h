// The controller's own CommissioningMachine, for the tests that run a tool on the whole machine
// without the screens (the screens' start installs it as the program does).
#pragma once

#include "app/MachineFeatures.h"
#include "commissioning/CommissioningMachine.h"

inline void UseEngineCommissioning() { InstallCommissioningMachine(CommissioningEngine()); }
