// The axes' cycle as a test thread plays it for a worker: the played-cycle mark and one step.
#pragma once

#include "core/CNC.h"
#include "motion/AXES_Module.h"
#include "motion/AxesCycleInput.h"
#include "platform/kernel/kernel.h"

// Held by the test thread while it plays the axes' cycle for a worker: the worker's waits for a
// tick then wait for these cycles (the run's bound: WaitedTicks).
class PlayedCycle {
 public:
  PlayedCycle() { SetAxesCyclePlayedOutside(true); }
  ~PlayedCycle() { SetAxesCyclePlayedOutside(false); }
  PlayedCycle(const PlayedCycle&) = delete;
  PlayedCycle& operator=(const PlayedCycle&) = delete;
};

// One step of the axes' cycle played by the test thread, under the scheduler lock as the
// machine's real-time cycle runs: the worker's reads and changes of the motion records fall
// between two steps. The PLC's and the channels' decisions go into the input first, and what
// the step asks of the PLC is handed on after it, as the machine's cycle does.
inline void PlayAxesCycle(AxesInputRecord* input, AxesOutputRecord* output) {
  krn::SchedulerGuard rt;
  g_CNC.FillAxesInputStates(*input);
  g_CNC.Axes().Cycle(input, output);
  g_CNC.ApplyAxesOutput(*output);
}

// The PLC's words as the machine's cycle puts them into the input of a channel or of the direct
// controller, for a test that steps one of them alone.
inline AxesPlcOutputs PlcOutputsNow() {
  AxesInputRecord in{};
  g_CNC.FillAxesInputStates(in);
  return in.plc;
}
