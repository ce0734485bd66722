// The real-time input of a channel motion object: the axes object rebuilds one per channel on
// every tick from the CNC's cycle input, with the channel's axes in slot order. The step reads
// nothing else of the machine; what it asks of the PLC goes into its output record.
#pragma once

#include <cstdint>

#include "core/CncTypes.h"

struct AxesCycleInput {
  double feedback[8] = {};            // drive counters, unwrapped
  int32_t handwheelCounts[4] = {};
  double feedScale = 100.0;           // percent
  double selectorOverride[6] = {};    // percent
  double programOverride[6] = {};     // percent
  int32_t overrideSubstitute[6] = {};
  int32_t positiveLimitInput[8] = {};
  int32_t negativeLimitInput[8] = {};
  int32_t thermalInput[8] = {};       // tenths
  int32_t deviationInput[8] = {};
  double balanceInput[8] = {};
  int32_t alternateOverride = 0;
  int32_t plcInCharge = 0;            // the soft-limit bits latch
  AxesPlcOutputs plc;                 // slot n takes the PLC's words of axis number n
};

// True while the CNC's real-time cycle runs, so that a caller waiting for the tick to answer a
// request can give up instead of waiting for ever (before the machine cycle starts, after stop).
bool AxesCycleRunning();

// A bench that plays the axes' cycle itself, without the CNC's real-time cycle, says so while it
// does: the waits for a tick then wait for its cycles as they would for the machine's.
void SetAxesCyclePlayedOutside(bool on);
