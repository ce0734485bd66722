// Applying parameters to the modules: axis settings by id, PLC runtime words and masks.
#include <vector>

#include "core/Maintenance.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "tests/core/params_helpers.h"
#include "tests/core/CncProbe.h"
#include "tests/rig/FieldBusSetup.h"
#include "tests/rig/Machine.h"
#include "tests/core/params_helpers.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

constexpr int32_t kDirectMode = 0, kChannelMode = 1;

class ParamApply : public ParamFixture {
 protected:
  double Setting(int32_t axis, int32_t id) { return g_CNC.Axes().GetAxisParam(axis, id); }
  std::vector<double> AllSettings(int32_t except = -1) {
    std::vector<double> all;
    for (int32_t a = 0; a < 8; ++a)
      for (int32_t id = 0; a != except && id < 100; ++id) all.push_back(Setting(a, id));
    return all;
  }
  // Whether the axes object reads an id back in the mode: the channels keep every id but the
  // direct-only ones 74-78; the direct controller keeps the ids it has a setting for.
  static bool Answers(int32_t mode, int32_t id) {
    if (mode == kChannelMode) return id < 74 || id > 78;
    static const int32_t kDirect[] = {0,  3,  4,  5,  18, 20, 21, 22, 23, 24, 25, 26, 27, 29,
                                      30, 35, 37, 38, 39, 40, 41, 42, 43, 48, 50, 51, 52, 53,
                                      54, 55, 74, 75, 76, 77, 78, 81, 82, 86, 92, 93};
    for (int32_t d : kDirect)
      if (d == id) return true;
    return false;
  }
};

// Axis setting id and the AXIS parameter that feeds it.
const std::pair<int32_t, int32_t> kIdFromAxisParam[] = {
    {0, 1},    {1, 2},    {5, 10},   {8, 11},   {9, 96},   {3, 64},   {4, 97},   {20, 25},
    {21, 26},  {18, 0},   {19, 99},  {29, 12},  {30, 13},  {31, 58},  {32, 98},  {74, 3},
    {34, 16},  {35, 17},  {36, 95},  {37, 18},  {38, 19},  {39, 20},  {40, 21},  {41, 22},
    {42, 23},  {43, 24},  {44, 65},  {45, 66},  {46, 138}, {47, 139}, {48, 52},  {49, 75},
    {50, 4},   {51, 5},   {52, 8},   {53, 9},   {54, 6},   {55, 7},   {56, 105}, {57, 107},
    {58, 106}, {59, 109}, {60, 108}, {61, 110}, {62, 111}, {63, 112}, {64, 113}, {65, 114},
    {66, 116}, {67, 115}, {68, 118}, {69, 117}, {70, 119}, {71, 120}, {72, 121}, {73, 122},
    {79, 49},  {81, 50},  {82, 53},  {83, 78},  {84, 79},  {85, 80},  {86, 71},  {87, 72},
    {89, 100}, {90, 101}, {91, 102}, {22, 83},  {23, 84},  {24, 85},  {25, 86},  {26, 87},
    {27, 88},
};

// AXIS values the axes object can keep: channel 2 slot 5, override selectors, zone reference
// axes 3 and 6, a gantry slave of the axis in slot 2 and three compensation enables; every
// other parameter n holds 1000 + n.
double AxisValue(int32_t n) {
  switch (n) {
    case 1: return 2.0;
    case 2: return 5.0;
    case 0: return 3.0;
    case 99: return 4.0;
    case 105: return 3.0;
    case 114: return 6.0;
    case 71: return -3.0;
    case 49: return 19.0;
    default: return 1000.0 + n;
  }
}

