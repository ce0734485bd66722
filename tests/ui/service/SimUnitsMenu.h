// The main menu on a machine with simulated remote units: the operator panel with the remote
// CNC card No. 1 built in, on CAN 1, configured and started as the start-up does before the GUI
// starts, so that every real-time cycle exchanges with them. Cycles runs real-time cycles (one
// per tick).
#pragma once

#include "io/can/CAN_Module.h"
#include "platform/hw/MachineIo.h"
#include "platform/hw/SimCanCard.h"
#include "platform/hw/SimCanPanel.h"
#include "tests/io/can/CanRig.h"
#include "tests/ui/menu/MenuFixture.h"

class SimUnitsMenu : public MenuFixture {
 protected:
  void BeforeGui() override {
    g_CNC.SetParam(PAR_GENERAL, 0, 21, 1.0);
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
    g_CNC.SetDefaultParams(PAR_CAN);
    ASSERT_TRUE(card.Install());
    {
      ClockPump pump(ClockPump::kTicks);
      ASSERT_EQ(Config_Remote_Data(1, 0, CncProbe::TickPeriod()), 0);
    }
    ClockPump pump(ClockPump::kTicks);
    ASSERT_EQ(g_CNC.Can().Init_Module(), 1);
  }
  // The module's stop would wait on the CNC's time.
  void TearDown() override {
    g_CNC.Can().m_CardType = 0;
    MenuFixture::TearDown();
  }

  static void Cycles(int n) {
    krn::AdvanceTicks(uint64_t(n));
    Run();
  }

  hw::MachineIo io;
  hw::SimCanCard card;
  hw::SimCanPanel panel{card.Bus(0), hw::UnitWiring{}, io};
};
