// Configuration of the remote units at start-up: on the CAN buses and the choice of link.
#include <gtest/gtest.h>

#include "platform/hw/SimIoCard.h"
#include "platform/hw/SimSmallIoCard.h"
#include "tests/io/can/CanRig.h"
#include "tests/platform/hw/SimTestNodes.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Adds a filter for configuration frames to the rig. Units, versions, faults and parameters are
// set before Configure, because the frames go out and the units reply while it runs.
class CanConfig : public CanRig {
 protected:
  // The configuration frames the control sent on a bus (they go out at 500 kbit/s).
  std::vector<hw::CanFrame> ConfigFrames(const ProbeNode& probe) {
    std::vector<hw::CanFrame> frames;
    // A configuration frame carries the base identifier plus 15: 16 + 15 = 31 for the panel with
    // its built-in card, 32 + 15 = 47 for a unit at 32.
    for (const hw::CanFrame& f : probe.frames)
      if ((f.id & 15) == 15) frames.push_back(f);
    return frames;
  }
};

TEST_F(CanConfig, DefaultParametersConfigureThePanelWithItsBuiltInCard) {
  ProbeNode bus0(card.Bus(0), 500'000);
  ProbeNode bus1(card.Bus(1), 500'000);
  panel.SetVersions(3, 12);
  io.SetPanelKey(42);
  io.SetPanelInput(2, 0x99);
  ASSERT_EQ(Configure(1), 0);
  std::vector<hw::CanFrame> frames = ConfigFrames(bus0);
  // One frame covers both panel and card: node 0 is the unit that is configured, node 1 is only
  // linked to it.
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].id, 31);
  EXPECT_EQ(Bytes(frames[0].data, frames[0].data + 8), (Bytes{100, 1, 7, 0x20, 0, 0, 0, 0}));
  EXPECT_EQ(card.Controller(0).Read(10), 0x03);
  EXPECT_EQ(card.Controller(0).Read(11), 0xE8);
  EXPECT_TRUE(ConfigFrames(bus1).empty());
  EXPECT_EQ(CncProbe::RemoteExpected()[0], 5);
  EXPECT_EQ(CncProbe::RemoteExpected()[1], 0);
  const CanNode* n = can().m_Nodes;
  EXPECT_EQ(n[0].unitFlag, 1u);
  EXPECT_EQ(n[0].linkedFlag, 0u);
  EXPECT_EQ(n[0].dataKind, 7);
  EXPECT_EQ(n[0].hwVersion, 3);
  EXPECT_EQ(n[0].swVersion, 12);
  EXPECT_EQ(n[1].unitFlag, 0u);
  EXPECT_EQ(n[1].linkedFlag, 1u);
  EXPECT_EQ(n[1].txCount, 2);
  EXPECT_EQ(n[1].rxCount, 3);
  EXPECT_EQ(n[1].baseId, 16);
  EXPECT_EQ(n[2].kind, 0);
  EXPECT_EQ(n[3].kind, 0);
  EXPECT_EQ(n[2].digitalInputOffset, 4);  // the offsets stay
  EXPECT_EQ(g_CNC.Plc().GetTemporary(17), 42);
  EXPECT_EQ(PlcProbe::Input()[20], 0x99);
  EXPECT_EQ(can().GetBusErrorBits(0) & 0x3F00, 0);
  EXPECT_EQ(g_CNC.GetParam(PAR_CAN, 0, 1), 1000.0);  // put back after the 500 kbit/s set-up
  EXPECT_EQ(Log().find("CAN Init_Module"), std::string::npos);
}

