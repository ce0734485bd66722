// The simulated remote units on a CAN bus, driven by a probe node that plays the control.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/hw/CanBus.h"
#include "platform/hw/MachineIo.h"
#include "platform/hw/SimCanPanel.h"
#include "platform/hw/SimIoCard.h"
#include "platform/hw/SimSmallIoCard.h"
#include "tests/platform/hw/SimTestNodes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Plays the control against the simulated CAN panel and I/O cards: a probe node sends frames on
// the shared bus, and the tests compare the frames it collects, and the signals in the shared
// MachineIo, with what the unit's wiring calls for. A unit first needs a configuration frame at
// 500 kbit/s, which also tells it the speed to run at. Cyclic frames then write outputs to the
// MachineIo and bring its inputs back.
class RemoteUnits : public ::testing::Test {
 protected:
  // Configures a unit at 500 kbit/s and follows it to 1000 kbit/s.
  void Configure(uint16_t configId, std::initializer_list<uint8_t> frame) {
    // Each call starts over at 500 kbit/s, so it reaches only a unit that still listens there; one
    // already moved to 1000 kbit/s needs a plain Send instead.
    control.SetBitRate(500'000);
    control.Send(configId, frame);
    control.SetBitRate(1'000'000);
  }

  hw::CanBus bus;
  hw::MachineIo io;
  ProbeNode control{bus, 500'000};
};

TEST_F(RemoteUnits, EachKindAnswersItsConfigurationAndThenRunsAtTheToldSpeed) {
  io.SetPanelKey(21);
  io.SetPanelInput(0, 0x11);
  io.SetPanelInput(2, 0x33);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<hw::CanUnit>()> make;
    uint16_t configId;
    Bytes reply;
  } cases[] = {
      {"panel",
       [&] { return std::make_unique<hw::SimCanPanel>(bus, io); },
       31,
       {0x5A, 2, 16, 21, 0x11, 0x00, 0x33}},
      {"full card",
       [&] { return std::make_unique<hw::SimIoCard>(bus, 32, hw::UnitWiring{}, io); },
       47,
       {0x5A, 2, 16}},
      {"small card",
       [&] { return std::make_unique<hw::SimSmallIoCard>(bus, 48, hw::UnitWiring{}, io); },
       63,
       {0x5A, 2, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<hw::CanUnit> unit = c.make();
    unit->SetVersions(2, 16);
    control.frames.clear();
    Configure(c.configId, {100, 1, 6, 0, 0, 0, 0, 0});
    ASSERT_EQ(control.frames.size(), 1u);
    EXPECT_EQ(control.frames[0].id, c.configId - 1);
    EXPECT_EQ(control.Data(0), c.reply);
    EXPECT_EQ(unit->BitRate(), 1'000'000u);
  }
}

TEST_F(RemoteUnits, FaultSwitchesSpoilTheConfigurationReply) {
  hw::SimIoCard card(bus, 32, hw::UnitWiring{}, io);
  card.SetVersions(3, 5);
  card.Faults().rxTimeout = true;
  // A first byte of 50 keeps the card at 500 kbit/s, where 100 would move it to 1000, so the calls
  // below still reach it.
  Configure(47, {50, 1});
  // The timeout fault sets bit 0x40 in the first version byte: 3 | 0x40 = 0x43. The second stays
  // 5.
  EXPECT_EQ(control.Data(0), (Bytes{0x5A, 0x43, 5}));
  card.Faults().badReply = true;
  Configure(47, {50, 1});
  EXPECT_NE(control.Data(1)[0], 0x5A);
  card.Faults().silent = true;
  Configure(47, {50, 1});
  EXPECT_EQ(control.frames.size(), 2u);
}

TEST_F(RemoteUnits, AUnitWaitsForItsConfigurationBeforeAnyCyclicFrame) {
  hw::SimIoCard card(bus, 32, hw::UnitWiring{}, io);
  // The probe is still at the 500 kbit/s of the configuration stage, so the silence comes from the
  // missing configuration and not from a speed mismatch.
  control.Send(38, {0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(control.frames.empty());
  EXPECT_FALSE(card.IsConfigured());
}

TEST_F(RemoteUnits, PanelTakesItsLampsAndLedBarBytesAndAnswersWithItsInputs) {
  hw::SimCanPanel panel(bus, io);
  Configure(31, {100, 1, 1, 0, 0, 0, 0, 0});
  io.SetPanelKey(7);
  io.SetPanelInput(1, 0x22);
  io.SetPotentiometer(0, 200);
  io.SetPotentiometer(1, 100);
  io.SetSelector(80);
  io.SetPanelByte4(4);
  io.SetPanelExtension(0, 9);
  io.SetPanelExtension(4, 0xE4);
  control.frames.clear();
  control.Send(16, {0x81, 0x20, 0xC1});
  control.Send(16, {0x81, 0x00, 0xC2});
  EXPECT_EQ(io.GetPanelOutput(0), 0x81);
  EXPECT_EQ(panel.LedByteCount(), 2);
  EXPECT_EQ(panel.LedByte(1), 0xC2);
  ASSERT_EQ(control.frames.size(), 4u);
  EXPECT_EQ(control.frames[0].id, 16);
  EXPECT_EQ(control.Data(0), (Bytes{7, 0, 0x22, 0, 200, 100, 80, 4}));
  EXPECT_EQ(control.frames[1].id, 17);
  EXPECT_EQ(control.Data(1), (Bytes{9, 0, 0, 0, 0xE4}));
}

TEST_F(RemoteUnits, ABuiltInCardAnswersOnlyWhenTheConfigurationNamesIt) {
  hw::SimCanPanel panel(bus, hw::UnitWiring{}, io);
  io.SetInputByte(0, 0x5C);
  Configure(31, {100, 1, 1, 0, 0, 0, 0, 0});
  control.frames.clear();
  control.Send(22, {0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(control.frames.empty());
  // Configure would drop the probe to 500 kbit/s, which the panel has left. The third byte is 7
  // instead of 1, and that turns on the built-in card.
  control.Send(31, {100, 1, 7, 0, 0, 0, 0, 0});  // at the speed it runs at now
  control.frames.clear();
  control.Send(22, {0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(control.frames.size(), 3u);
  EXPECT_EQ(control.frames[0].id, 19);
  EXPECT_EQ(control.frames[0].data[0], 0x5C);
  EXPECT_EQ(control.frames[1].id, 22);
  EXPECT_EQ(control.frames[2].id, 23);
}

TEST_F(RemoteUnits, FullCardMovesItsSignalsThroughItsWiring) {
  // Each number is the machine signal that the card's own channel 0 maps to: its inputs become
  // bytes 4-7, outputs 3-5, encoders 3-7, analogue inputs 2-3 and analogue outputs 3-7.
  hw::UnitWiring wiring{.input = 4, .output = 3, .encoder = 3, .analogIn = 2, .analogOut = 3};
  hw::SimIoCard card(bus, 32, wiring, io);
  card.SetStatusByte(4, 0x44);
  Configure(47, {100, 1, 6, 0, 0, 0, 0, 0});
  for (int k = 0; k < 4; ++k) io.SetInputByte(4 + k, static_cast<uint8_t>(0x10 + k));
  io.SetAnalogInput(2, 0xA2);
  io.SetAnalogInput(3, 0xA3);
  for (int k = 0; k < 5; ++k) io.SetEncoder(3 + k, static_cast<uint16_t>(0x1000 * (k + 1) + k));
  io.SetMarkerBits(0b0101'1000);  // channels 0 and 1 and 3 of this card
  io.SetLatchedCount(0xBEEF);
  control.frames.clear();
  control.Send(35, {0xD0, 0xD1, 0xD2, 0x1F, 0x34, 0x12});
  control.Send(38, {1, 0, 2, 0, 3, 0, 0xFF, 0x7F});
  EXPECT_EQ(io.GetOutputByte(3), 0xD0);
  EXPECT_EQ(io.GetOutputByte(5), 0xD2);
  EXPECT_EQ(io.GetLatchRequests(), 0xF8);  // bits 3-7; the fifth bit falls past bit 7
  EXPECT_EQ(io.GetAnalogOutput(7), 0x1234);
  EXPECT_EQ(io.GetAnalogOutput(3), 1);
  EXPECT_EQ(io.GetAnalogOutput(6), 0x7FFF);
  ASSERT_EQ(control.frames.size(), 3u);
  // Words travel low byte first. The last two bytes are the fifth encoder, 0x5004, since the next
  // frame is full with the other four.
  EXPECT_EQ(control.Data(0), (Bytes{0x10, 0x11, 0x12, 0x13, 0xA2, 0xA3, 0x04, 0x50}));
  EXPECT_EQ(control.Data(1), (Bytes{0x00, 0x10, 0x01, 0x20, 0x02, 0x30, 0x03, 0x40}));
  // Marker bits shift down to the card's own channels: 0x58 >> 3 = 0x0B.
  EXPECT_EQ(control.Data(2), (Bytes{0, 0, 0, 0, 0x44, 0x0B, 0xEF, 0xBE}));
}

TEST_F(RemoteUnits, WiringPastTheMachinesSignalsReadsZeroAndWritesNothing) {
  // Bytes 14 and 15 are the last inputs and 17 and 18 the last outputs, so only the first two of
  // each group exist; analogue outputs end at 7. An encoder of -1 wires none, so the latch
  // requests vanish.
  hw::UnitWiring wiring{.input = 14, .output = 17, .encoder = -1, .analogIn = 3, .analogOut = 6};
  hw::SimIoCard card(bus, 32, wiring, io);
  Configure(47, {100, 1, 6, 0, 0, 0, 0, 0});
  io.SetInputByte(14, 0xE1);
  io.SetInputByte(15, 0xF1);
  io.SetEncoder(0, 0x1111);
  control.frames.clear();
  control.Send(35, {1, 2, 3, 0x1F, 9, 9});
  control.Send(38, {5, 0, 6, 0, 7, 0, 8, 0});
  EXPECT_EQ(io.GetOutputByte(17), 1);
  EXPECT_EQ(io.GetOutputByte(18), 2);
  EXPECT_EQ(io.GetLatchRequests(), 0);
  EXPECT_EQ(io.GetAnalogOutput(6), 5);
  EXPECT_EQ(io.GetAnalogOutput(7), 6);
  EXPECT_EQ(control.Data(0), (Bytes{0xE1, 0xF1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(control.Data(1), (Bytes(8, 0)));
}

TEST_F(RemoteUnits, SmallCardMovesItsSignalsThroughItsWiring) {
  hw::UnitWiring wiring{.input = 8, .output = 6, .encoder = 2, .analogIn = 0, .analogOut = 4};
  hw::SimSmallIoCard card(bus, 48, wiring, io);
  Configure(63, {100, 1});
  for (int k = 0; k < 8; ++k) io.SetInputByte(8 + k, static_cast<uint8_t>(k + 1));
  io.SetAnalogInput(0, 7);
  io.SetEncoder(2, 0xFFFF);
  io.SetMarkerBits(0x04);
  io.SetLatchedCount(0x8001);
  control.frames.clear();
  control.Send(48, {1, 2, 3, 4, 5, 6});
  // The last byte, 0x41, holds two things: the latch request, which lands on bit 2 because the
  // wired encoder is 2, and the auxiliary bit.
  control.Send(49, {0x10, 0x00, 0x20, 0x00, 0x41});
  EXPECT_EQ(io.GetOutputByte(11), 6);
  EXPECT_EQ(io.GetAnalogOutput(5), 0x20);
  EXPECT_EQ(io.GetLatchRequests(), 0x04);
  EXPECT_TRUE(card.AuxiliaryBit());
  ASSERT_EQ(control.frames.size(), 2u);
  EXPECT_EQ(control.Data(0), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  // Counts go out with 15 bits here: 0xFFFF becomes 0x7FFF and 0x8001 becomes 0x0001. The 1
  // between them is marker bit 2, shifted down to the card's only encoder.
  EXPECT_EQ(control.Data(1), (Bytes{7, 0, 0xFF, 0x7F, 1, 0x01, 0x00}));
}

TEST(MachineIo, IndexesOutsideTheSignalsReadZeroAndWriteNothing) {
  hw::MachineIo io;
  io.SetInput(3, 7, true);
  io.SetInput(3, 8, true);
  io.SetInput(16, 0, true);
  io.SetInputByte(-1, 0xFF);
  EXPECT_EQ(io.GetInputByte(3), 0x80);
  EXPECT_EQ(io.GetInputByte(16), 0);
  io.SetInput(3, 7, false);
  EXPECT_EQ(io.GetInputByte(3), 0);
  io.SetOutputByte(18, 0x81);
  io.SetOutputByte(19, 0xFF);
  EXPECT_TRUE(io.GetOutput(18, 7));
  EXPECT_FALSE(io.GetOutput(18, 8));
  EXPECT_EQ(io.GetOutputByte(19), 0);
  // The second argument masks which bits may change: this call sets bits 2 and 3, the next clears
  // only bit 2, leaving 0x08.
  io.SetLatchRequests(0xFF, 0x0C);
  io.SetLatchRequests(0x00, 0x04);
  EXPECT_EQ(io.GetLatchRequests(), 0x08);
  io.Clear();
  EXPECT_EQ(io.GetOutputByte(18), 0);
}

}  // namespace
