// The base of an object that implements every view the operator screens take: the controller's
// EngineScreenMachine and a test's ScreenMachineFake. No screen takes it: each takes the view of
// its own folder (ui/frame/ScreenViews.h).
#pragma once

#include "ui/GeneralMachine.h"
#include "ui/auto/AutoMachine.h"
#include "ui/dialogs/DialogMachine.h"
#include "ui/frame/FrameMachine.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"
#include "ui/menu/MenuMachine.h"
#include "ui/params/ParamsMachine.h"
#include "ui/program/ProgramChannelMachine.h"
#include "ui/program/ProgramMachine.h"
#include "ui/service/ServiceMachine.h"
#include "ui/service/ServicePlcMachine.h"
#include "ui/service/ServiceSystemMachine.h"

class AllScreenViews : public AutoMachine,
                       public DialogMachine,
                       public FrameMachine,
                       public GeneralMachine,
                       public ManualChannel,
                       public ManualMachine,
                       public MenuMachine,
                       public ParamsMachine,
                       public ProgramChannelMachine,
                       public ProgramMachine,
                       public ServiceMachine,
                       public ServicePlcMachine,
                       public ServiceSystemMachine {};