TEST_F(ParamApply, EveryAxisSettingTakesItsParameter) {
  const int32_t axis = 4;
  for (int32_t mode : {kChannelMode, kDirectMode}) {
    g_CNC.Axes().Init_Module(mode, 1.0);
    for (int32_t n = 0; n < 150; ++n) g_CNC.SetParam(PAR_AXIS, axis, n, AxisValue(n));
    for (int32_t id : {75, 76, 77, 78}) g_CNC.Axes().SetAxisParam(axis, id, 5.0);
    const std::vector<double> others = AllSettings(axis);
    g_CNC.ApplyAxisParams(axis);
    // Speeds go per second and gains and kick values are scaled in the store: read back in
    // the units they were given, to the last bits of the conversion.
    for (auto [id, n] : kIdFromAxisParam) {
      if (Answers(mode, id)) {
        EXPECT_DOUBLE_EQ(Setting(axis, id), AxisValue(n)) << "mode " << mode << " id " << id;
      }
    }
    for (int32_t id : {75, 76, 77, 78}) EXPECT_EQ(Setting(axis, id), 0.0) << "id " << id;
    if (mode == kChannelMode) {
      EXPECT_EQ(g_CNC.Axes().GetAxisChannel(axis), 2);
      EXPECT_EQ(g_CNC.Axes().GetAxisSlot(axis), 5);
      EXPECT_EQ(Setting(axis, 6), 1010.0 * 1054.0);
      EXPECT_EQ(Setting(axis, 7), 1010.0 / 1057.0);
    }
    EXPECT_EQ(AllSettings(axis), others) << "mode " << mode;  // other axes untouched
  }
}

TEST_F(ParamApply, AxisSettingsFromGeneralParametersStationAndPlcWords) {
  g_CNC.SetParam(PAR_GENERAL, 0, 101, 0.5);
  g_CNC.SetParam(PAR_GENERAL, 0, 34, 50);
  g_CNC.SetParam(PAR_GENERAL, 0, 222, 120);
  g_CNC.SetParam(PAR_GENERAL, 0, 223, 3000);
  FieldBusSetup::Configure(0, {{2, 97}});
  g_CNC.Plc().SetAnalogDrive(2, 1);
  g_CNC.Plc().SetAxisDirection(2, -1);
  const std::pair<int32_t, double> expected[] = {
      {10, 0.5}, {11, 50}, {16, 120}, {17, 3000}, {2, 97}, {92, 1}, {93, -1}};
  for (int32_t mode : {kChannelMode, kDirectMode}) {
    g_CNC.Axes().Init_Module(mode, 1.0);
    g_CNC.ApplyAxisParams(2);
    for (auto [id, v] : expected) {
      if (Answers(mode, id)) {
        EXPECT_DOUBLE_EQ(Setting(2, id), v) << "mode " << mode << " id " << id;
      }
    }
  }
}

TEST_F(ParamApply, GeneralApplySetsEveryAxisAndThePlcOptions) {
  // The four values are kept per channel: the first and the last axis each have one alone.
  g_CNC.Axes().Init_Module(kChannelMode, 1.0);
  const int32_t channel[8] = {0, 1, 1, 1, 2, 2, 2, 3};
  for (int32_t a = 0, slot = 0; a < 8; ++a) {
    slot = (a > 0 && channel[a] == channel[a - 1]) ? slot + 1 : 0;
    g_CNC.Axes().SetAxisParam(a, axs::CHANNEL, channel[a]);
    g_CNC.Axes().SetAxisParam(a, axs::SLOT, slot);
  }
  IsoTools::SetGens({{101, 0.25}, {34, 40}, {222, 150}, {223, 2000}, {50, 0.0}, {51, 2.9}});
  g_CNC.ApplyParamFile(PAR_GENERAL);
  for (int32_t a = 0; a < 8; ++a) {
    EXPECT_EQ(Setting(a, 10), 0.25) << "axis " << a;
    EXPECT_EQ(Setting(a, 11), 40.0) << "axis " << a;
    EXPECT_EQ(Setting(a, 16), 150.0) << "axis " << a;
    EXPECT_DOUBLE_EQ(Setting(a, 17), 2000.0) << "axis " << a;  // kept per second
  }
  EXPECT_EQ(PlcProbe::LogicOption50(), 0u);
  EXPECT_EQ(PlcProbe::LogicOption51(), 2u);
}

TEST_F(ParamApply, InputFilterReadingsAreLimitedTo100InTheStore) {
  for (auto [stored, kept] : {std::pair{250.0, 100.0}, {100.0, 100.0}, {99.0, 99.0}, {3.0, 3.0}}) {
    g_CNC.SetParam(PAR_GENERAL, 0, 106, stored);
    g_CNC.ApplyParamFile(PAR_GENERAL);
    EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 106), kept);
    EXPECT_EQ(PlcProbe::FilterSamples(), static_cast<uint32_t>(kept));
    EXPECT_EQ(g_CNC.GetAppliedParam(PAR_GENERAL, 0, 106), stored);  // copied before the limit
  }
}

