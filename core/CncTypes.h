// Records of the CNC object's kernel state shared with the modules and the diagnostic screens.
#pragma once

#include <cstdint>

constexpr int CNC_AXES = 8;  // machine axes 0-7

// What the machine logic and the channels have decided for one motion channel, filled by
// CNC::FillAxesInputStates before every axes' cycle, so that the cycle asks neither the PLC nor
// the ISO channels back.
constexpr int32_t kAxesInputChannels = 4;
struct AxesChannelStates {
  int32_t overrideSubstitute[6] = {};
  int32_t alternateOverride = 0;  // the alternate override selector is in force
  int32_t plcInCharge = 0;        // the machine's PLC program in charge outside manual mode
};

// The PLC's words for the drive outputs and the limits, by the number the PLC program gives the
// axis (a channel's slot n takes those of number n), filled by CNC::FillAxesInputStates.
struct AxesPlcOutputs {
  uint32_t plcOutputAxes = 0;      // flag byte 5: bit n, axis n outputs its PLC analogue word
  int32_t analogueWord[8] = {};    // the PLC's analogue words
  uint32_t openLoopAxes = 0;       // bit n: axis n's command record asks for its open-loop output
  int32_t openLoopOutput[8] = {};  // the command records' open-loop values
  uint32_t zonesOffAxes = 0;       // flag byte 42: bit n, the limit zones of axis n are ignored
  int32_t automatic = 0;           // flag 1.7: the direct controller's soft-limit states latch
};

// Input of the axes object's cyclic step, filled by the real-time cycle each tick.
struct AxesInputRecord {
  double positionCounts[8];
  int32_t handwheel[4];
  double rapidRamp = 100.0;
  double overrideSelector[6];
  double overrideMax[6];
  int32_t reserved[6];
  int32_t positiveLimitInput[8];
  int32_t negativeLimitInput[8];
  int32_t plcAxisWord1[8];
  int32_t plcAxisWord2[8];
  double plcAxisTenths[8];
  AxesChannelStates channel[kAxesInputChannels];
  AxesPlcOutputs plc;
};

// Output of the axes object's cyclic step: a set-point per axis, and what the step asks of the
// PLC runtime, which the real-time cycle hands on right after the step (CNC::ApplyAxesOutput).
// A channel's step writes one of its own, by slot.
struct AxesOutputRecord {
  int32_t setPoints[8] = {};
  uint32_t plcAxisStops = 0;  // bit n: the stop request of the PLC's axis n (a travel limit)
};

// Tick statistics, in performance-counter units, guarded by the statistics lock.
struct TickStatistics {
  int32_t execTime = 0;
  int32_t execTimeMax = 0;
  int32_t latency = 0;
  int32_t latencyMax = 0;
  int32_t latencyMin = 1000000000;
  uint32_t eventSumHigh = 0;
  uint32_t eventSumLow = 0;
  int64_t previousTick = 0;
};

// Encoder and travel state of one axis.
struct EncoderState {
  int32_t raw = 0;
  int32_t previousRaw = 0;
  int32_t wraps = 0;
  bool counted = false;  // the counts have a start: a restart of the network continues them
  double positionCounts = 0.0;
  double position = 0.0;
  double travelReference = 0.0;
  double travel = 0.0;
};

// One sample of one axis of the trace recorder.
struct TraceSample {
  double idealPos = 0.0;     // commanded position with the preset offset
  double realPos = 0.0;      // measured position with the preset offset
  double idealSpeed = 0.0;   // path speed of the axis's channel per minute
  double realSpeed = 0.0;    // further value of the channel's current segment
  double refSpeed = 0.0;     // speed reference of the drive's set-point
  double driveMonitor = 0.0; // the drive's monitor value (U160 + axis)
};

// Trace recorder of up to three axes, sampled by the real-time sub-cycle into the CNC object's
// sample buffers.
struct TraceRecorder {
  int32_t active = 0;
  int32_t axis = 0;
  int32_t axis2 = -1;  // -1: not recorded
  int32_t axis3 = -1;
  int32_t index = 0;   // slot the next tick writes
};

// Settings of the I/O analyser as the oscilloscope screen hands them over.
struct IoAnalyzerSettings {
  int32_t triggerEdge = 1;           // 0 falling, 1 rising edge of channel 0; other: never
  int32_t triggerStartsReading = 0;  // 1: keep delayMs before the trigger; 0: delayMs after it
  double delayMs = 0.0;
  char channelType[10] = {};         // 'I' input, 'O' output, 'F' flag; other: channel off
  int32_t channelBit[10] = {};       // bit number from 1; 0 or less: channel off
};

// I/O analyser, sampled by the real-time sub-cycle into the CNC object's sample buffer.
struct IoAnalyzer {
  int32_t active = 0;
  int32_t state = 0;  // 0 idle, 1 free-running, 2 armed, 3 triggered, 4 done
  int32_t index = 0;
  int32_t stopIndex = 0;
  IoAnalyzerSettings settings;
  uint16_t previous = 0;
};

// Motor speed estimation of the real-time sub-cycle.
struct SpeedEstimate {
  int32_t firstCall = 1;
  int32_t lastTimeMs = 0;
  double previousPosition[8] = {};
  double speed[8] = {};
};

// The parameter tables of the store.
struct ParamTables {
  double can[100];
  double general[1000];
  double axis[8][150];
  double input[24];
  double output[20];
  double origin[250][8];
  double originOffset[250][8];
  double user[2000];
  double appliedGeneral[1000];
  double appliedAxis[8][150];
  int32_t conversion[2000];
};
