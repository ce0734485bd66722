// Built-in machine logic, frame and emergency: the emergency chain and its masking, alarm
// codes in U3, selector decoding, the panel input remap, standard outputs and lamps, status
// flags, hardware-limit words and the idle timer.
#include "tests/io/plc/PlcRig.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

// Drives the built-in logic through the rig and checks what one or more cycles leave behind. A
// test writes inputs into the raw image, parameters with Gen and program state with SetO, SetF or
// U; Tick then runs the logic, and the results are read back as flags, words, logical outputs and
// physical outputs. State carries over from tick to tick, so table tests with latching results
// call Init_Module before each case, while the others build on the previous tick on purpose. I
// 22.4 is on from SetUp because an off level there counts as a pressed emergency button.
class LogicFrame : public PlcRig {
 protected:
  void SetUp() override {
    PlcRig::SetUp();
    Raw(22, 4, true);  // emergency button released
  }
};

// ---- Emergency chain ----------------------------------------------------------------------------

struct ChainCase {
  // One setup of the chain and the code it must give. The input lists are changes to an image in
  // which only I 22.4 is on, so an input not listed reads 0.
  const char* what;
  int32_t gen90, gen91, gen92, gen165;
  std::vector<std::pair<int32_t, int32_t>> inputsOn;   // byte, bit
  std::vector<std::pair<int32_t, int32_t>> inputsOff;
  bool drivesOn;  // O 1.4
  int32_t code;   // U3, 0 for no emergency
};

TEST_F(LogicFrame, EmergencyChainCodes) {
  const ChainCase cases[] = {
      {"all clear", 0, 0, 0, 0, {}, {}, false, 0},
      {"button I 22.4", 0, 0, 0, 0, {}, {{22, 4}}, false, 1},
      {"I 0.4", 0, 0, 0, 0, {{0, 4}}, {}, false, 1},
      {"GEN 90 = 2, I 2.0 off", 2, 0, 0, 0, {}, {}, false, 1},
      {"GEN 90 = 2, I 2.0 on", 2, 0, 0, 0, {{2, 0}}, {}, false, 0},
      {"GEN 90 = 1, I 2.0 on", 1, 0, 0, 0, {{2, 0}}, {}, false, 1},
      {"drive ready GEN 91 = 2", 0, 2, 0, 0, {}, {}, false, 2},
      {"drive ready GEN 91 = 1", 0, 1, 0, 0, {{2, 1}}, {}, false, 2},
      {"drives off skip the drive inputs", 0, 2, 4, 0, {}, {}, false, 0},
      {"drives on check them", 0, 2, 4, 0, {}, {}, true, 2},
      {"I 5.4", 0, 2, 8, 0, {{2, 1}, {5, 5}, {5, 6}, {5, 7}}, {}, false, 11},
      {"I 5.5", 0, 2, 8, 0, {{2, 1}, {5, 4}, {5, 6}, {5, 7}}, {}, false, 12},
      {"I 5.6", 0, 2, 8, 0, {{2, 1}, {5, 4}, {5, 5}, {5, 7}}, {}, false, 13},
      {"I 5.7", 0, 2, 8, 0, {{2, 1}, {5, 4}, {5, 5}, {5, 6}}, {}, false, 14},
      {"I 5.7 with GEN 165, I 4.7 off", 0, 2, 8, 1, {{2, 1}, {5, 4}, {5, 5}, {5, 6}}, {}, false, 0},
      {"I 5.7 with GEN 165, I 4.7 on", 0, 2, 8, 1, {{2, 1}, {5, 4}, {5, 5}, {5, 6}, {4, 7}}, {},
       false, 14},
      {"polarity 1: inputs active at 0", 0, 1, 8, 0, {{5, 5}}, {}, false, 12},
      {"safety inputs without GEN 92 bit 3", 0, 2, 0, 0, {{2, 1}}, {}, false, 0},
  };
  for (const ChainCase& c : cases) {
    // The emergency state lives in the global g_CNC, apart from the PLC, so both are reset here;
    // otherwise one case's emergency would carry over into the next.
    g_CNC.SetEmergency(0);
    plc().Init_Module();
    plc().SetLogicOption50(1);
    std::memset(raw, 0, sizeof raw);
    // Clearing the image also presses the button, so it is released again before the case's own
    // inputs. inputsOff comes last so that the I 22.4 case can undo this line.
    Raw(22, 4, true);
    for (auto [byte, bit] : c.inputsOn) Raw(byte, bit, true);
    for (auto [byte, bit] : c.inputsOff) Raw(byte, bit, false);
    Gen(90, c.gen90);
    Gen(91, c.gen91);
    // Bits 0 and 1 are on in every case, so the table gives only what is added: 4 becomes 7 and 8
    // becomes 11. With 4 the drive input counts only while O 1.4 is on, which is why the same GEN
    // 91 = 2 gives 0 with the drives off and 2 with them on.
    Gen(92, c.gen92 | 3);
    Gen(165, c.gen165);
    SetO(1, 4, c.drivesOn);
    Tick();
    EXPECT_EQ(U(3), c.code) << c.what;
    EXPECT_EQ(g_CNC.IsEmergency(), c.code != 0 ? 1 : 0) << c.what;
    EXPECT_EQ(F(0, 7), c.code != 0 ? 1 : 0) << c.what;
  }
}

