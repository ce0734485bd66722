// The commissioning screens into the screen registry (start-up); the tools reach the machine
// through `machine`, installed for them here (InstallCommissioningMachine), which outlives them.
#pragma once

class CommissioningMachine;

void InstallCommissioningScreens(CommissioningMachine& machine);
