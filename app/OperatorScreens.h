// Every feature's screens into the screen registry (ui/frame/ScreenRegistry.h): the program's
// start-up and the tests that open screens call this before the GUI starts.
#pragma once

#include "app/MachineFeatures.h"
#include "cad/CadScreensInstall.h"
#include "commissioning/CommissioningScreensInstall.h"
#include "net/NetScreensInstall.h"
#include "ui/GeneralScreensInstall.h"
#include "ui/auto/AutoScreensInstall.h"
#include "ui/manual/ManualScreensInstall.h"
#include "ui/menu/MenuScreensInstall.h"
#include "ui/params/ParamScreensInstall.h"
#include "ui/program/ProgramScreensInstall.h"
#include "ui/service/ServiceScreensInstall.h"

inline void InstallOperatorScreens() {
  InstallMenuScreens();
  InstallGeneralScreens();
  InstallProgramScreens();
  InstallParamScreens();
  InstallServiceScreens();
  InstallAutoScreens();
  InstallManualScreens();
  InstallCommissioningScreens(CommissioningEngine());
  InstallNetScreens();
  InstallCadScreens();
}