// An emergency raised through F 0.7 has no chain input behind it, so the CNC stops but U3 keeps 0.
TEST_F(LogicFrame, FlagF8PutsTheCncIntoEmergency) {
  plc().SetLogicOption50(1);
  SetF(0, 7);
  Tick();
  EXPECT_EQ(g_CNC.IsEmergency(), 1);
  EXPECT_EQ(U(3), 0);
}

// While in emergency outputs 1-19 keep only what their enable masks allow; byte 0 is free.
TEST_F(LogicFrame, EmergencyMasksOutputsAndStopsTheUnits) {
  plc().SetLogicOption50(1);
  // Mask 0x04 against output 0x06: bit 2 passes and bit 1 is dropped, leaving 0x04. Byte 12 gets
  // no mask here and must go to 0 entirely.
  plc().SetOutputEnableMask(3, 0x04);
  plc().SetOutputByte(3, 0x06);
  plc().SetOutputByte(0, 0x40);
  plc().SetOutputByte(12, 0xFF);
  SetFlagByte(17, 0xFF);
  SetF(2, 4);
  plc().SetMFunction(2, 1);
  // U31, U40 and U105 are the remaining-pulse words of the three counting units, and U323 = 1 arms
  // the touch probe. The emergency must cancel them all, or they would carry on with work begun
  // before the stop.
  U(31) = U(40) = U(105) = 5;
  U(323) = 1;
  U(324) = 100;
  SetM(0, 1);
  g_CNC.SetEmergency(1);
  Tick();
  EXPECT_EQ(PlcProbe::LogicalOutput()[3], 0x04);
  EXPECT_EQ(PlcProbe::PhysicalOutput()[3], 0x04);
  // Only bit 6 is compared, since the logic itself writes standard outputs into byte 0.
  EXPECT_EQ(PlcProbe::LogicalOutput()[0] & 0x40, 0x40);
  EXPECT_EQ(PlcProbe::LogicalOutput()[12], 0);
  EXPECT_EQ(plc().GetFlagByte(17), 0);
  EXPECT_EQ(F(2, 4), 0);
  EXPECT_EQ(F(0, 7), 1);
  EXPECT_EQ(plc().GetMFunctionStatus(2), 0);
  EXPECT_EQ(U(31) | U(40) | U(105) | U(323), 0);
  EXPECT_EQ(M(0, 1), 0);
}

