// Applying parameters to the modules: GENERAL and AXIS values become axis settings by id and
// PLC runtime words, INPUT and OUTPUT the PLC masks, MAINTENANCE the warm-up data.
#include <cstring>

#include "core/CNC.h"
#include "core/Maintenance.h"
#include "core/ParamValue.h"

namespace {

// Where the value of an axis setting comes from.
enum class Source : uint8_t {
  Axis,             // the axis's own parameter
  General,          // a general parameter
  Station,          // the axis's MECHATROLINK station word
  ThreadAccel,      // AXIS 10 x AXIS 54, the factor corrected to 1 first
  HandwheelAccel,   // AXIS 10 / AXIS 57, the factor corrected to 1 first
  AnalogDrive,      // the PLC runtime's analogue-drive word of the axis
  Direction,        // the PLC runtime's direction word of the axis
  Zero,
};

struct AxisSetting {
  int16_t id;
  Source source;
  int16_t number;
};

// Axis settings in the order they are sent.
const AxisSetting kAxisSettings[] = {
    {0, Source::Axis, 1},       {1, Source::Axis, 2},       {2, Source::Station, 0},
    {5, Source::Axis, 10},      {8, Source::Axis, 11},      {9, Source::Axis, 96},
    {10, Source::General, 101}, {11, Source::General, 34},  {16, Source::General, 222},
    {17, Source::General, 223}, {6, Source::ThreadAccel, 0}, {7, Source::HandwheelAccel, 0},
    {92, Source::AnalogDrive, 0}, {93, Source::Direction, 0},
    {3, Source::Axis, 64},      {4, Source::Axis, 97},      {20, Source::Axis, 25},
    {21, Source::Axis, 26},     {18, Source::Axis, 0},      {19, Source::Axis, 99},
    {29, Source::Axis, 12},     {30, Source::Axis, 13},     {31, Source::Axis, 58},
    {32, Source::Axis, 98},     {74, Source::Axis, 3},
    // Degrees per revolution, following error, in-position, dead band, PID and feed-forward.
    {34, Source::Axis, 16},     {35, Source::Axis, 17},     {36, Source::Axis, 95},
    {37, Source::Axis, 18},     {38, Source::Axis, 19},     {39, Source::Axis, 20},
    {40, Source::Axis, 21},     {41, Source::Axis, 22},     {42, Source::Axis, 23},
    {43, Source::Axis, 24},     {44, Source::Axis, 65},     {45, Source::Axis, 66},
    {46, Source::Axis, 138},    {47, Source::Axis, 139},    {48, Source::Axis, 52},
    {49, Source::Axis, 75},
    // Hardware and software limits.
    {50, Source::Axis, 4},      {51, Source::Axis, 5},      {52, Source::Axis, 8},
    {53, Source::Axis, 9},      {54, Source::Axis, 6},      {55, Source::Axis, 7},
    {75, Source::Zero, 0},      {76, Source::Zero, 0},      {77, Source::Zero, 0},
    {78, Source::Zero, 0},
    // Software-limit zones of zone axes 1 and 2.
    {56, Source::Axis, 105},    {57, Source::Axis, 107},    {58, Source::Axis, 106},
    {59, Source::Axis, 109},    {60, Source::Axis, 108},    {61, Source::Axis, 110},
    {62, Source::Axis, 111},    {63, Source::Axis, 112},    {64, Source::Axis, 113},
    {65, Source::Axis, 114},    {66, Source::Axis, 116},    {67, Source::Axis, 115},
    {68, Source::Axis, 118},    {69, Source::Axis, 117},    {70, Source::Axis, 119},
    {71, Source::Axis, 120},    {72, Source::Axis, 121},    {73, Source::Axis, 122},
    // Compensations, backlash, gantry, tandem, motor and gears.
    {79, Source::Axis, 49},     {81, Source::Axis, 50},     {82, Source::Axis, 53},
    {83, Source::Axis, 78},     {84, Source::Axis, 79},     {85, Source::Axis, 80},
    {86, Source::Axis, 71},     {87, Source::Axis, 72},     {89, Source::Axis, 100},
    {90, Source::Axis, 101},    {91, Source::Axis, 102},    {22, Source::Axis, 83},
    {23, Source::Axis, 84},     {24, Source::Axis, 85},     {25, Source::Axis, 86},
    {26, Source::Axis, 87},     {27, Source::Axis, 88},
};

// A factor at or below zero would stall or reverse the axis: it is corrected to 1 in the store.
double CorrectedFactor(CNC& cnc, int32_t axis, int32_t number) {
  if (cnc.GetParam(PAR_AXIS, axis, number) <= 0.0) cnc.SetParam(PAR_AXIS, axis, number, 1.0);
  return cnc.GetParam(PAR_AXIS, axis, number);
}

double SettingValue(CNC& cnc, int32_t axis, const AxisSetting& s) {
  switch (s.source) {
    case Source::Axis: return cnc.GetParam(PAR_AXIS, axis, s.number);
    case Source::General: return cnc.GetParam(PAR_GENERAL, 0, s.number);
    case Source::Station: return static_cast<double>(cnc.GetStationWord(axis));
    case Source::ThreadAccel:
      return cnc.GetParam(PAR_AXIS, axis, 10) * CorrectedFactor(cnc, axis, 54);
    case Source::HandwheelAccel:
      return cnc.GetParam(PAR_AXIS, axis, 10) / CorrectedFactor(cnc, axis, 57);
    case Source::AnalogDrive: return cnc.Plc().GetAnalogDrive(axis);
    case Source::Direction: return cnc.Plc().GetAxisDirection(axis);
    case Source::Zero: break;
  }
  return 0.0;
}

// The PLC runtime's record of an open-loop axis managed by the PLC: while enabled, the axis's
// analogue output is the record's set-point instead of the position loop's.
void FillPlcAxisRecord(CNC& cnc, int32_t axis) {
  auto mode = static_cast<uint32_t>(TruncToInt32(cnc.GetParam(PAR_AXIS, axis, 67)));
  cnc.Plc().SetAxisPositioning(axis, mode, TruncToInt32(cnc.GetParam(PAR_AXIS, axis, 68)),
                               cnc.GetParam(PAR_AXIS, axis, 69), cnc.GetParam(PAR_AXIS, axis, 70));
}

void ApplyGeneral(CNC& cnc) {
  PLC_Module& plc = cnc.Plc();
  plc.SetLogicOption50(TruncToInt32(cnc.GetParam(PAR_GENERAL, 0, 50)));
  plc.SetLogicOption51(TruncToInt32(cnc.GetParam(PAR_GENERAL, 0, 51)));
  if (cnc.GetParam(PAR_GENERAL, 0, 106) >= 100.0) cnc.SetParam(PAR_GENERAL, 0, 106, 100.0);
  plc.SetInputFilterSamples(TruncToInt32(cnc.GetParam(PAR_GENERAL, 0, 106)));
  for (int32_t axis = 0; axis < CNC_AXES; ++axis) {
    cnc.Axes().SetAxisParam(axis, 10, cnc.GetParam(PAR_GENERAL, 0, 101));
    cnc.Axes().SetAxisParam(axis, 11, cnc.GetParam(PAR_GENERAL, 0, 34));
    cnc.Axes().SetAxisParam(axis, 16, cnc.GetParam(PAR_GENERAL, 0, 222));
    cnc.Axes().SetAxisParam(axis, 17, cnc.GetParam(PAR_GENERAL, 0, 223));
  }
}

}  // namespace

