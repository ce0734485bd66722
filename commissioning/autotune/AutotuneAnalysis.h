// The measurements of the autotuning: one recorded move out to the tuning length and back,
// turned into commanded and measured position and speed series, judged for its following
// error, rise time, stability and alarm threshold. The autotuning run builds on it and runs it
// on its "AUTOTUNING" thread; no GUI type here.
//
// Uses: CommissioningControl (the tick period), CommissioningAxes (the axis's maximum speed),
// CommissioningTrace (the recorded samples).
#pragma once

#include <cstdint>
#include <map>

#include "commissioning/LoopYield.h"

class CommissioningAxes;
class CommissioningControl;
class CommissioningTrace;

class AutotuneAnalysis {
 public:
  AutotuneAnalysis(CommissioningControl& control, CommissioningAxes& axes, CommissioningTrace& trace)
      : m_Control(control), m_Axes(axes), m_Trace(trace) {}

  // Samples of the trace recorder; a longer move has overwritten its own start.
  static constexpr int32_t kRecorderSamples = 10000;

  // Fills the series from trace samples first .. end - 1 of the recorder; false (nothing
  // loaded) when the move needs more samples than the recorder keeps.
  bool LoadRecording(int32_t first, int32_t end);
  void SmoothRealPositions();
  // Plateau search and following-error checks; mode -1, 0 or 1. True only in mode 0 when the
  // check passes (the four analysis fields are then written).
  bool AnalyseFollowingError(bool& flag, int32_t mode);
  // The command's rise time to 95 % of the tuning speed over the measured one, in percent.
  double RiseTimeRatio(int32_t first, int32_t turn, bool& ok, bool& reached);
  // False when the measured speed shows an unstable excursion from sample `start` on.
  bool CheckStability(int32_t start);
  // The following-error alarm threshold (AXIS parameter 17) from the recorded errors.
  void ComputeFollowingAlarm();

  // Read: the tuning speed V (units per minute), the steady-state tolerance, the axis and
  // whether it is a drive-network axis (its measured position lags three samples).
  int32_t axis = 0;
  double maxSpeed = 0.0;
  double maxErrorSteady = 0.0;
  int32_t mlinkAxis = 0;
  // Written.
  double followingErrorMax = 0.0;
  double followingErrorMin = 0.0;
  double plateauErrorForward = 0.0;
  double plateauErrorReturn = 0.0;
  double followingAlarm = 0.0;
  int32_t errorValue = 0;

  std::map<int32_t, double> idealPositions;
  std::map<int32_t, double> realPositions;
  std::map<int32_t, double> idealSpeeds;
  std::map<int32_t, double> realSpeeds;
  std::map<int32_t, double> smoothedRealPositions;

 private:
  CommissioningControl& m_Control;
  CommissioningAxes& m_Axes;
  CommissioningTrace& m_Trace;
  LoopYield m_Yield;  // the scans give the other threads a turn now and then
};
