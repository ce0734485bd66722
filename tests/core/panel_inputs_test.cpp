// The panel's inputs carried into the PLC image: hardware input bytes, potentiometers and the
// rapid ramp, panel words, joysticks, handwheel and the remote encoders' extension.
#include "tests/core/realtime_rig.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

class PanelInputs : public RealTimeRig {};

struct PanelBitCase {
  int source;  // extension byte: 1 inputs A, 2 inputs B, 4 inputs C
  int bit;
  int inputByte, inputBit;  // -1: not carried
};

// Every bit of A, B and C lands on exactly one bit of hardware input bytes 0, 1 and 22.
TEST_F(PanelInputs, InputsABAndCLandOnTheirHardwareInputBits) {
  const PanelBitCase cases[] = {
      {1, 0, 1, 4},  {1, 1, 1, 5},  {1, 2, 1, 6},  {1, 3, 1, 7},   {1, 4, 0, 5},  {1, 5, 0, 6},
      {1, 6, 0, 7},  {1, 7, 22, 3}, {2, 0, 0, 0},  {2, 1, 0, 1},   {2, 2, 0, 3},  {2, 3, 0, 2},
      {2, 4, 0, 4},  {2, 5, -1, 0}, {2, 6, -1, 0}, {2, 7, -1, 0},  {4, 0, 1, 0},  {4, 1, 1, 1},
      {4, 2, 1, 2},  {4, 3, 1, 3},  {4, 4, 22, 4}, {4, 5, 22, 0},  {4, 6, 22, 1}, {4, 7, 22, 2},
  };
  for (const PanelBitCase& c : cases) {
    unit() = RemoteInputRecord{};
    unit().panelExtension[c.source] = static_cast<uint8_t>(1u << c.bit);
    cnc().MapHardwareInputs();
    for (int byte : {0, 1, 22}) {
      uint8_t expected = byte == c.inputByte ? static_cast<uint8_t>(1u << c.inputBit) : 0;
      EXPECT_EQ(PlcProbe::HardwareInput()[byte], expected)
          << "source " << c.source << " bit " << c.bit << " byte " << byte;
    }
  }
}

TEST_F(PanelInputs, WholeBytesAndKeptBitsOfTheHardwareInputs) {
  for (int i = 0; i < 16; ++i) unit().digitalInput[i] = static_cast<uint8_t>(0x10 + i);
  unit().panel[0] = 44;
  unit().panel[1] = 0xA1;
  unit().panel[2] = 0xA2;
  unit().panel[3] = 0xA3;
  unit().panelExtension[3] = 0x21;
  unit().statusBits = 0x81;
  g_CNC.Plc().SetHardwareInputByte(22, 0xFF);
  cnc().MapHardwareInputs();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(PlcProbe::HardwareInput()[2 + i], 0x10 + i);
  EXPECT_EQ(PlcProbe::HardwareInput()[18], 0xA1);
  EXPECT_EQ(PlcProbe::HardwareInput()[19], 0xA2);
  EXPECT_EQ(PlcProbe::HardwareInput()[20], 0xA3);
  EXPECT_EQ(PlcProbe::HardwareInput()[21], 0x21);
  EXPECT_EQ(PlcProbe::HardwareInput()[22], 0xE0);  // bits 5-7 belong to others
  EXPECT_EQ(PlcProbe::HardwareInput()[23], 0x81);
}

struct PotCase {
  uint16_t raw;
  int32_t soft, p93, forced;
  int32_t value;
};

TEST_F(PanelInputs, PotentiometersScaleToAByteWithADeadStart) {
  const PotCase cases[] = {
      {225, 100, 0, -1, 255}, {2, 100, 0, -1, 0},   {3, 100, 0, -1, 3},   {100, 100, 0, -1, 113},
      {300, 100, 0, -1, 255}, {0, 100, 4, -1, 255}, {0, 50, 4, -1, 127},  {225, 1, 4, -1, 0},
      {10, 100, 0, 50, 50},   {225, 100, 4, 2, 0},  {0, 100, 0, 400, 255}, {225, 100, 5, 0, 0},
  };
  for (const PotCase& c : cases) {
    SetAppliedGeneral(93, c.p93);
    unit().potentiometer1 = unit().potentiometer2 = c.raw;
    CncProbe::SoftPot()[0] = CncProbe::SoftPot()[1] = c.soft;
    PlcProbe::ForcedAnalog()[0] = PlcProbe::ForcedAnalog()[1] = c.forced;
    cnc().MapPotentiometers();
    EXPECT_EQ(U(PLC_U_POTENTIOMETER1), c.value) << c.raw << " " << c.soft << " " << c.forced;
    EXPECT_EQ(U(PLC_U_POTENTIOMETER2), c.value);
  }
}

