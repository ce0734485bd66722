// Every feature's screens into the screen registry (ui/frame/ScreenRegistry.h): the program's
// start-up and the tests that open screens call this before the GUI starts. The operator screens
// and the frame reach the machine through the controller's ScreenMachine, handed to the frame
// here and to each screen as the registry opens it (ScreenArgs::machine): one for the process,
// never destroyed, as the screens' worker threads may still use it while the process ends.
#pragma once

#include "cad/CadScreensInstall.h"
#include "commissioning/CommissioningScreensInstall.h"
#include "core/CNC.h"
#include "net/NetScreensInstall.h"
#include "ui/GeneralScreensInstall.h"
#include "ui/auto/AutoScreensInstall.h"
#include "ui/frame/EngineScreenMachine.h"
#include "ui/frame/MainFrame.h"
#include "ui/manual/ManualScreensInstall.h"
#include "ui/menu/MenuScreensInstall.h"
#include "ui/params/ParamScreensInstall.h"
#include "ui/program/ProgramScreensInstall.h"
#include "ui/service/ServiceScreensInstall.h"

// The controller's machine view of the screens (tests build screens of their own on it).
inline ScreenMachine& ControllerScreenMachine() {
  static EngineScreenMachine& machine = *new EngineScreenMachine(g_CNC);
  return machine;
}

inline void InstallOperatorScreens() {
  g_MainFrame.SetMachine(ControllerScreenMachine());  // the screens get it as they open
  InstallMenuScreens();
  InstallGeneralScreens();
  InstallProgramScreens();
  InstallParamScreens();
  InstallServiceScreens();
  InstallAutoScreens();
  InstallManualScreens();
  InstallCommissioningScreens();
  InstallNetScreens();
  InstallCadScreens();
}
