/*
 * Copies the applied general and axis parameters into the flat record that the PLC cycle reads,
 * and derives from them the mask of axes under standstill watch. The whole record is written on
 * every load, so the same one can be refilled after a parameter change. The values are a snapshot:
 * a later parameter write shows only after the next load.
 */
#include "io/plc/PlcParams.h"

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"

// A field added to PlcParams needs its own line here, or it stays at its default of 0 whatever the
// parameter holds.
void LoadPlcParams(PlcParams& p) {
  p.keyboard = gen::AppliedInt(gen::CNC_KEYBOARD);
  p.isoOptions = gen::AppliedInt(gen::ISO_OPTIONS);
  p.panelRemap = gen::AppliedInt(gen::PANEL_REMAP);
  p.gearChangeType = gen::AppliedInt(gen::GEAR_CHANGE_TYPE);
  p.toolClampType = gen::AppliedInt(gen::TOOL_CLAMP_TYPE);
  p.tableHomingGated = gen::AppliedInt(gen::TABLE_HOMING_GATED);
  p.alarmInputMask = gen::AppliedInt(gen::ALARM_INPUT_MASK);
  p.maskGenericInputs = gen::AppliedInt(gen::MASK_GENERIC_INPUTS);
  p.emergency1Type = gen::AppliedInt(gen::EMERGENCY1_TYPE);
  p.emergency2Type = gen::AppliedInt(gen::EMERGENCY2_TYPE);
  p.maxJogStep = gen::AppliedInt(gen::MAX_JOG_STEP);
  p.doorManagement = gen::AppliedInt(gen::DOOR_MANAGEMENT);
  p.doorSpindleLimit = gen::AppliedInt(gen::DOOR_SPINDLE_LIMIT);
  p.doorFeedLimit = gen::AppliedInt(gen::DOOR_FEED_LIMIT);
  p.spindleRamp = gen::AppliedInt(gen::SPINDLE_RAMP_ISO1);
  p.spindleKneeRpm = gen::AppliedInt(gen::SPINDLE_KNEE_RPM);
  p.spindleKneeRampMs = gen::AppliedInt(gen::SPINDLE_KNEE_RAMP_MS);
  p.spindleMaxReference = gen::AppliedInt(gen::SPINDLE_MAX_REFERENCE);
  p.spindleMinOverride = gen::AppliedInt(gen::SPINDLE_MIN_OVERRIDE);
  p.spindleSpeedTolerance = gen::AppliedInt(gen::SPINDLE_SPEED_TOLERANCE);
  p.spindleSpeedTimeoutMs = gen::AppliedInt(gen::SPINDLE_SPEED_TIMEOUT_MS);
  p.potStopAxis = gen::AppliedInt(gen::POT_STOP_AXIS);
  p.oscillationMode = gen::AppliedInt(gen::OSCILLATION_MODE);
  p.oscillationAxis = gen::AppliedInt(gen::OSCILLATION_AXIS);
  p.axisLubeMode = gen::AppliedInt(gen::AXIS_LUBE_MODE);
  p.axisLubePressureMs = gen::AppliedInt(gen::AXIS_LUBE_PRESSURE_MS);
  p.axisLubeOnMs = gen::AppliedInt(gen::AXIS_LUBE_ON_MS);
  p.axisLubeTravel = gen::AppliedInt(gen::AXIS_LUBE_TRAVEL);
  p.headLubeMode = gen::AppliedInt(gen::HEAD_LUBE_MODE);
  p.headLubePressureMs = gen::AppliedInt(gen::HEAD_LUBE_PRESSURE_MS);
  p.headLubeOnMs = gen::AppliedInt(gen::HEAD_LUBE_ON_MS);
  p.absEncoderType = gen::AppliedInt(gen::ABS_ENCODER_TYPE);
  p.absEncoderBits = gen::AppliedInt(gen::ABS_ENCODER_BITS);
  p.absEncoderInput = gen::AppliedInt(gen::ABS_ENCODER_INPUT);
  // These four are taken as doubles, so a fraction in the parameter survives; the lubrication
  // on-times above are whole numbers.
  p.fanTemperature = gen::Applied(gen::FAN_TEMPERATURE);
  p.temperatureHysteresis = gen::Applied(gen::TEMPERATURE_HYSTERESIS);
  p.axisLubeOffMs = gen::Applied(gen::AXIS_LUBE_OFF_MS);
  p.headLubeOffMs = gen::Applied(gen::HEAD_LUBE_OFF_MS);

  // The loop only sets bits, so the mask must start from 0. Otherwise an axis whose watch has been
  // switched off would keep its bit from the previous load.
  p.standstillAxes = 0;
  for (int32_t a = 0; a < PLC_PARAM_AXES; ++a) {
    p.scaleAlarmCounter[a] = axp::AppliedInt(a, axp::SCALE_ALARM_COUNTER);
    p.scaleAlarmMs[a] = axp::AppliedInt(a, axp::SCALE_ALARM_MS);
    // Both values must be at least 1. With counter 3 and time 500 on axis 2, bit 2 is set and the
    // mask gains 4; with the time at 0 the axis stays out, whatever its counter.
    if (p.scaleAlarmCounter[a] >= 1 && p.scaleAlarmMs[a] >= 1) p.standstillAxes |= 1u << a;
    p.spindleRpmHigh[a] = axp::AppliedInt(a, axp::SPINDLE_RPM_HIGH);
    p.spindleRpmLow[a] = axp::AppliedInt(a, axp::SPINDLE_RPM_LOW);
    p.potentiometer[a] = axp::AppliedInt(a, axp::POTENTIOMETER);
    p.analogOffset[a] = axp::AppliedInt(a, axp::ANALOG_OFFSET);
    p.degreesPerRev[a] = axp::AppliedInt(a, axp::DEGREES_PER_REV);
    // The same parameter as potentiometer[a] above, kept a second time with its fraction. The two
    // must be loaded together to agree.
    p.potentiometerValue[a] = axp::Applied(a, axp::POTENTIOMETER);
    p.unitsPerRev[a] = axp::Applied(a, axp::UNITS_PER_REV);
    p.encoderPpr[a] = axp::Applied(a, axp::ENCODER_PPR);
    p.encoderPulley[a] = axp::Applied(a, axp::ENCODER_PULLEY);
    p.screwPulleyEncoder[a] = axp::Applied(a, axp::SCREW_PULLEY_ENCODER);
  }
}
