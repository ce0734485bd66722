// Applying parameters to the modules: GENERAL and AXIS values become axis settings by id and
// PLC runtime words, INPUT and OUTPUT the PLC masks, MAINTENANCE the warm-up data.
#include <cstring>
#include <iterator>

#include "core/CNC.h"
#include "core/Maintenance.h"
#include "core/ParamValue.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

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
    {axs::CHANNEL, Source::Axis, axp::INTERPOLATOR},
    {axs::SLOT, Source::Axis, axp::CARTESIAN_NUMBER},
    {axs::STATION_WORD, Source::Station, 0},
    {axs::MAX_ACCEL, Source::Axis, axp::MAX_ACCEL},
    {axs::SMOOTHING_MS, Source::Axis, axp::S_CURVE_MS},
    {axs::JERK, Source::Axis, axp::MAX_JERK},
    {axs::PATH_CONSTANT, Source::General, gen::SPEED_FILTER_S},
    {axs::LOOK_AHEAD_COUNT, Source::General, gen::LOOK_AHEAD_BLOCKS},
    {axs::CONTROL_SETTING, Source::General, gen::PIECE_TEST_OVERRIDE},
    {axs::CONTROL_SPEED, Source::General, gen::PIECE_TEST_FEED},
    {axs::TICK_CONSTANT1, Source::ThreadAccel, 0},
    {axs::TICK_CONSTANT2, Source::HandwheelAccel, 0},
    {axs::DRIVE_TYPE, Source::AnalogDrive, 0},
    {axs::COUNT_SIGN, Source::Direction, 0},
    {axs::FEEDBACK_AXIS, Source::Axis, axp::ENCODER_NUMBER},
    {axs::ANALOG_OUTPUT, Source::Axis, axp::ANALOG_OUTPUT_NUMBER},
    {axs::COUNTS_NUMERATOR, Source::Axis, axp::UNITS_PER_REV},
    {axs::COUNTS_DENOMINATOR, Source::Axis, axp::ENCODER_PPR},
    {axs::OVERRIDE, Source::Axis, axp::POTENTIOMETER},
    {axs::ALT_OVERRIDE, Source::Axis, axp::RAPID_POTENTIOMETER},
    {axs::MIN_SPEED, Source::Axis, axp::MIN_SPEED},
    {axs::REFERENCE_SPEED, Source::Axis, axp::SPEED_AT_10V},
    {axs::MAX_SPEED, Source::Axis, axp::ISO_MAX_SPEED},
    {axs::MAX_SPEED_KINEMATICS, Source::Axis, axp::RTCP_MAX_SPEED},
    {axs::MAX_SPEED_STEP, Source::Axis, axp::JOIN_SPEED_DIFF},
    // Degrees per revolution, following error, in-position, dead band, PID and feed-forward.
    {axs::MODULO_PERIOD, Source::Axis, axp::DEGREES_PER_REV},
    {axs::FOLLOWING_ALARM, Source::Axis, axp::FOLLOWING_ALARM},
    {axs::FOLLOWING_ALLOWANCE, Source::Axis, axp::FOLLOWING_TOLERANCE},
    {axs::IN_POSITION, Source::Axis, axp::IN_POSITION},
    {axs::DEAD_BAND, Source::Axis, axp::DEAD_BAND},
    {axs::PID_GAIN, Source::Axis, axp::PID_GAIN},
    {axs::PID_DERIVATIVE, Source::Axis, axp::PID_DERIVATIVE},
    {axs::PID_INTEGRAL, Source::Axis, axp::PID_INTEGRAL},
    {axs::PID_INTEGRAL_LIMIT, Source::Axis, axp::PID_INTEGRAL_LIMIT},
    {axs::FEED_FORWARD, Source::Axis, axp::FEED_FORWARD},
    {axs::SPEED_FEED_FORWARD, Source::Axis, axp::ACCEL_FEED_FORWARD},
    {axs::ACCEL_FEED_FORWARD, Source::Axis, axp::JERK_FEED_FORWARD},
    {axs::THREAD_FEED_FORWARD, Source::Axis, axp::THREAD_FEED_FORWARD},
    {axs::FEED_FORWARD_STEP, Source::Axis, axp::THREAD_FF_STEP},
    {axs::OUTPUT_OFFSET, Source::Axis, axp::ANALOG_OFFSET},
    {axs::FLAGS, Source::Axis, axp::FUNCTIONS},
    // Hardware and software limits.
    {axs::HW_LIMIT_PLUS_ON, Source::Axis, axp::HW_LIMIT_PLUS},
    {axs::HW_LIMIT_MINUS_ON, Source::Axis, axp::HW_LIMIT_MINUS},
    {axs::SW_LIMIT_PLUS_ON, Source::Axis, axp::SW_LIMIT_PLUS_ON},
    {axs::SW_LIMIT_MINUS_ON, Source::Axis, axp::SW_LIMIT_MINUS_ON},
    {axs::SW_LIMIT_PLUS, Source::Axis, axp::SW_LIMIT_PLUS},
    {axs::SW_LIMIT_MINUS, Source::Axis, axp::SW_LIMIT_MINUS},
    {axs::CLAMP_PLUS_ON, Source::Zero, 0},
    {axs::CLAMP_MINUS_ON, Source::Zero, 0},
    {axs::CLAMP_PLUS, Source::Zero, 0},
    {axs::CLAMP_MINUS, Source::Zero, 0},
    // Software-limit zones of zone axes 1 and 2.
    {axs::ZONE0_AXIS, Source::Axis, axp::At(axp::ZONE_FIRST, 0)},
    {axs::ZONE0_FIRST, Source::Axis, axp::At(axp::ZONE_FIRST, 2)},
    {axs::ZONE0_FIRST + 1, Source::Axis, axp::At(axp::ZONE_FIRST, 1)},
    {axs::ZONE0_FIRST + 2, Source::Axis, axp::At(axp::ZONE_FIRST, 4)},
    {axs::ZONE0_FIRST + 3, Source::Axis, axp::At(axp::ZONE_FIRST, 3)},
    {axs::ZONE0_FIRST + 4, Source::Axis, axp::At(axp::ZONE_FIRST, 5)},
    {axs::ZONE0_FIRST + 5, Source::Axis, axp::At(axp::ZONE_FIRST, 6)},
    {axs::ZONE0_FIRST + 6, Source::Axis, axp::At(axp::ZONE_FIRST, 7)},
    {axs::ZONE0_FIRST + 7, Source::Axis, axp::At(axp::ZONE_FIRST, 8)},
    {axs::ZONE1_AXIS, Source::Axis, axp::At(axp::ZONE_FIRST, 9)},
    {axs::ZONE1_FIRST, Source::Axis, axp::At(axp::ZONE_FIRST, 11)},
    {axs::ZONE1_FIRST + 1, Source::Axis, axp::At(axp::ZONE_FIRST, 10)},
    {axs::ZONE1_FIRST + 2, Source::Axis, axp::At(axp::ZONE_FIRST, 13)},
    {axs::ZONE1_FIRST + 3, Source::Axis, axp::At(axp::ZONE_FIRST, 12)},
    {axs::ZONE1_FIRST + 4, Source::Axis, axp::At(axp::ZONE_FIRST, 14)},
    {axs::ZONE1_FIRST + 5, Source::Axis, axp::At(axp::ZONE_FIRST, 15)},
    {axs::ZONE1_FIRST + 6, Source::Axis, axp::At(axp::ZONE_FIRST, 16)},
    {axs::ZONE1_FIRST + 7, Source::Axis, axp::At(axp::ZONE_FIRST, 17)},
    // Compensations, backlash, gantry, tandem, motor and gears.
    {axs::COMPENSATIONS, Source::Axis, axp::COMPENSATIONS},
    {axs::BACKLASH, Source::Axis, axp::BACKLASH},
    {axs::BACKLASH_STEP, Source::Axis, axp::BACKLASH_SPEED},
    {axs::KICK_AMPLITUDE, Source::Axis, axp::OPEN_LOOP_AMPLITUDE},
    {axs::KICK_TIME, Source::Axis, axp::OPEN_LOOP_TIME},
    {axs::KICK_STEP, Source::Axis, axp::OPEN_LOOP_VELOCITY},
    {axs::GANTRY_LINK, Source::Axis, axp::GANTRY_MASTER},
    {axs::GANTRY_MAX_DIFF, Source::Axis, axp::GANTRY_MAX_DIFF},
    {axs::BALANCE_OFFSET, Source::Axis, axp::TANDEM_PRELOAD},
    {axs::BALANCE_SCALE, Source::Axis, axp::TANDEM_DISTRIBUTION},
    {axs::BALANCE_GAIN, Source::Axis, axp::TANDEM_GAIN},
    {axs::DRIVE_CONSTANT, Source::Axis, axp::MOTOR_MAX_RPM},
    {axs::POSITION_NUMERATOR, Source::Axis, axp::MOTOR_PPR},
    {axs::POSITION_DENOMINATOR2, Source::Axis, axp::MOTOR_PULLEY},
    {axs::POSITION_NUMERATOR2, Source::Axis, axp::SCREW_PULLEY_MOTOR},
    {axs::COUNTS_NUMERATOR2, Source::Axis, axp::ENCODER_PULLEY},
    {axs::COUNTS_DENOMINATOR2, Source::Axis, axp::SCREW_PULLEY_ENCODER},
};

