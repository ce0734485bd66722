// The controller's own CadMachine, for the tests that run CAD on the whole machine.
#pragma once

#include "cad/EngineCadMachine.h"
#include "core/CNC.h"

namespace cad_test {

inline cad::EngineCadMachine& Engine() {
  static cad::EngineCadMachine machine(g_CNC);
  return machine;
}

}  // namespace cad_test
