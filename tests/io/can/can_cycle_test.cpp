// The CAN exchange of the real-time cycle with the simulated units.
#include <gtest/gtest.h>

#include "io/plc/PLC_Module.h"
#include "platform/hw/SimIoCard.h"
#include "tests/io/can/CanRig.h"
#include "tests/platform/hw/SimTestNodes.h"
#include "tests/core/CncProbe.h"

namespace {

using Bytes = std::vector<uint8_t>;

class CanCycle : public CanRig {};

TEST_F(CanCycle, TheDefaultUnitsExchangeTheRecordsEveryCycle) {
  StartCan();
  io.SetPanelKey(5);
  io.SetPanelInput(0, 0x18);
  io.SetPotentiometer(0, 128);
  io.SetSelector(50);
  io.SetPanelByte4(4);
  io.SetPanelExtension(3, 0x33);
  io.SetInputByte(2, 0x42);
  io.SetAnalogInput(1, 0xA1);
  io.SetEncoder(4, 0x4444);
  io.SetEncoder(1, 0x1111);
  out().digitalOutput[1] = 0x5A;
  out().analogOutput[4] = 0xFFFE;
  out().analogOutput[0] = 0x0102;
  out().panelOutput0 = 0x81;
  out().commandBits = 0x02;
  Exchange();
  Exchange();
  EXPECT_EQ(CncProbe::RemoteReceived()[0], 5);
  EXPECT_EQ(CncProbe::RemoteReceived()[1], 0);
  EXPECT_EQ(in().panel[0], 5);
  EXPECT_EQ(in().panel[1], 0x18);
  EXPECT_EQ(in().potentiometer1, 128);
  EXPECT_EQ(in().panelPercent, 50);
  EXPECT_EQ(in().panel4, 4);
  EXPECT_EQ(in().panelExtension[3], 0x33);
  EXPECT_EQ(in().digitalInput[2], 0x42);
  EXPECT_EQ(in().analogInput[1], 0xA1);
  EXPECT_EQ(in().encoder[4], 0x4444);
  EXPECT_EQ(in().encoder[1], 0x1111);
  EXPECT_EQ(io.GetOutputByte(1), 0x5A);
  EXPECT_EQ(io.GetAnalogOutput(4), 0xFFFE);
  EXPECT_EQ(io.GetAnalogOutput(0), 0x0102);
  EXPECT_EQ(io.GetPanelOutput(0), 0x81);
  EXPECT_EQ(io.GetLatchRequests(), 0x02);
}

TEST_F(CanCycle, PanelFramesAreDecodedOnlyAtTheirExactLengths) {
  StartCan();
  ProbeNode unit(card.Bus(0), 1'000'000);
  struct Case {
    uint16_t id;
    Bytes data;
    int percent, panel4, extension0;  // -1: left as it was (sentinel 77)
  } cases[] = {
      {16, {1, 2, 3, 4, 5, 6, 101, 8}, 0, 8, -1},  // a percent above 100 reads as 0
      {16, {1, 2, 3, 4, 5, 6, 100}, 100, 0, -1},   // seven bytes: no byte 4
      {16, {1, 2, 3, 4, 5, 6}, -1, -1, -1},        // six bytes: counted, decoded by nobody
      {17, {9, 9, 9, 9, 9}, -1, -1, 9},           {17, {9, 9, 9, 9}, -1, -1, -1},
  };
  for (const Case& c : cases) {
    in().panelPercent = in().panel4 = in().panelExtension[0] = 77;
    int32_t before = CncProbe::RemoteReceived()[0];
    hw::CanFrame f;
    f.id = c.id;
    f.length = static_cast<uint8_t>(c.data.size());
    std::copy(c.data.begin(), c.data.end(), f.data);
    card.Bus(0).Send(&unit, f);
    can().CycleStart(&in(), &out());
    EXPECT_EQ(CncProbe::RemoteReceived()[0], before + 1);
    EXPECT_EQ(in().panelPercent, c.percent < 0 ? 77 : c.percent) << c.id << "/" << c.data.size();
    EXPECT_EQ(in().panel4, c.panel4 < 0 ? 77 : c.panel4);
    EXPECT_EQ(in().panelExtension[0], c.extension0 < 0 ? 77 : c.extension0);
  }
}

TEST_F(CanCycle, TheRequestedValueIsTakenOnlyWhileALatchIsRequested) {
  StartCan();
  io.SetLatchedCount(0xFFFE);
  io.SetMarkerBits(0x21);
  in().requestedValue = 7;
  in().statusBits = 0xC0;
  Exchange();
  Exchange();
  EXPECT_EQ(in().requestedValue, 7);
  EXPECT_EQ(g_CNC.Plc().GetTemporary(10), -2);  // always, as a signed word
  EXPECT_EQ(in().statusBits, 0xC1);             // the card's five bits replaced, the others kept
  out().commandBits = 0x10;
  Exchange();
  Exchange();
  EXPECT_EQ(in().requestedValue, 0xFFFE);
}

TEST_F(CanCycle, OffsetsNearTheRecordsEndsNeverReachPastAField) {
  for (int number = 50; number <= 54; ++number) SetCan(number, -1);  // card No. 1 not mapped
  SetCan(27, 32);  // card No. 2 of type 1 on CAN 2
  SetCan(60, 14);  // digital inputs: 14, 15 and two past the end
  SetCan(61, 17);  // digital outputs: 17, 18 and one past
  SetCan(62, 6);   // encoders: 6, 7 and three past
  SetCan(63, 3);   // analogue inputs: 3 and one past
  SetCan(64, 6);   // analogue outputs: 6, 7 and three past
  hw::SimIoCard card2(
      card.Bus(1), 32,
      hw::UnitWiring{.input = 8, .output = 8, .encoder = 3, .analogIn = 2, .analogOut = 5}, io);
  StartCan();
  for (int k = 0; k < 4; ++k) io.SetInputByte(8 + k, static_cast<uint8_t>(0xD0 + k));
  io.SetAnalogInput(2, 0xA2);
  io.SetAnalogInput(3, 0xA3);
  for (int k = 0; k < 5; ++k) io.SetEncoder(3 + k, static_cast<uint16_t>(0xE000 + k));
  in().analogInput[0] = 0x7777;
  in().encoder[0] = 0x7777;
  out().digitalOutput[17] = 0x17;
  out().digitalOutput[18] = 0x18;
  out().analogOutput[6] = 0x66;
  out().analogOutput[7] = 0x77;
  out().commandBits = 0xFF;
  Exchange();
  Exchange();
  EXPECT_EQ(in().digitalInput[14], 0xD0);
  EXPECT_EQ(in().digitalInput[15], 0xD1);
  EXPECT_EQ(in().analogInput[3], 0xA2);
  EXPECT_EQ(in().encoder[6], 0xE000);
  EXPECT_EQ(in().encoder[7], 0xE001);
  EXPECT_EQ(in().analogInput[0], 0x7777);  // would take digital input bytes 16 and 17
  EXPECT_EQ(in().encoder[0], 0x7777);      // would take analogue input 4
  EXPECT_EQ(io.GetOutputByte(8), 0x17);
  EXPECT_EQ(io.GetOutputByte(9), 0x18);
  EXPECT_EQ(io.GetOutputByte(10), 0);
  EXPECT_EQ(io.GetAnalogOutput(5), 0x66);
  EXPECT_EQ(io.GetAnalogOutput(6), 0x77);
  EXPECT_EQ(io.GetAnalogOutput(7), 0);
  EXPECT_EQ((io.GetLatchRequests() >> 3) & 0x1F, 0x03);  // only bits 6 and 7 of the command byte
}

// Encoder offsets past bit 7 (or negative) give the card no bits of the command and status bytes
// and no encoder words, without shifting past the byte.
class CanCycleEncoderOffset : public CanRig, public ::testing::WithParamInterface<int32_t> {};

TEST_P(CanCycleEncoderOffset, TakesAndGivesNoBits) {
  SetCan(22, 0);   // no card No. 1: the panel alone in entry 0
  SetCan(27, 32);  // card No. 2 of type 1 on CAN 2, in entry 2
  SetCan(62, GetParam());
  hw::SimIoCard card2(card.Bus(1), 32, hw::UnitWiring{.input = 4, .output = 3, .encoder = 0}, io);
  card2.SetStatusByte(0, 0x77);
  StartCan();
  io.SetMarkerBits(0x1F);
  io.SetLatchedCount(0x1234);
  io.SetEncoder(0, 0x5555);
  io.SetLatchRequests(0xAA, 0xFF);
  in().statusBits = 0x81;
  out().commandBits = 0xFF;
  Exchange();
  Exchange();
  EXPECT_EQ(io.GetLatchRequests(), 0xA0);  // the card was sent d3 = 0
  EXPECT_EQ(in().statusBits, 0x81);
  EXPECT_EQ(in().requestedValue, 0);
  for (uint16_t word : in().encoder) EXPECT_EQ(word, 0);
  EXPECT_EQ(in().card2Status[0], 0x77);  // the rest of its frame is still taken
}

INSTANTIATE_TEST_SUITE_P(PastBit7OrNegative, CanCycleEncoderOffset, ::testing::Values(8, 31, -1));

TEST_F(CanCycle, ATransmitTimeOutOnCan2StopsOnlyCan2UntilTheFlagsAreCleared) {
  SetCan(27, 32);
  hw::SimIoCard card2(card.Bus(1), 32, hw::UnitWiring{.input = 4, .output = 3}, io);
  StartCan();
  out().digitalOutput[0] = 0x11;
  out().digitalOutput[3] = 0x33;
  card.Controller(1).SetStuckTransmitter(true);
  {
    ClockPump pump(ClockPump::kMicroseconds);
    Exchange();
  }
  EXPECT_EQ(can().TxTimeout[1], 1u);
  EXPECT_EQ(can().GetBusErrorBits(1) & 0x100, 0x100);
  EXPECT_EQ(io.GetOutputByte(0), 0x11);
  EXPECT_EQ(io.GetOutputByte(3), 0);
  card.Controller(1).SetStuckTransmitter(false);
  Exchange();
  EXPECT_EQ(io.GetOutputByte(3), 0);
  can().ClearErrorFlags();
  Exchange();
  EXPECT_EQ(io.GetOutputByte(3), 0x33);
}

TEST_F(CanCycle, ThePanelGetsAnLedBarByteFromSoftwareVersion16On) {
  can().m_CardType = 1;
  ASSERT_EQ(InitModule(), 1);
  ProbeNode sniffer(card.Bus(0), 1'000'000);
  for (uint8_t version : {15, 16}) {
    can().m_Nodes[0].kind = 1;
    can().m_Nodes[0].swVersion = version;
    sniffer.frames.clear();
    out().panelOutput1 = 0x21;
    can().CycleStep(1, &out());
    ASSERT_EQ(sniffer.frames.size(), 1u);
    EXPECT_EQ(sniffer.frames[0].id, 16);
    EXPECT_EQ(sniffer.frames[0].length, version >= 16 ? 3 : 2);
    EXPECT_EQ(out().panelOutput1, 0x01);  // no bar frame due: bit 5 cleared
  }
  sniffer.frames.clear();
  can().CycleStep(0, &out());
  can().CycleStep(4, &out());
  can().m_Nodes[0].kind = 2;  // a panel kind that is not exchanged
  can().CycleStep(1, &out());
  EXPECT_TRUE(sniffer.frames.empty());
}

TEST_F(CanCycle, TheSilenceBitNeedsMoreThan100Milliseconds) {
  StartCan();
  struct Case {
    int32_t word;
    int32_t value;
    int32_t bus;
    bool set;
  } cases[] = {{22, 100, 0, false}, {22, 101, 0, true}, {24, 101, 1, true}, {24, 100, 1, false}};
  for (const Case& c : cases) {
    g_CNC.Plc().SetTemporary(22, 0);
    g_CNC.Plc().SetTemporary(24, 0);
    g_CNC.Plc().SetTemporary(c.word, c.value);
    EXPECT_EQ((can().GetBusErrorBits(c.bus) & 0x200) != 0, c.set) << c.word << "=" << c.value;
  }
}

}  // namespace