TEST_F(LogicFrame, WithoutOption50NorF40_0NoChainAndNoMasking) {
  plc().SetOutputByte(3, 0xFF);
  Raw(22, 4, false);
  g_CNC.SetEmergency(1);
  Tick();
  EXPECT_EQ(PlcProbe::LogicalOutput()[3], 0xFF);
  EXPECT_EQ(U(3), 0);
  // F 40.0 alone switches on both the chain and the masking. The CNC was in emergency all along,
  // so the same byte 3 now falls to 0, and the button, still pressed, gives code 1.
  SetF(40, 0);
  Tick();
  EXPECT_EQ(PlcProbe::LogicalOutput()[3], 0);
  EXPECT_EQ(U(3), 1);
}

// ---- Alarm codes --------------------------------------------------------------------------------

TEST_F(LogicFrame, FirstAlarmCodeStaysInU3) {
  Gen(92, 0);
  channel.gen110 = 3;
  SetF(0, 4);  // the spindle turns; I 3.7 and I 3.3 are off
  Tick();
  EXPECT_EQ(U(3), PLC_ALARM_SPINDLE_INPUT);
  EXPECT_EQ(F(0, 7), 1);
  EXPECT_EQ(M(0, 1), 1);
  // I 3.3 was off in the first cycle too, but U3 already held a code. Clearing the word and curing
  // I 3.7 lets the second cause show.
  U(3) = 0;
  Raw(3, 7, true);
  // Set again because the logic works F 0.4 out from the spindle outputs, and none is on here.
  SetF(0, 4);
  Tick();
  EXPECT_EQ(U(3), PLC_ALARM_SPINDLE_INPUT_3_3);
}

// With GEN 135 = 5, I 5.3 on gives 515 whatever I 5.2 reads, and I 5.2 alone gives 1027. With 6, I
// 5.2 alone is accepted; with 0 neither input is checked.
struct GearAlarmCase {
  int32_t gen135;
  bool i52, i53;
  int32_t code;
};

TEST_F(LogicFrame, GearInputAlarms) {
  const GearAlarmCase cases[] = {
      {5, false, true, 515}, {5, true, false, 1027}, {5, true, true, 515},
      {6, true, false, 0},   {6, false, true, 515},  {0, true, true, 0},
  };
  for (const GearAlarmCase& c : cases) {
    plc().Init_Module();
    U(3) = 0;
    Gen(135, c.gen135);
    Raw(5, 2, c.i52);
    Raw(5, 3, c.i53);
    SetO(1, 0);
    Tick();
    EXPECT_EQ(U(3), c.code) << c.gen135 << " " << c.i52 << c.i53;
  }
}

// ---- Selectors ----------------------------------------------------------------------------------

struct SelectorCase {
  int32_t gen214;
  int32_t gen38;
  int32_t code;
  int32_t u18;
};

TEST_F(LogicFrame, OverrideSelectorCodes) {
  const SelectorCase cases[] = {
      {10, 0, 5, 1}, {10, 0, 6, 1}, {10, 0, 7, 7},  {10, 0, 4, 4}, {100, 0, 6, 1},
      {100, 0, 5, 5}, {1, 0, 4, 1}, {1, 0, 7, 7},   {0, 0, 6, 6},  {0, 1, 7, 8},
      {0, 1, 8, 7},  {0, 1, 9, 9},  {10, 1, 5, 1},
  };
  for (const SelectorCase& c : cases) {
    Gen(214, c.gen214);
    Gen(38, c.gen38);
    // The code sits in the low four bits, under I 1.5 and I 1.7: code 5 is written as 0xA5.
    raw[1] = static_cast<uint8_t>(0xA0 | c.code);
    Tick();
    EXPECT_EQ(U(18), c.u18) << "GEN 214 " << c.gen214 << " GEN 38 " << c.gen38 << " code "
                            << c.code;
  }
}

