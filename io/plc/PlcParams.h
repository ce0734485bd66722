// The applied parameters that the PLC cycle reads, held by the runtime and taken again from the
// CNC's applied copies only after a write of them: a cycle at rest reads a few cache lines
// instead of some sixty look-ups through the parameter store.
#pragma once

#include <cstdint>

constexpr int32_t PLC_PARAM_AXES = 8;

struct PlcParams {
  // General parameters, as whole numbers where the logic truncates them.
  int32_t keyboard = 0;            // GEN 49, panel layout
  int32_t isoOptions = 0;
  int32_t panelRemap = 0;          // GEN 38
  int32_t gearChangeType = 0;      // GEN 130
  int32_t toolClampType = 0;       // GEN 135
  int32_t tableHomingGated = 0;    // GEN 165
  int32_t alarmInputMask = 0;      // GEN 92
  int32_t maskGenericInputs = 0;   // GEN 93
  int32_t emergency1Type = 0;      // GEN 90
  int32_t emergency2Type = 0;      // GEN 91
  int32_t maxJogStep = 0;          // GEN 214
  int32_t doorManagement = 0;      // GEN 95
  int32_t doorSpindleLimit = 0;    // GEN 40
  int32_t doorFeedLimit = 0;       // GEN 41
  int32_t spindleRamp = 0;         // GEN 62
  int32_t spindleKneeRpm = 0;      // GEN 57
  int32_t spindleKneeRampMs = 0;   // GEN 58
  int32_t spindleMaxReference = 0;
  int32_t spindleMinOverride = 0;  // GEN 211
  int32_t spindleSpeedTolerance = 0;
  int32_t spindleSpeedTimeoutMs = 0;
  int32_t potStopAxis = 0;         // GEN 118
  int32_t oscillationMode = 0;     // GEN 185
  int32_t oscillationAxis = 0;     // GEN 186
  int32_t axisLubeMode = 0;        // GEN 140
  int32_t axisLubePressureMs = 0;  // GEN 143
  int32_t axisLubeOnMs = 0;
  int32_t axisLubeTravel = 0;      // GEN 144
  int32_t headLubeMode = 0;        // GEN 145
  int32_t headLubePressureMs = 0;  // GEN 148
  int32_t headLubeOnMs = 0;
  int32_t absEncoderType = 0;      // GEN 96
  int32_t absEncoderBits = 0;      // GEN 97
  int32_t absEncoderInput = 0;     // GEN 98
  double fanTemperature = 0.0;     // GEN 45
  double temperatureHysteresis = 0.0;
  double axisLubeOffMs = 0.0;
  double headLubeOffMs = 0.0;

  // Axis parameters of each machine axis.
  uint32_t standstillAxes = 0;  // bit n: axis n's standstill watch is on (AXIS 81 and 82 >= 1)
  int32_t scaleAlarmCounter[PLC_PARAM_AXES] = {};
  int32_t scaleAlarmMs[PLC_PARAM_AXES] = {};
  int32_t spindleRpmHigh[PLC_PARAM_AXES] = {};
  int32_t spindleRpmLow[PLC_PARAM_AXES] = {};
  int32_t potentiometer[PLC_PARAM_AXES] = {};
  int32_t analogOffset[PLC_PARAM_AXES] = {};
  int32_t degreesPerRev[PLC_PARAM_AXES] = {};
  double potentiometerValue[PLC_PARAM_AXES] = {};
  double unitsPerRev[PLC_PARAM_AXES] = {};
  double encoderPpr[PLC_PARAM_AXES] = {};
  double encoderPulley[PLC_PARAM_AXES] = {};
  double screwPulleyEncoder[PLC_PARAM_AXES] = {};
};

// Fills the record from the CNC's applied copies.
void LoadPlcParams(PlcParams& p);