void CNC::ApplyParamFile(int32_t file) {
  switch (file) {
    case PAR_GENERAL: {
      krn::SchedulerGuard rt;  // the cycle reads the applied copy
      std::memcpy(m_Params.appliedGeneral, m_Params.general, sizeof m_Params.general);
    }
      ApplyGeneral(*this);
      break;
    case PAR_AXIS:
      for (int32_t axis = 0; axis < CNC_AXES; ++axis) ApplyAxisParams(axis);
      break;
    case PAR_INPUT:
      for (int32_t i = 0; i < 24; ++i)
        m_PlcModule.SetInputInversion(i, TruncToInt32(GetParam(PAR_INPUT, 0, i)));
      break;
    case PAR_OUTPUT:
      for (int32_t i = 0; i < 20; ++i)
        m_PlcModule.SetOutputEnableMask(i, TruncToInt32(GetParam(PAR_OUTPUT, 0, i)));
      break;
    case PAR_MAINTENANCE:
      if (m_Maintenance) m_Maintenance->ApplyTable();
      break;
    default: break;  // CAN, origins, tools and USER are read where they are used
  }
}

void CNC::ApplyAxisParams(int32_t axis) {
  if (axis < 0 || axis >= CNC_AXES) return;
  // The applied copy is taken before the corrections, as the real-time side expects it.
  {
    krn::SchedulerGuard rt;
    std::memcpy(m_Params.appliedAxis[axis], m_Params.axis[axis], sizeof m_Params.axis[axis]);
  }
  for (const AxisSetting& s : kAxisSettings)
    m_AxesModule.SetAxisParam(axis, s.id, SettingValue(*this, axis, s));
  FillPlcAxisRecord(*this, axis);
}
