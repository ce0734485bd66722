// The commissioning screens into the screen registry (start-up); each tool is built with the
// views of `machine` it uses, which outlive it.
#pragma once

struct CommissioningMachine;

void InstallCommissioningScreens(const CommissioningMachine& machine);
