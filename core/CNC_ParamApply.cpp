// Applying parameters to the modules: GENERAL and AXIS values become axis settings by id and
// PLC runtime words, INPUT and OUTPUT the PLC masks, MAINTENANCE the warm-up data.
#include <cstring>

#include "core/CNC.h"
#include "core/Maintenance.h"
#include "core/ParamValue.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"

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
  int32_t number;  // the parameter: an axis or a general one by the source
};

// Axis settings in the order they are sent.
const AxisSetting kAxisSettings[] = {
    {0, Source::Axis, axp::INTERPOLATOR},
    {1, Source::Axis, axp::CARTESIAN_NUMBER},
    {2, Source::Station, 0},
    {5, Source::Axis, axp::MAX_ACCEL},
    {8, Source::Axis, axp::S_CURVE_MS},
    {9, Source::Axis, axp::MAX_JERK},
    {10, Source::General, gen::SPEED_FILTER_S},
    {11, Source::General, gen::LOOK_AHEAD_BLOCKS},
    {16, Source::General, gen::PIECE_TEST_OVERRIDE},
    {17, Source::General, gen::PIECE_TEST_FEED},
    {6, Source::ThreadAccel, 0},
    {7, Source::HandwheelAccel, 0},
    {92, Source::AnalogDrive, 0},
    {93, Source::Direction, 0},
    {3, Source::Axis, axp::ENCODER_NUMBER},
    {4, Source::Axis, axp::ANALOG_OUTPUT_NUMBER},
    {20, Source::Axis, axp::UNITS_PER_REV},
    {21, Source::Axis, axp::ENCODER_PPR},
    {18, Source::Axis, axp::POTENTIOMETER},
    {19, Source::Axis, axp::RAPID_POTENTIOMETER},
    {29, Source::Axis, axp::MIN_SPEED},
    {30, Source::Axis, axp::SPEED_AT_10V},
    {31, Source::Axis, axp::ISO_MAX_SPEED},
    {32, Source::Axis, axp::RTCP_MAX_SPEED},
    {74, Source::Axis, axp::JOIN_SPEED_DIFF},
    // Degrees per revolution, following error, in-position, dead band, PID and feed-forward.
    {34, Source::Axis, axp::DEGREES_PER_REV},
    {35, Source::Axis, axp::FOLLOWING_ALARM},
    {36, Source::Axis, axp::FOLLOWING_TOLERANCE},
    {37, Source::Axis, axp::IN_POSITION},
    {38, Source::Axis, axp::DEAD_BAND},
    {39, Source::Axis, axp::PID_GAIN},
    {40, Source::Axis, axp::PID_DERIVATIVE},
    {41, Source::Axis, axp::PID_INTEGRAL},
    {42, Source::Axis, axp::PID_INTEGRAL_LIMIT},
    {43, Source::Axis, axp::FEED_FORWARD},
    {44, Source::Axis, axp::ACCEL_FEED_FORWARD},
    {45, Source::Axis, axp::JERK_FEED_FORWARD},
    {46, Source::Axis, axp::THREAD_FEED_FORWARD},
    {47, Source::Axis, axp::THREAD_FF_STEP},
    {48, Source::Axis, axp::ANALOG_OFFSET},
    {49, Source::Axis, axp::FUNCTIONS},
    // Hardware and software limits.
    {50, Source::Axis, axp::HW_LIMIT_PLUS},
    {51, Source::Axis, axp::HW_LIMIT_MINUS},
    {52, Source::Axis, axp::SW_LIMIT_PLUS_ON},
    {53, Source::Axis, axp::SW_LIMIT_MINUS_ON},
    {54, Source::Axis, axp::SW_LIMIT_PLUS},
    {55, Source::Axis, axp::SW_LIMIT_MINUS},
    {75, Source::Zero, 0},
    {76, Source::Zero, 0},
    {77, Source::Zero, 0},
    {78, Source::Zero, 0},
    // Software-limit zones of zone axes 1 and 2.
    {56, Source::Axis, axp::At(axp::ZONE_FIRST, 0)},
    {57, Source::Axis, axp::At(axp::ZONE_FIRST, 2)},
    {58, Source::Axis, axp::At(axp::ZONE_FIRST, 1)},
    {59, Source::Axis, axp::At(axp::ZONE_FIRST, 4)},
    {60, Source::Axis, axp::At(axp::ZONE_FIRST, 3)},
    {61, Source::Axis, axp::At(axp::ZONE_FIRST, 5)},
    {62, Source::Axis, axp::At(axp::ZONE_FIRST, 6)},
    {63, Source::Axis, axp::At(axp::ZONE_FIRST, 7)},
    {64, Source::Axis, axp::At(axp::ZONE_FIRST, 8)},
    {65, Source::Axis, axp::At(axp::ZONE_FIRST, 9)},
    {66, Source::Axis, axp::At(axp::ZONE_FIRST, 11)},
    {67, Source::Axis, axp::At(axp::ZONE_FIRST, 10)},
    {68, Source::Axis, axp::At(axp::ZONE_FIRST, 13)},
    {69, Source::Axis, axp::At(axp::ZONE_FIRST, 12)},
    {70, Source::Axis, axp::At(axp::ZONE_FIRST, 14)},
    {71, Source::Axis, axp::At(axp::ZONE_FIRST, 15)},
    {72, Source::Axis, axp::At(axp::ZONE_FIRST, 16)},
    {73, Source::Axis, axp::At(axp::ZONE_FIRST, 17)},
    // Compensations, backlash, gantry, tandem, motor and gears.
    {79, Source::Axis, axp::COMPENSATIONS},
    {81, Source::Axis, axp::BACKLASH},
    {82, Source::Axis, axp::BACKLASH_SPEED},
    {83, Source::Axis, axp::OPEN_LOOP_AMPLITUDE},
    {84, Source::Axis, axp::OPEN_LOOP_TIME},
    {85, Source::Axis, axp::OPEN_LOOP_VELOCITY},
    {86, Source::Axis, axp::GANTRY_MASTER},
    {87, Source::Axis, axp::GANTRY_MAX_DIFF},
    {89, Source::Axis, axp::TANDEM_PRELOAD},
    {90, Source::Axis, axp::TANDEM_DISTRIBUTION},
    {91, Source::Axis, axp::TANDEM_GAIN},
    {22, Source::Axis, axp::MOTOR_MAX_RPM},
    {23, Source::Axis, axp::MOTOR_PPR},
    {24, Source::Axis, axp::MOTOR_PULLEY},
    {25, Source::Axis, axp::SCREW_PULLEY_MOTOR},
    {26, Source::Axis, axp::ENCODER_PULLEY},
    {27, Source::Axis, axp::SCREW_PULLEY_ENCODER},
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
      return cnc.GetParam(PAR_AXIS, axis, axp::MAX_ACCEL) *
             CorrectedFactor(cnc, axis, axp::THREAD_ACCEL);
    case Source::HandwheelAccel:
      return cnc.GetParam(PAR_AXIS, axis, axp::MAX_ACCEL) /
             CorrectedFactor(cnc, axis, axp::HANDWHEEL_ACCEL);
    case Source::AnalogDrive: return cnc.Plc().GetAnalogDrive(axis);
    case Source::Direction: return cnc.Plc().GetAxisDirection(axis);
    case Source::Zero: break;
  }
  return 0.0;
}

