// Every feature's screens into the screen registry (ui/frame/ScreenRegistry.h): the program's
// start-up and the tests that open screens call this before the GUI starts. The families that
// take a narrow object of their own get the controller's: one for the process, never destroyed,
// as the servers' and the screens' threads may still use it while the process ends. The operator
// screens get theirs through the frame, handed it here, as the registry opens each
// (ScreenArgs::machine).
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
#include "app/EngineScreenMachine.h"
#include "ui/frame/MainFrame.h"
#include "ui/manual/ManualScreensInstall.h"
#include "ui/menu/MenuScreensInstall.h"
#include "ui/params/ParamScreensInstall.h"
#include "ui/program/ProgramScreensInstall.h"
#include "ui/service/ServiceScreensInstall.h"

// The controller's machine view of the screens (tests build screens of their own on it).
inline EngineScreenMachine& ControllerScreenMachine() {
  static EngineScreenMachine& machine = *new EngineScreenMachine(g_CNC);
  return machine;
}

inline void InstallOperatorScreens() {
  g_MainFrame.SetMachine(ControllerScreenMachine());  // the screens get it as they open
  static EngineNetMachine& net = *new EngineNetMachine(g_CNC);
  static cad::EngineCadMachine& cad = *new cad::EngineCadMachine(g_CNC);
  InstallMenuScreens(net, CommissioningEngine());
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
