// A fresh CNC object with the simulated CAN card in its memory window and the default remote
// units on the buses: the operator panel with the remote CNC card No. 1 built in, on CAN 1.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "io/can/CAN_Module.h"
#include "platform/hw/MachineIo.h"
#include "platform/hw/SimCanCard.h"
#include "platform/hw/SimCanPanel.h"
#include "platform/kernel/files.h"
#include "platform/kernel/hardware.h"
#include "tests/core/CncFixture.h"
#include "tests/core/CncProbe.h"
#include "tests/rig/ClockPump.h"

class CanRig : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    _mkdir("C:\\SYS");
    CycleTime(1.0);
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
    g_CNC.SetDefaultParams(PAR_CAN);
    ASSERT_TRUE(card.Install());
  }

  // The cycle time (GEN 21) taken as the start-up takes it: the machine's tick period.
  static void CycleTime(double ms) {
    g_CNC.SetParam(PAR_GENERAL, 0, 21, ms);
    g_CNC.CorrectGeneralParams();
  }

  // The module's stop waits on the CNC's time: it has run (or not) in the test already.
  void TearDown() override {
    can().m_CardType = 0;
    can().m_SerialPort = 0;
    krn::ComReset();
    CncFixture::TearDown();
  }

  CAN_Module& can() { return g_CNC.Can(); }
  RemoteInputRecord& in() { return g_CNC.RemoteInput(); }
  RemoteOutputRecord& out() { return g_CNC.RemoteOutput(); }
  void SetCan(int32_t number, double value) { g_CNC.SetParam(PAR_CAN, 0, number, value); }

  int32_t Configure(int32_t cardType, int32_t serialPort = 0) {
    ClockPump pump(ClockPump::kTicks);
    return Config_Remote_Data(cardType, serialPort, CncProbe::TickPeriod());
  }
  int32_t InitModule() {
    ClockPump pump(ClockPump::kTicks);
    return can().Init_Module();
  }
  // Configuration and the second initialisation, as the start-up runs them.
  void StartCan() {
    ASSERT_EQ(Configure(1), 0);
    ASSERT_EQ(InitModule(), 1);
  }

  // The CAN module's share of one real-time cycle, in the cycle's order.
  void Exchange() {
    for (CanNode& node : can().m_Nodes) node.times[CAN_TIME_TX] = node.times[CAN_TIME_RX] = 0;
    can().CycleStart(&in(), &out());
    can().CycleStep(1, &out());
    can().CycleStep(2, &out());
    can().CycleStep(3, &out());
  }

  std::string Log() {
    std::string text;
    FILE* f = krn::fopen("C:\\SYS\\CNC_STARTUP.LOG", "r");
    if (!f) return text;
    char line[256];
    while (std::fgets(line, sizeof line, f)) text += line;
    std::fclose(f);
    return text;
  }

  hw::MachineIo io;
  hw::SimCanCard card;
  hw::SimCanPanel panel{card.Bus(0), hw::UnitWiring{}, io};
};