TEST_F(CanConfig, ASmallCardOnCan2GetsTwoByteConfigurationAndItsCyclicFrames) {
  SetCan(25, 11);
  SetCan(27, 32);
  hw::SimSmallIoCard small(card.Bus(1), 32, hw::UnitWiring{}, io);
  ProbeNode bus1(card.Bus(1), 500'000);
  ASSERT_EQ(Configure(1), 0);
  std::vector<hw::CanFrame> frames = ConfigFrames(bus1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].id, 47);
  EXPECT_EQ(frames[0].length, 2);
  EXPECT_EQ(CncProbe::RemoteExpected()[1], 2);
  EXPECT_EQ(can().m_Nodes[2].kind, 11);
  EXPECT_EQ(can().m_Nodes[2].rxCount, 2);
  EXPECT_EQ(can().ConfigMissing[1], 0u);
  ASSERT_EQ(InitModule(), 1);
  // The set-up ran at 500 kbit/s and the cyclic frames run at 1000, so the probe has to change its
  // rate; clearing it makes index 0 the first cyclic frame.
  bus1.SetBitRate(1'000'000);
  bus1.frames.clear();
  Exchange();
  ASSERT_GE(bus1.frames.size(), 2u);
  EXPECT_EQ(bus1.frames[0].id, 32);
  EXPECT_EQ(bus1.frames[0].length, 6);
  EXPECT_EQ(bus1.frames[1].id, 33);
  EXPECT_EQ(bus1.frames[1].length, 5);
}

TEST_F(CanConfig, ABadReplyIsFlaggedAndLoggedAndStillCountsAsAReply) {
  panel.Faults().badReply = true;
  ASSERT_EQ(Configure(1), 0);
  EXPECT_EQ(can().ConfigBad[0], 1u);
  EXPECT_EQ(can().ConfigMissing[0], 0u);
  EXPECT_EQ(can().GetBusErrorBits(0) & 0x0800, 0x0800);
  EXPECT_NE(Log().find("ERROR: CAN Init_Module: BAD Config"), std::string::npos);
  EXPECT_EQ(Log().find("Config Missing"), std::string::npos);
}

TEST_F(CanConfig, TwoRepliesForThreeFramesLogAMissingConfiguration) {
  SetCan(27, 32);
  SetCan(32, 48);
  hw::SimIoCard card2(card.Bus(1), 32, hw::UnitWiring{}, io);
  hw::SimIoCard card3(card.Bus(1), 48, hw::UnitWiring{}, io);
  card3.Faults().silent = true;
  // Three configuration frames go out, one to the panel on bus 0 and two on bus 1; card3 stays
  // silent, so only bus 1 has a reply missing.
  ASSERT_EQ(Configure(1), 0);
  EXPECT_EQ(CncProbe::RemoteExpected()[1], 6);
  EXPECT_NE(Log().find("ERROR: CAN Init_Module: Config Missing"), std::string::npos);
  EXPECT_EQ(can().ConfigMissing[0], 0u);
  EXPECT_EQ(can().ConfigMissing[1], 1u);
  EXPECT_EQ(can().GetBusErrorBits(1) & 0x0400, 0x0400);
}

TEST_F(CanConfig, AUnitReportingItsOwnReceiveTimeOutRaisesTheFlag) {
  panel.Faults().rxTimeout = true;
  ASSERT_EQ(Configure(1), 0);
  EXPECT_EQ(can().UnitRxTimeout[0], 1u);
  EXPECT_EQ(can().GetBusErrorBits(0) & 0x1000, 0x1000);
  can().ClearErrorFlags();
  // The mask 0x3F00 spans the bits checked in these tests: 0x0400 missing, 0x0800 bad, 0x1000 unit
  // time-out and 0x2000 initialisation.
  EXPECT_EQ(can().GetBusErrorBits(0) & 0x3F00, 0);
}

TEST_F(CanConfig, AControllerThatFailsToInitialiseLeavesNoCardAndAnInitAlarm) {
  // Only controller 1 fails, yet the whole card is given up: m_CardType becomes 0 and bus 0
  // reports the error too.
  card.Controller(1).SetFailsInit(true);
  EXPECT_EQ(Configure(1), 8);
  EXPECT_EQ(can().m_CardType, 0);
  EXPECT_EQ(can().InitError, 1u);
  EXPECT_NE(Log().find("ERROR: CAN Init_Module: HW Error"), std::string::npos);
  EXPECT_EQ(g_CNC.GetParam(PAR_CAN, 0, 1), 1000.0);
  // Bus 0's init bit is what the supervision finds first (alarm A020).
  EXPECT_EQ(can().GetBusErrorBits(0), 0x2000);
  // Taken after Configure, which does reach the card, so that Exchange and InitModule can be shown
  // to add no access.
  uint32_t accesses = card.AccessCount();
  Exchange();
  EXPECT_EQ(card.AccessCount(), accesses);
  EXPECT_EQ(InitModule(), 1);  // no card: nothing to initialise
  EXPECT_EQ(card.AccessCount(), accesses);
}