struct FactorCase {
  double accel, factor54, factor57;
  double id6, id7, stored54, stored57;
};

TEST_F(ParamApply, AccelerationFactorsAtOrBelowZeroBecomeOneInTheStore) {
  const FactorCase cases[] = {
      {1000, 0.0, 1.0, 1000, 1000, 1.0, 1.0},
      {500, 1.0, -2.0, 500, 500, 1.0, 1.0},
      {1000, 2.0, 4.0, 2000, 250, 2.0, 4.0},
  };
  // Ids 6 and 7 belong to the channels; every axis has its own slot in channel 0.
  g_CNC.Axes().Init_Module(kChannelMode, 1.0);
  for (int32_t a = 0; a < 8; ++a) g_CNC.SetParam(PAR_AXIS, a, 2, a);
  for (const FactorCase& c : cases) {
    g_CNC.SetParam(PAR_AXIS, 1, 10, c.accel);
    g_CNC.SetParam(PAR_AXIS, 1, 54, c.factor54);
    g_CNC.SetParam(PAR_AXIS, 1, 57, c.factor57);
    g_CNC.ApplyParamFile(PAR_AXIS);
    EXPECT_EQ(Setting(1, 6), c.id6);
    EXPECT_EQ(Setting(1, 7), c.id7);
    EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 1, 54), c.stored54);
    EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 1, 57), c.stored57);
    EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, 1, 54), c.factor54);
    EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, 1, 57), c.factor57);
  }
}

TEST_F(ParamApply, DirectionWordComesFromTheStartUpNotFromTheGain) {
  g_CNC.Plc().SetAxisDirection(0, -1);  // AXIS 20 was -3 at start-up
  g_CNC.SetParam(PAR_AXIS, 0, 20, 3.0);
  g_CNC.ApplyParamFile(PAR_AXIS);
  EXPECT_EQ(Setting(0, 39), 3.0);
  EXPECT_EQ(Setting(0, 93), -1.0);
}

// The fault: a save of the wizard (or any apply) after a change of KUNIT put the new scale into
// the homed axis: its position jumped, its software limits moved, and it stopped in "A011 -
// Following Error". Once the start-up has applied the files, an apply leaves every axis the scale
// and the directions it runs with; the store keeps the new values for the next start, and every
// other value is taken at once.
TEST_F(ParamApply, AfterTheStartUpAnAxisKeepsItsScaleAndDirections) {
  g_CNC.CNC_StartUp();
  ASSERT_TRUE(g_CNC.AreAxesStarted());
  constexpr int32_t kAxis = 0;
  // Axis setting ids of the scale and of the gain, and the AXIS parameter of each.
  const std::pair<int32_t, int32_t> scale[] = {{20, 25}, {21, 26}, {23, 84}, {24, 85}, {25, 86}, {26, 87}, {27, 88}};
  std::vector<double> running, runningApplied;
  for (const auto& [id, n] : scale) {
    running.push_back(Setting(kAxis, id));
    runningApplied.push_back(g_CNC.GetAppliedParam(PAR_AXIS, kAxis, n));
  }
  const double gain = Setting(kAxis, 39);
  ASSERT_GT(gain, 0.0);
  for (const auto& [id, n] : scale) g_CNC.SetParam(PAR_AXIS, kAxis, n, 2.0 * g_CNC.GetParam(PAR_AXIS, kAxis, n) + 3.0);
  g_CNC.SetParam(PAR_AXIS, kAxis, 20, -2.0 * gain);  // the direction inverted, a new gain
  g_CNC.SetParam(PAR_AXIS, kAxis, 13, 12345.0);
  g_CNC.ApplyParamFile(PAR_AXIS);
  for (size_t k = 0; k < std::size(scale); ++k) {
    const auto [id, n] = scale[k];
    EXPECT_EQ(Setting(kAxis, id), running[k]) << n;
    EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, kAxis, n), runningApplied[k]) << n;
    EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, kAxis, n), 2.0 * runningApplied[k] + 3.0) << n;
  }
  EXPECT_EQ(Setting(kAxis, 39), 2.0 * gain);
  EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, kAxis, 20), 2.0 * gain);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, kAxis, 20), -2.0 * gain);
  EXPECT_EQ(Setting(kAxis, 30), 12345.0);
  // The next start takes the new scale and direction from the files.
  ASSERT_EQ(g_CNC.SaveParamFile(PAR_AXIS), 1);
  g_CNC.Stop();
  g_CNC.~CNC();
  new (&g_CNC) CNC();
  g_CNC.CNC_StartUp();
  for (const auto& [id, n] : scale) EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, kAxis, n), g_CNC.GetParam(PAR_AXIS, kAxis, n)) << n;
  EXPECT_EQ(Setting(kAxis, 20), g_CNC.GetParam(PAR_AXIS, kAxis, 25));
  EXPECT_EQ(Setting(kAxis, 39), -2.0 * gain);
}

