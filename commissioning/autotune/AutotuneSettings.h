// What one autotuning is asked to do and what it found: filled by the autotuning settings screen,
// read and written by the run on its thread while the tuning screen exists, shown and applied by
// the "Report tuning" window afterwards. The owners hand it on by pointer and never at the same
// time: the settings screen cannot close or start again while its tuning screen is open.
#pragma once

#include <cstdint>

// Indexes of `results`: the values for AXIS parameters 20, 21, 22, 23, 24, 65, 66, 17, 25 and 52.
enum AutotuneResult : int32_t {
  TUNE_KV = 0,
  TUNE_KD = 1,
  TUNE_KI = 2,
  TUNE_KIL = 3,
  TUNE_FFV = 4,
  TUNE_FFA = 5,
  TUNE_FFJ = 6,
  TUNE_ALARM = 7,
  TUNE_FEEDBACK_SCALE = 8,
  TUNE_OFFSET = 9,
  TUNE_RESULTS = 10,
};

// Phases of a run, numbered from 1 as the status messages carry them.
enum AutotunePhase : int32_t {
  PHASE_AXIS_IN_PHASE = 1,
  PHASE_OFFSET = 2,
  PHASE_KV = 3,
  PHASE_FFV = 4,
  PHASE_FFA = 5,
  PHASE_FFJ = 6,
  PHASE_KD = 7,
  PHASE_DRIVE_LOOP = 8,
};

// What ended a run that failed.
enum AutotuneEndCause : int32_t {
  TUNE_END_PHASE = 0,      // a phase gave up, or its analysis failed
  TUNE_END_ABORT = 1,      // the operator's abort
  TUNE_END_EMERGENCY = 2,  // an emergency (a following-error alarm, the emergency chain)
};

struct AutotuneSettings {
  int32_t axis = 0;
  int32_t enableOutput = 1;  // machine output numbered from 1 (output n: byte n / 8 + 1)
  int32_t brakeOutput = 1;   // 0: no brake output
  int32_t brakeWaitMs = 0;   // negative: the brake is released first, then the drive enabled
  double maxLength = 10.0;
  double maxSpeed = 2000.0;  // units per minute
  double acceleration = 0.0;
  double maxFollowingError = 20.0;
  double startKv = 500.0;  // its sign is that of AXIS parameter 20
  int32_t spindleAxis = 0;
  int32_t mlinkAxis = 0;
  int32_t phaseEnable[8] = {1, 1, 1, 1, 1, 1, 1, 0};  // phases 1..8
  double results[TUNE_RESULTS] = {};
  double followingErrorMax = 0.0;
  double followingErrorMin = 0.0;
  double plateauErrorForward = 0.0;
  double plateauErrorReturn = 0.0;
  double maxErrorSteady = 0.1;
  double maxErrorTransient = 0.5;
  // How the last run ended, written by the run at its end for the report: 0 no run has ended,
  // 1 successfully, else its failure code (AutotuneRun::kAbort ...), with the phase it was in
  // (0: before the first) and what ended it.
  int32_t runEnd = 0;
  int32_t runEndPhase = 0;
  int32_t runEndCause = TUNE_END_PHASE;

  int32_t& PhaseEnable(int32_t phase) { return phaseEnable[phase - 1]; }
};
