// What the cycle sends to the panel and the remote cards: the status bits, the physical outputs
// and the analogue set-points, with the choice of each analogue drive's set-point.
#include "motion/AxisSettings.h"
#include "tests/core/CncProbe.h"
#include "tests/core/realtime_rig.h"
#include "tests/rig/FieldBusSetup.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

// Sets PLC outputs, flags and axis set-points, runs one output step of the cycle and compares the
// record for the remote units with tabulated values. Status bits and digital outputs come from the
// physical outputs and flags. Analogue words take two steps over one shared set-point array: the
// first replaces an axis entry with the value its state chooses, the second converts and routes
// it. The last test runs a whole cycle and needs both steps in that order.
class PanelOutputs : public RealTimeRig {};

// Bit 0 travels as bit 7: 0xCA, 1100 1010, leaves as 0101 0011, 0x53.
TEST_F(PanelOutputs, OutputByteZeroGoesOutWithItsBitsReversed) {
  const struct {
    uint8_t output, sent;
  } cases[] = {{0x01, 0x80}, {0x80, 0x01}, {0xCA, 0x53}, {0x00, 0x00}, {0xFF, 0xFF}};
  for (const auto& c : cases) {
    SetPhysicalOutputs(0, c.output);
    cnc().BuildOutputStatus();
    EXPECT_EQ(cnc().RemoteOutput().panelOutput0, c.sent);
  }
}

struct StatusCase {
  uint8_t output3;
  int flag;  // 0 none, else flag byte * 10 + bit
  uint8_t before, sent;
};

// The high half of output 3 moves to bits 0-3, so 0xA0 gives 0x0A and 0x0F gives nothing. Flag
// 14.5 or 14.6 sets 0x10, 14.7 sets 0x40 and 2.3 sets 0x80. Bit 5 keeps what the record held, so
// 0xFF before leaves 0x20.
TEST_F(PanelOutputs, StatusBitsFromOutputsAndFlags) {
  const StatusCase cases[] = {
      {0xA0, 0, 0x00, 0x0A},   {0x0F, 0, 0x00, 0x00}, {0x00, 145, 0x00, 0x10},
      {0x00, 146, 0x00, 0x10}, {0x00, 147, 0x00, 0x40}, {0x00, 23, 0x00, 0x80},
      {0x00, 0, 0xFF, 0x20},   {0xF0, 23, 0x20, 0xAF},
  };
  for (const StatusCase& c : cases) {
    SetPhysicalOutputs(3, c.output3);
    // Flags outlive a case, so they are cleared before the one under test is set.
    for (int32_t k = 0; k < 8 * PLC_FLAG_BYTES; ++k) SetFlag(k / 8, k % 8, 0);
    if (c.flag) SetFlag(c.flag / 10, c.flag % 10);
    cnc().RemoteOutput().panelOutput1 = c.before;
    cnc().BuildOutputStatus();
    EXPECT_EQ(cnc().RemoteOutput().panelOutput1, c.sent) << static_cast<int>(c.output3) << " "
                                                         << c.flag;
  }
}

// Output 0 is left out, so indexes shift by one: output 1, holding 0x31, lands in digital output
// 0.
TEST_F(PanelOutputs, PhysicalOutputsOneToNineteenGoToTheDigitalOutputs) {
  for (int i = 0; i < 20; ++i) SetPhysicalOutputs(i, static_cast<uint8_t>(0x30 + i));
  cnc().RemoteOutput().unused = 0x55;
  cnc().CopyPhysicalOutputs();
  for (int i = 0; i < 19; ++i) EXPECT_EQ(cnc().RemoteOutput().digitalOutput[i], 0x31 + i);
  EXPECT_EQ(cnc().RemoteOutput().unused, 0);
}

struct SetPointCase {
  const char* what;
  int32_t analogDrive;
  bool flag5, flag14;
  uint32_t enable;
  double alarmThreshold, gantryMaster;
  uint32_t station;
  int32_t expected;
};

