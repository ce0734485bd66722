// The controller's own NetMachine, for the tests that run a service on the whole machine.
#pragma once

#include "core/CNC.h"
#include "net/EngineNetMachine.h"

namespace net_test {

inline EngineNetMachine& Engine() {
  static EngineNetMachine machine(g_CNC);
  return machine;
}

}  // namespace net_test