TEST_F(LogicFrame, SelectorSwitchesAndPanelFlags) {
  raw[1] = 0x20;  // I 1.5
  raw[0] = 0x4B;  // I 0.0, 0.1, 0.3, 0.6
  raw[21] = 0x5A;
  raw[22] = 0x15;
  Tick();
  EXPECT_EQ(plc().GetFlagByte(10), 0x02 | 0x40);
  // I 0.0 to 0.3 land in F 11.0 to 11.3: 0x4B has bits 0, 1 and 3 on, hence 0x0B. The upper bits
  // are masked out of the check.
  EXPECT_EQ(plc().GetFlagByte(11) & 0x0F, 0x0B);
  EXPECT_EQ(plc().GetFlagByte(23), 0x5A);
  EXPECT_EQ(plc().GetFlagByte(24) & 0x07, 0x05);
  raw[1] = 0;
  Tick();
  EXPECT_EQ(F(10, 3), 1);  // no speed selector: F 10.3
  Gen(93, 65536);
  Tick();
  EXPECT_EQ(F(10, 3), 1);  // from I 0.3
  Gen(93, 32768 | 2048 | 16384);
  // The input byte changes to 0 so that a copy into flag byte 23 would show; the old 0x5A proves
  // that none took place.
  raw[21] = 0;
  raw[1] = 0x06;
  Tick();
  EXPECT_EQ(plc().GetFlagByte(23), 0x5A);  // left alone
  EXPECT_EQ(U(18), 0);
}

// A raw input and the place where the logic must see it after the remap.
struct RemapCase {
  int32_t fromByte, fromBit;
  int32_t toByte, toBit;
};

// GEN 38 bit 0: panels wired in the other order.
TEST_F(LogicFrame, PanelInputRemap) {
  const RemapCase cases[] = {
      {18, 5, 19, 2}, {18, 4, 20, 3}, {19, 5, 22, 3}, {19, 4, 20, 7}, {19, 0, 18, 0},
      {19, 1, 18, 4}, {19, 2, 18, 5}, {20, 1, 20, 0}, {20, 4, 20, 2}, {20, 0, 19, 0},
      {20, 7, 20, 5}, {19, 6, 18, 7}, {20, 2, 20, 4}, {20, 3, 20, 1},
  };
  Gen(38, 1);
  for (const RemapCase& c : cases) {
    // Only one panel input is on per case, so a hit at the target can come from no other source.
    std::memset(raw, 0, sizeof raw);
    Raw(22, 4, true);
    Raw(c.fromByte, c.fromBit, true);
    Tick();
    EXPECT_EQ(I(c.toByte, c.toBit), 1) << c.fromByte << "." << c.fromBit;
  }
  std::memset(raw, 0, sizeof raw);
  Raw(18, 5, true);  // moved away: its own place takes I 19.2, which was 0
  Tick();
  EXPECT_EQ(I(18, 5), 0);
  std::memset(raw, 0, sizeof raw);
  // No entry of the table leads to I 19.1 or I 20.6, so nothing refills these places and they must
  // read 0 even when their raw inputs are on.
  raw[19] = 0x02;  // I 19.1 and I 20.6 are cleared
  raw[20] = 0x40;
  Tick();
  EXPECT_EQ(plc().GetInputByte(19) & 0x02, 0);
  EXPECT_EQ(plc().GetInputByte(20) & 0x40, 0);
}

// ---- Standard outputs and lamps -----------------------------------------------------------------

struct OutputCase {
  const char* what;
  std::vector<std::pair<int32_t, int32_t>> outputs;  // logical outputs set
  std::vector<std::pair<int32_t, int32_t>> flags;
  int32_t byte, bit;
  int32_t expected;
};

