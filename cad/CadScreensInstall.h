// The CAD screens into the screen registry (start-up); the editor reaches the machine through
// `machine`, which outlives it.
#pragma once

namespace cad {
class CadMachine;
}

void InstallCadScreens(cad::CadMachine& machine);