TEST_F(CanConfig, EncoderSetUpLooksUpOnlyTheAxesThatExist) {
  SetCan(52, 6);  // card No. 1's encoders start at axis 6
  PLC_Module& plc = g_CNC.Plc();
  plc.SetAnalogDrive(6, 2);
  plc.SetAxisGain(6, 33);
  plc.SetAnalogDrive(7, 0);
  plc.SetAxisGain(7, 44);
  ProbeNode bus0(card.Bus(0), 500'000);
  ASSERT_EQ(Configure(1), 0);
  std::vector<hw::CanFrame> frames = ConfigFrames(bus0);
  ASSERT_EQ(frames.size(), 1u);
  // Mode 2 on channel 0 sets bit 0: 0x20 | 1 = 0x21. Axes 6 and 7 give the first two channels
  // their gains; the third would be axis 8, which does not exist, and gets 0.
  EXPECT_EQ(frames[0].data[3], 0x21);
  EXPECT_EQ(Bytes(frames[0].data + 4, frames[0].data + 7), (Bytes{33, 44, 0}));
}

TEST_F(CanConfig, EncoderModesDecideWhatEachChannelGets) {
  SetCan(27, 32);  // card No. 2 of type 1: encoders from CAN parameter 62 (5)
  hw::SimIoCard card2(card.Bus(1), 32, hw::UnitWiring{}, io);
  PLC_Module& plc = g_CNC.Plc();
  int32_t modes[3] = {1, 2, 3};
  for (int c = 0; c < 3; ++c) {
    plc.SetAnalogDrive(5 + c, modes[c]);
    plc.SetAxisGain(5 + c, 10 + c);
  }
  ProbeNode bus1(card.Bus(1), 500'000);
  ASSERT_EQ(Configure(1), 0);
  std::vector<hw::CanFrame> frames = ConfigFrames(bus1);
  ASSERT_EQ(frames.size(), 1u);
  // Channels 0 to 2 take axes 5 to 7 with gains 10, 11 and 12. Mode 2 sets its channel's bit, 0x20
  // | 1 << 1 = 0x22, and sends its gain; modes 1 and 3 send 0. Mode 0, used for axis 7 in the test
  // above, sends the gain without setting a bit.
  EXPECT_EQ(Bytes(frames[0].data, frames[0].data + 8), (Bytes{100, 1, 6, 0x22, 0, 11, 0, 0}));
}

TEST_F(CanConfig, TheSerialLinkWinsAndTheControllersAreNeverTouched) {
  // Both links are asked for; the serial port is kept and the card type is cleared to 0.
  ASSERT_EQ(Configure(1, 2), 0);
  EXPECT_EQ(can().m_CardType, 0);
  EXPECT_EQ(can().m_SerialPort, 2);
  EXPECT_EQ(can().GetBusErrorBits(1), 0);
  // The result is not checked; the call is here so that the access count below also covers the
  // error query.
  can().GetBusErrorBits(0);
  {
    ClockPump pump(ClockPump::kMicroseconds);  // the serial output frame waits for 200 µs
    for (int i = 0; i < 8; ++i) Exchange();
  }
  can().Stop();
  EXPECT_EQ(card.AccessCount(), 0u);
}

TEST_F(CanConfig, NoLinkAtAllDoesNothing) {
  EXPECT_EQ(Configure(0, 0), 0);
  // With neither link chosen, a cycle must still run through without reaching the card or raising
  // an error bit.
  Exchange();
  EXPECT_EQ(card.AccessCount(), 0u);
  EXPECT_EQ(can().GetBusErrorBits(0), 0);
  EXPECT_EQ(can().GetBusErrorBits(1), 0);
}

}  // namespace