TEST_F(LogicFrame, StandardOutputs) {
  const OutputCase cases[] = {
      {"coolant", {{1, 5}}, {}, 0, 5, 1},
      {"coolant off by F 4.4", {{1, 5}}, {{4, 4}}, 0, 5, 0},
      {"coolant by F 4.2", {}, {{4, 2}}, 0, 5, 1},
      {"spindle O 1.7", {{1, 7}}, {}, 0, 0, 1},
      {"spindle O 1.7 off by F 4.3", {{1, 7}}, {{4, 3}}, 0, 0, 0},
      {"spindle by F 4.1", {}, {{4, 1}}, 0, 0, 1},
      {"spindle O 1.6", {{1, 6}}, {}, 0, 4, 1},
      {"spindle by F 4.0", {}, {{4, 0}}, 0, 4, 1},
      {"F 0.5", {}, {{0, 5}}, 0, 3, 1},
      {"O 0.1 off without O 1.4", {{1, 0}}, {}, 0, 1, 0},
      {"O 0.1 on with O 1.4 and O 1.0", {{1, 4}, {1, 0}}, {}, 0, 1, 1},
      {"O 0.1 blinks without O 1.0", {{1, 4}}, {{1, 5}}, 0, 1, 1},
      {"O 0.1 blink phase off", {{1, 4}}, {}, 0, 1, 0},
  };
  for (const OutputCase& c : cases) {
    plc().Init_Module();
    for (auto [byte, bit] : c.outputs) SetO(byte, bit);
    // F 1.5 is the blink phase. The blink clock first changes it after some 500 cycles, so a phase
    // set by hand survives the single tick below.
    for (auto [byte, bit] : c.flags) SetF(byte, bit);
    Tick();
    EXPECT_EQ(O(c.byte, c.bit), c.expected) << c.what;
    EXPECT_EQ(PO(c.byte, c.bit), c.expected) << c.what;
  }
}

TEST_F(LogicFrame, CycleLampsFollowTheProgramOfIso1) {
  Gen(93, 512);
  channel.programActive = 1;
  channel.cycleStarted = 1;
  Tick();
  EXPECT_EQ(O(2, 6), 1);
  EXPECT_EQ(O(2, 7), 0);
  channel.cycleStarted = 0;
  // Fixes the blink phase: with the program active but the cycle not started, O 2.7 follows F 1.5
  // and O 2.6 is off.
  SetF(1, 5, 0);
  Tick();
  EXPECT_EQ(O(2, 6), 0);
  EXPECT_EQ(O(2, 7), 0);  // blinking: off phase
  SetF(1, 5);
  Tick();
  EXPECT_EQ(O(2, 7), 1);
}

// With GEN 130 = 2 the lamps come back after the masking as the lamp rule left them.
TEST_F(LogicFrame, CycleLampsSurviveTheEmergencyMasking) {
  plc().SetLogicOption50(1);
  Gen(130, 2);
  SetO(2, 6);
  g_CNC.SetEmergency(1);
  Tick();
  EXPECT_EQ(O(2, 6), 1);
  // The enable mask for byte 2 is 0, so the lamp did not pass through the masking; it was put back
  // afterwards.
  EXPECT_EQ(PlcProbe::OutputEnable()[2], 0);
}

TEST_F(LogicFrame, StatusFlags) {
  g_CNC.SetMessageShown(3);
  Raw(22, 2, true);
  // F 14.5 goes on above GEN 45 and off again at GEN 45 less GEN 47: 101 is over 100, 95 keeps the
  // old state, and 90 = 100 - 10 switches it off.
  U(15) = 101;
  Gen(45, 100);
  Gen(47, 10);
  Tick();
  EXPECT_EQ(F(41, 1), 1);
  EXPECT_EQ(F(41, 2), 0);
  EXPECT_EQ(F(13, 4), 1);
  EXPECT_EQ(F(14, 5), 1);
  EXPECT_EQ(F(40, 4), 0);  // I 22.4 is on
  U(15) = 95;
  Tick();
  EXPECT_EQ(F(14, 5), 1);  // hysteresis
  U(15) = 90;
  Tick();
  EXPECT_EQ(F(14, 5), 0);
  SetO(1, 6);
  Ticks(2);
  EXPECT_EQ(F(0, 4), 1);
  EXPECT_EQ(F(2, 1), 1);
  SetO(1, 6, 0);
  Ticks(2);
  EXPECT_EQ(F(0, 4), 0);
  EXPECT_EQ(F(2, 1), 1);  // never cleared here
}