// A factor at or below zero would stall or reverse the axis: it is corrected to 1 in the store.
double CorrectedFactor(CNC& cnc, int32_t axis, int32_t number) {
  if (cnc.GetParam(PAR_AXIS, axis, number) <= 0.0) cnc.SetParam(PAR_AXIS, axis, number, 1.0);
  return cnc.GetParam(PAR_AXIS, axis, number);
}

// An axis's own parameters as the apply took them into the applied copy.
double SettingValue(CNC& cnc, int32_t axis, const AxisSetting& s) {
  switch (s.source) {
    case Source::Axis: return cnc.GetAppliedParam(PAR_AXIS, axis, s.number);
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
// The real-time cycle reads the record: it changes under the scheduler lock (an apply runs on the
// GUI thread while the machine runs).
void FillPlcAxisRecord(CNC& cnc, int32_t axis) {
  auto mode = static_cast<uint32_t>(TruncToInt32(cnc.GetParam(PAR_AXIS, axis, axp::PLC_OPEN_LOOP)));
  const int32_t minimum = TruncToInt32(cnc.GetParam(PAR_AXIS, axis, axp::MIN_DAC));
  const double slowDown = cnc.GetParam(PAR_AXIS, axis, axp::DAC_SLOW_DISTANCE);
  const double stop = cnc.GetParam(PAR_AXIS, axis, axp::DAC_STOP_DISTANCE);
  krn::SchedulerGuard rt;
  cnc.Plc().SetAxisPositioning(axis, mode, minimum, slowDown, stop);
}

void ApplyGeneral(CNC& cnc) {
  PLC_Module& plc = cnc.Plc();
  plc.SetLogicOption50(TruncToInt32(cnc.GetParam(PAR_GENERAL, 0, gen::PLC_EMERGENCY)));
  plc.SetLogicOption51(TruncToInt32(cnc.GetParam(PAR_GENERAL, 0, gen::PLC_LIMITS)));
  if (cnc.GetParam(PAR_GENERAL, 0, gen::INPUT_FILTER_READINGS) >= 100.0)
    cnc.SetParam(PAR_GENERAL, 0, gen::INPUT_FILTER_READINGS, 100.0);
  plc.SetInputFilterSamples(TruncToInt32(cnc.GetParam(PAR_GENERAL, 0, gen::INPUT_FILTER_READINGS)));
  for (int32_t axis = 0; axis < CNC_AXES; ++axis) {
    cnc.Axes().SetAxisParam(axis, axs::PATH_CONSTANT,
                            cnc.GetParam(PAR_GENERAL, 0, gen::SPEED_FILTER_S));
    cnc.Axes().SetAxisParam(axis, axs::LOOK_AHEAD_COUNT,
                            cnc.GetParam(PAR_GENERAL, 0, gen::LOOK_AHEAD_BLOCKS));
    cnc.Axes().SetAxisParam(axis, axs::CONTROL_SETTING,
                            cnc.GetParam(PAR_GENERAL, 0, gen::PIECE_TEST_OVERRIDE));
    cnc.Axes().SetAxisParam(axis, axs::CONTROL_SPEED,
                            cnc.GetParam(PAR_GENERAL, 0, gen::PIECE_TEST_FEED));
  }
}

}  // namespace

void CNC::ApplyParamFile(int32_t file) {
  switch (file) {
    case PAR_GENERAL: {
      krn::SchedulerGuard rt;  // the cycle reads the applied copy
      std::memcpy(m_Params.appliedGeneral, m_Params.general, sizeof m_Params.general);
      m_AppliedParamsVersion.fetch_add(1, std::memory_order_release);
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
  // The applied copy is taken before the corrections, as the real-time side expects it. Once the
  // start-up has applied the files, the axis keeps the scale and the directions it runs with
  // (axp::kTakenAtStartUp): the store keeps the new values for the next start.
  {
    krn::SchedulerGuard rt;
    double* applied = m_Params.appliedAxis[axis];
    double running[std::size(axp::kTakenAtStartUp)];
    const double runningGain = applied[axp::PID_GAIN];
    for (size_t k = 0; k < std::size(axp::kTakenAtStartUp); ++k) running[k] = applied[axp::kTakenAtStartUp[k]];
    std::memcpy(applied, m_Params.axis[axis], sizeof m_Params.axis[axis]);
    if (m_AxesStarted.load()) {
      for (size_t k = 0; k < std::size(axp::kTakenAtStartUp); ++k) applied[axp::kTakenAtStartUp[k]] = running[k];
      applied[axp::PID_GAIN] = axp::GainWithRunningSign(applied[axp::PID_GAIN], runningGain);
    }
    m_AppliedParamsVersion.fetch_add(1, std::memory_order_release);
  }
  for (const AxisSetting& s : kAxisSettings)
    m_AxesModule.SetAxisParam(axis, s.id, SettingValue(*this, axis, s));
  FillPlcAxisRecord(*this, axis);
}
