/*
 * Holds the program's one settings record and fills it from two tables indexed by
 * OscilloscopeTrace, so both tables must keep the order of that enum.
 */
#include "commissioning/oscilloscope/OscilloscopeSettings.h"

namespace {

constexpr double kScales[OSCILLOSCOPE_TRACES] = {1.0, 1.0, 1.0, 1.0, 1.0, 1000.0, 0.1, 0.1, 10.0, 1.0};
constexpr uint8_t kEnabled[OSCILLOSCOPE_TRACES] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

OscilloscopeSettings g_OscilloscopeSettings;

OscilloscopeSettings::OscilloscopeSettings() { SetDefaults(); }

void OscilloscopeSettings::SetDefaults() {
  for (int32_t k = 0; k < OSCILLOSCOPE_TRACES; ++k) {
    scale[k] = kScales[k];
    enabled[k] = kEnabled[k];
  }
}
