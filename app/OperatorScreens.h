// Every feature's screens into the screen registry (ui/frame/ScreenRegistry.h): the program's
// start-up and the tests that open screens call this before the GUI starts. The families that
// take a narrow object of their own get the controller's: one for the process, never destroyed,
// as the servers' threads may still use it while the process ends.
#pragma once

#include "app/MachineFeatures.h"
#include "cad/CadScreensInstall.h"
#include "cad/EngineCadMachine.h"
#include "commissioning/CommissioningScreensInstall.h"
#include "core/CNC.h"
#include "net/EngineNetMachine.h"
#include "net/NetScreensInstall.h"
#include "ui/GeneralScreensInstall.h"
#include "ui/auto/AutoScreensInstall.h"
#include "ui/manual/ManualScreensInstall.h"
#include "ui/menu/MenuScreensInstall.h"
#include "ui/params/ParamScreensInstall.h"
#include "ui/program/ProgramScreensInstall.h"
#include "ui/service/ServiceScreensInstall.h"

inline void InstallOperatorScreens() {
  static EngineNetMachine& net = *new EngineNetMachine(g_CNC);
  static cad::EngineCadMachine& cad = *new cad::EngineCadMachine(g_CNC);
  InstallMenuScreens(net);
  InstallGeneralScreens();
  InstallProgramScreens();
  InstallParamScreens();
  InstallServiceScreens();
  InstallAutoScreens();
  InstallManualScreens();
  InstallCommissioningScreens(CommissioningEngine());
  InstallNetScreens(net);
  InstallCadScreens(cad);
}
