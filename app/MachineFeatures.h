// The features the engine reaches only through interfaces of its own (the spindle warm-up,
// core/WarmUpCheck.h; the production records, core/ProductionLog.h): the program's start-up and
// the tests that run the operator's side call this before the controller starts.
#pragma once

#include "commissioning/warmup/WarmUpCycle.h"
#include "core/CNC.h"
#include "net/production/PRODUCTION_Module.h"

// One set for the process, never destroyed: threads may still log while the process ends.
inline void InstallMachineFeatures() {
  static WarmUpCycle* const warmUp = new WarmUpCycle();
  static PRODUCTION_Module* const production = new PRODUCTION_Module();
  g_CNC.SetWarmUpCheck(warmUp);
  g_CNC.SetProductionLog(production);
}
