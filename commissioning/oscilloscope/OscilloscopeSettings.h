// The ten traces of the oscilloscope: the factor each is drawn with and whether it is drawn. One
// record for the program, at its defaults at every start and never saved. The set-up dialog and
// the letter keys write it on the GUI thread while a drawing pass may read it: each value is an
// atomic of its own, and a pass that sees a change half-way shows it whole on the next.
#pragma once

#include <atomic>
#include <cstdint>

enum OscilloscopeTrace : int32_t {
  TRACE_IDEAL_SPEED = 0,
  TRACE_REAL_SPEED = 1,
  TRACE_ANALOG_REFERENCE = 2,
  TRACE_IDEAL_ACCEL = 3,
  TRACE_REAL_ACCEL = 4,
  TRACE_ERROR = 5,
  TRACE_IDEAL_JERK = 6,
  TRACE_REAL_JERK = 7,
  TRACE_TORQUE = 8,
  TRACE_INTERPOLATOR = 9,
  OSCILLOSCOPE_TRACES = 10,
};

struct OscilloscopeSettings {
  OscilloscopeSettings();
  void SetDefaults();

  std::atomic<double> scale[OSCILLOSCOPE_TRACES];
  std::atomic<uint8_t> enabled[OSCILLOSCOPE_TRACES];
};

extern OscilloscopeSettings g_OscilloscopeSettings;