TEST_F(ParamApply, OpenLoopAxisRecordOfThePlc) {
  g_CNC.SetParam(PAR_AXIS, 3, 67, 2.0);
  g_CNC.SetParam(PAR_AXIS, 3, 68, 400.7);
  g_CNC.SetParam(PAR_AXIS, 3, 69, 1.5);
  g_CNC.SetParam(PAR_AXIS, 3, 70, 0.25);
  g_CNC.Plc().SetAxisSetPoint(3, 1234);
  g_CNC.ApplyAxisParams(3);
  const PlcAxisRecord& rec = PlcProbe::AxisRecord()[3];
  EXPECT_EQ(rec.positioningMode, 2u);
  EXPECT_EQ(rec.minimumSetPoint, 400);
  EXPECT_EQ(rec.slowDownDistance, 1.5);
  EXPECT_EQ(rec.stopWindow, 0.25);
  EXPECT_EQ(rec.setPointEnable, 1u);
  EXPECT_EQ(rec.setPoint, 0);
  g_CNC.SetParam(PAR_AXIS, 3, 67, 0.0);
  g_CNC.ApplyAxisParams(3);
  EXPECT_EQ(rec.setPointEnable, 0u);
}

TEST_F(ParamApply, InputInversionAndOutputMasks) {
  g_CNC.SetParam(PAR_INPUT, 0, 5, 255.0);
  g_CNC.SetParam(PAR_INPUT, 0, 6, 3.7);
  g_CNC.SetParam(PAR_INPUT, 0, 23, 128.0);
  g_CNC.SetParam(PAR_OUTPUT, 0, 19, 7.0);
  g_CNC.ApplyParamFile(PAR_INPUT);
  g_CNC.ApplyParamFile(PAR_OUTPUT);
  EXPECT_EQ(PlcProbe::InputInversion()[5], 255);
  EXPECT_EQ(PlcProbe::InputInversion()[6], 3);
  EXPECT_EQ(PlcProbe::InputInversion()[23], 128);
  EXPECT_EQ(PlcProbe::OutputEnable()[19], 7);
}

TEST_F(ParamApply, MaintenanceApplyFillsTheWarmUpData) {
  g_CNC.SetParam(PAR_MAINTENANCE, 0, 0, 1.0);
  g_CNC.ApplyParamFile(PAR_MAINTENANCE);
  EXPECT_EQ(g_CNC.GetMaintenance()->GetWarmUpData()->enable, 1);
}

TEST_F(ParamApply, OriginToolUserAndCanCodesChangeNoModule) {
  for (int32_t n = 0; n < 150; ++n) g_CNC.SetParam(PAR_AXIS, 0, n, n + 1.0);
  g_CNC.SetParam(PAR_INPUT, 0, 0, 1.0);
  std::vector<double> before = AllSettings();
  for (int32_t code : {1, 6, 7, 8, 10, 0, 11}) g_CNC.ApplyParamFile(code);
  EXPECT_EQ(AllSettings(), before);
  EXPECT_EQ(PlcProbe::InputInversion()[0], 0);
  EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, 0, 0), 0.0);
}

}  // namespace