// F 2.4 forces both direction outputs on the physical side only; the logical image keeps what the
// program wrote.
TEST_F(LogicFrame, ForcedSpindleDirectionOutputs) {
  SetF(2, 4);
  Tick();
  EXPECT_EQ(PO(1, 6), 1);
  EXPECT_EQ(PO(1, 7), 1);
  EXPECT_EQ(O(1, 6), 0);
}

// ---- Hardware-limit words -----------------------------------------------------------------------

TEST_F(LogicFrame, HardwareLimitWords) {
  // Settings 50 and 51 tell whether an axis has a positive and a negative switch. Axis 1 loses its
  // positive one below, so I 2.3 must have no effect.
  for (int32_t a = 0; a < 8; ++a) axes.settings[a][50] = axes.settings[a][51] = 1.0;
  axes.settings[1][50] = 0.0;
  raw[2] = 0x0C;  // I 2.2 axis 0, I 2.3 axis 1 positive
  raw[3] = 0x11;  // I 3.0 axis 0, I 3.4 axis 4 negative
  Tick();
  EXPECT_EQ(plc().GetPositiveLimitWord(0), 1u);
  EXPECT_EQ(plc().GetPositiveLimitWord(1), 0u);  // no switch on that side
  EXPECT_EQ(plc().GetNegativeLimitWord(0), 1u);
  EXPECT_EQ(plc().GetNegativeLimitWord(4), 1u);
  // F 19.4 moves the source from the inputs to flag bytes 20 and 21, two bits per axis with
  // positive first. Axis 5 positive is bit 10, which is bit 2 of byte 21. The inputs stay on, so
  // the words that drop to 0 show that they are no longer read.
  SetF(19, 4);
  SetFlagByte(20, 0x02);  // axis 0 negative
  SetFlagByte(21, 0x04);  // axis 5 positive
  Tick();
  EXPECT_EQ(plc().GetPositiveLimitWord(0), 0u);
  EXPECT_EQ(plc().GetNegativeLimitWord(0), 1u);
  EXPECT_EQ(plc().GetPositiveLimitWord(5), 1u);
  EXPECT_EQ(plc().GetNegativeLimitWord(4), 0u);
  plc().SetLogicOption51(0);
  Tick();
  for (int32_t a = 0; a < 5; ++a) EXPECT_EQ(plc().GetNegativeLimitWord(a), 0u) << a;
  EXPECT_EQ(plc().GetPositiveLimitWord(5), 1u);  // axes 5-7 are left as they were
  // Axis 8 is past the last axis: the write is dropped and the read gives 0.
  plc().SetPositiveLimitWord(8, 1);
  EXPECT_EQ(plc().GetPositiveLimitWord(8), 0u);
}

// ---- Idle timer ---------------------------------------------------------------------------------

TEST_F(LogicFrame, IdleTimerParksTheAxisOfGen118UntilTheReset) {
  channel.gen110 = 1;
  Gen(118, 3);
  Axis(3, 0, 2.5);
  // The timer needs 1000 idle cycles, so 999 must not yet set M 0.0. When it does, setting 18 of
  // axis 3 goes to 5.0, twice its setting 0, and the reset through M function record 0 brings it
  // to 2.5.
  Ticks(999);
  EXPECT_EQ(M(0, 0), 0);
  Tick();
  EXPECT_EQ(M(0, 0), 1);
  EXPECT_EQ(axes.settings[3][18], 5.0);
  plc().SetMFunction(0, 1);
  Tick();
  EXPECT_EQ(M(0, 0), 0);
  EXPECT_EQ(axes.settings[3][18], 2.5);
  EXPECT_EQ(plc().GetMFunctionStatus(0), 0);
}

}  // namespace