TEST_F(PanelInputs, SpindlePotentiometerFlags) {
  unit().potentiometer2 = 100;
  SetFlag(3, 1);
  cnc().MapPotentiometers();
  EXPECT_EQ(U(PLC_U_POTENTIOMETER2), 0);
  SetFlag(1, 1);  // full speed wins
  cnc().MapPotentiometers();
  EXPECT_EQ(U(PLC_U_POTENTIOMETER2), 255);
  SetFlag(3, 1, 0);
  unit().potentiometer2 = 0;
  cnc().MapPotentiometers();
  EXPECT_EQ(U(PLC_U_POTENTIOMETER2), 255);
  EXPECT_EQ(U(PLC_U_POTENTIOMETER1), 0);
}

TEST_F(PanelInputs, RapidRampRunsDownOnFlag30AndUpWithoutIt) {
  g_CNC.Plc().SetRapidRampStep(300);
  g_CNC.Plc().SetRapidRampValue(1000);
  SetFlag(3, 0);
  for (int32_t expected : {700, 400, 100, 0, 0}) {
    cnc().MapPotentiometers();
    EXPECT_EQ(PlcProbe::RapidRampValue(), expected);
  }
  SetFlag(3, 0, 0);
  for (int32_t expected : {300, 600, 900, 1000, 1000}) {
    cnc().MapPotentiometers();
    EXPECT_EQ(PlcProbe::RapidRampValue(), expected);
  }
}

TEST_F(PanelInputs, SelectorKeyAndPanelWords) {
  const struct {
    uint8_t position;
    int32_t word;
  } cases[] = {{0, 0}, {99, 99}, {100, 10}, {255, 10}};
  for (const auto& c : cases) {
    unit().panelPercent = c.position;
    unit().panel[0] = 21;
    unit().panel4 = 0x5C;
    cnc().MapPanelWords();
    EXPECT_EQ(PlcProbe::SelectorWord(), c.word);
    EXPECT_EQ(U(PLC_U_PANEL_KEY), 21);
    EXPECT_EQ(PlcProbe::PanelWord(), 0x5C);
  }
}

TEST_F(PanelInputs, JoysticksAreSignedWithDeadBandAndEndZones) {
  const struct {
    uint16_t raw;
    int32_t value;
  } cases[] = {{0x80, -127}, {0xFF, 0},   {4, 0},       {0xFB, 0},    {123, 127},   {5, 5},
               {0xFA, -5},   {122, 122},  {0x85, -122}, {0x84, -127}, {0, 0},       {127, 127}};
  const int32_t words[4] = {PLC_U_JOYSTICK1, PLC_U_JOYSTICK2, PLC_U_JOYSTICK3, PLC_U_JOYSTICK4};
  for (const auto& c : cases) {
    for (int j = 0; j < 4; ++j) unit().analogInput[j] = 0;
    for (int j = 0; j < 4; ++j) {
      unit().analogInput[j] = c.raw;
      cnc().MapJoysticks();
      EXPECT_EQ(U(words[j]), c.value) << "joystick " << j + 1 << " raw " << c.raw;
      unit().analogInput[j] = 0;
    }
  }
}

TEST_F(PanelInputs, HandwheelCounterExtendsAcrossItsWraps) {
  const struct {
    uint8_t counter;
    int32_t count;
  } steps[] = {{250, -6},  // a first byte above 200 counts from byte - 256
               {3, 3},     {250, -6}, {3, 3},   {200, 200}, {74, 74},
               {201, -55}, {201, -55}, {100, -156}, {10, -246}};
  for (const auto& s : steps) {
    unit().panelExtension[0] = s.counter;
    cnc().MapHandwheel();
    EXPECT_EQ(U(PLC_U_HANDWHEEL1), s.count) << static_cast<int>(s.counter);
  }
}

TEST_F(PanelInputs, RemoteEncoderExtensionCountsItsWraps) {
  const struct {
    int32_t word;
    int32_t count;
  } steps[] = {{60000, 60000 - 65536}, {5, 5},         {65535, -1},    {1, 1},
               {40000, 40000},         {60000, 60000}, {16383, 65536 + 16383},
               {32768, 65536 + 32768}};  // the 16th bit counts: no wrap at 32768
  for (const auto& s : steps) {
    g_CNC.Plc().SetRemoteEncoder(3, s.word);
    cnc().ExtendRemoteEncoders();
    EXPECT_EQ(PlcProbe::RemoteEncoderCount()[3], s.count) << s.word;
  }
}

}  // namespace