// The PLC runtime's record of an open-loop axis managed by the PLC: while enabled, the axis's
// analogue output is the record's set-point instead of the position loop's.
void FillPlcAxisRecord(CNC& cnc, int32_t axis) {
  auto mode = static_cast<uint32_t>(TruncToInt32(cnc.GetParam(PAR_AXIS, axis, axp::PLC_OPEN_LOOP)));
  cnc.Plc().SetAxisPositioning(axis, mode, TruncToInt32(cnc.GetParam(PAR_AXIS, axis, axp::MIN_DAC)),
                               cnc.GetParam(PAR_AXIS, axis, axp::DAC_SLOW_DISTANCE),
                               cnc.GetParam(PAR_AXIS, axis, axp::DAC_STOP_DISTANCE));
}

void ApplyGeneral(CNC& cnc) {
  PLC_Module& plc = cnc.Plc();
  plc.SetLogicOption50(TruncToInt32(cnc.GetParam(PAR_GENERAL, 0, gen::PLC_EMERGENCY)));
  plc.SetLogicOption51(TruncToInt32(cnc.GetParam(PAR_GENERAL, 0, gen::PLC_LIMITS)));
  if (cnc.GetParam(PAR_GENERAL, 0, gen::INPUT_FILTER_READINGS) >= 100.0)
    cnc.SetParam(PAR_GENERAL, 0, gen::INPUT_FILTER_READINGS, 100.0);
  plc.SetInputFilterSamples(TruncToInt32(cnc.GetParam(PAR_GENERAL, 0, gen::INPUT_FILTER_READINGS)));
  for (int32_t axis = 0; axis < CNC_AXES; ++axis) {
    cnc.Axes().SetAxisParam(axis, 10, cnc.GetParam(PAR_GENERAL, 0, gen::SPEED_FILTER_S));
    cnc.Axes().SetAxisParam(axis, 11, cnc.GetParam(PAR_GENERAL, 0, gen::LOOK_AHEAD_BLOCKS));
    cnc.Axes().SetAxisParam(axis, 16, cnc.GetParam(PAR_GENERAL, 0, gen::PIECE_TEST_OVERRIDE));
    cnc.Axes().SetAxisParam(axis, 17, cnc.GetParam(PAR_GENERAL, 0, gen::PIECE_TEST_FEED));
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
