// The features the engine reaches only through interfaces of its own (the spindle warm-up,
// core/WarmUpCheck.h; the production records, core/ProductionLog.h; the checks of the features'
// stored files, core/StartUpReport.h): the program's start-up and the tests that run the
// operator's side call this before the controller starts.
#pragma once

#include "commissioning/EngineCommissioningMachine.h"
#include "commissioning/warmup/WarmUpCycle.h"
#include "core/CNC.h"
#include "core/StartUpReport.h"
#include "iso/FrameFileChecks.h"
#include "net/config/NetConfigFiles.h"
#include "net/production/PRODUCTION_Module.h"
#include "ui/frame/SharedFiles.h"

// The commissioning tools' machine over the controller (the warm-up is one of the tools): one for
// the process, never destroyed, as the tools' threads may still use it while the process ends.
inline EngineCommissioningMachine& CommissioningEngine() {
  static EngineCommissioningMachine& machine = *new EngineCommissioningMachine(g_CNC);
  return machine;
}

// One set for the process, never destroyed: threads may still log while the process ends.
inline void InstallMachineFeatures() {
  EngineCommissioningMachine& machine = CommissioningEngine();
  static WarmUpCycle* const warmUp = new WarmUpCycle(machine, machine, machine);
  static PRODUCTION_Module* const production = new PRODUCTION_Module();
  g_CNC.SetWarmUpCheck(warmUp);
  g_CNC.SetProductionLog(production);
  storedfiles::Register("production state", [](StartUpReport& r) { production->ReportLoadFindings(r); });
  storedfiles::Register("network settings", CheckNetworkSettingsFiles);
  storedfiles::Register("main frame files", CheckFrameFiles);
  storedfiles::Register("channel frame files", CheckChannelFrameFiles);
}