// The axes step left 1000; the PLC's record holds 2000, its set-point value 3000 and its
// analogue test word (U130 + axis) 4000.
TEST_F(PanelOutputs, EachAnalogueDriveTakesTheSetPointItsStateChooses) {
  // A drive that is not analogue keeps 1000 whatever else is set, and flag 1.4 beats flag 5.axis.
  // Station 3 takes 3000, but 3 | 64 takes 2000. With no station and the record not enabled, an
  // alarm threshold of 0 still selects the record, unless a gantry link is set.
  const SetPointCase cases[] = {
      {"not analogue", 0, true, true, 1, 0.0, 0.0, 3, 1000},
      {"position loop", 1, false, false, 0, 5.0, 0.0, 0, 1000},
      {"record enabled", 1, false, false, 1, 5.0, 0.0, 0, 2000},
      {"no loop alarm", 1, false, false, 0, 0.0, 0.0, 0, 2000},
      {"gantry slave", 1, false, false, 0, 0.0, 2.0, 0, 1000},
      {"flag 5.axis", 1, true, false, 1, 0.0, 0.0, 0, 3000},
      {"station, no analogue", 1, false, false, 1, 5.0, 0.0, 3, 3000},
      {"station, analogue", 1, false, false, 1, 5.0, 0.0, 3 | 64, 2000},
      {"flag 1.4", 1, true, true, 1, 0.0, 0.0, 3, 4000},
  };
  const int32_t axis = 2;
  for (const SetPointCase& c : cases) {
    plc().SetAnalogDrive(axis, c.analogDrive);
    SetFlag(5, axis, c.flag5);
    SetFlag(1, 4, c.flag14);
    plc().SetAxisSetPointEnable(axis, c.enable);
    plc().SetAxisSetPoint(axis, 2000);
    PlcProbe::SetPointValue()[axis] = 3000;
    plc().SetTemporary(PLC_U_ANALOG_TEST + axis, 4000);
    axes().SetAxisParam(axis, axs::FOLLOWING_ALARM, c.alarmThreshold);
    axes().SetAxisParam(axis, axs::GANTRY_LINK, c.gantryMaster);
    FieldBusSetup::Configure(0, {{axis, c.station}});
    // The choice overwrites this entry, so each case puts it back.
    CncProbe::SetPoints()[axis] = 1000;
    cnc().SelectAnalogSetPoints();
    EXPECT_EQ(CncProbe::SetPoints()[axis], c.expected) << c.what;
  }
}

struct AnalogCase {
  int32_t analogDrive;
  double routing;
  int32_t setPoint;
  int index;
  uint16_t word;
};

// On an analogue drive a positive v goes out as -v - 1 and the rest as -v, held within 16 bits:
// 100 gives -101, 0xFF9B. Routing -3 means index 2. Other drives ignore the routing and send the
// low 16 bits: 70000 - 65536 = 4464.
TEST_F(PanelOutputs, AnalogueOutputsAreNegatedLimitedAndRouted) {
  const AnalogCase cases[] = {
      {1, 0.0, -40000, 5, 32767},  {1, 0.0, 40000, 5, 0x8000},    {1, 0.0, 100, 5, 0xFF9B},
      {1, 0.0, -100, 5, 100},      {1, 0.0, 0, 5, 0},             {1, 0.0, INT32_MIN, 5, 32767},
      {1, -3.0, 250, 2, 0xFF05},   {0, -3.0, 70000, 5, 4464},     {0, 0.0, -1, 5, 0xFFFF},
  };
  for (const AnalogCase& c : cases) {
    std::fill(std::begin(cnc().RemoteOutput().analogOutput),
              std::end(cnc().RemoteOutput().analogOutput), 0x1234);
    plc().SetAnalogDrive(5, c.analogDrive);
    axes().SetAxisParam(5, axs::ANALOG_OUTPUT, c.routing);
    CncProbe::SetPoints()[5] = c.setPoint;
    cnc().WriteAnalogOutputs();
    EXPECT_EQ(cnc().RemoteOutput().analogOutput[c.index], c.word) << c.setPoint;
    if (c.index != 5) {
      EXPECT_EQ(cnc().RemoteOutput().analogOutput[5], 0x1234);
    }
  }
}

TEST_F(PanelOutputs, AnalogueOutputRoutedBeyondTheEightOutputsIsDropped) {
  plc().SetAnalogDrive(0, 1);
  axes().SetAxisParam(0, axs::ANALOG_OUTPUT, -9.0);
  CncProbe::SetPoints()[0] = 500;
  cnc().RemoteOutput().analogOutput[0] = 0x1234;
  cnc().WriteAnalogOutputs();
  EXPECT_EQ(cnc().RemoteOutput().analogOutput[0], 0x1234);
}

// Through the cycle: what the axes step produced reaches the record in the same cycle.
TEST_F(PanelOutputs, SetPointsReachTheUnitsInTheCycle) {
  plc().SetAnalogDrive(1, 1);
  plc().SetAxisSetPointEnable(1, 1);
  plc().SetAxisSetPoint(1, 16383);
  const RemoteOutputRecord& sent = Cycle().toUnits;
  // 16383 is positive, so it leaves as -16384, 0xC000.
  EXPECT_EQ(sent.analogOutput[1], static_cast<uint16_t>(-16383 - 1));
}

}  // namespace
