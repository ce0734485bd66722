// The oscilloscope's records: one sample of an axis recording as the screen stores, draws and
// exports it, and the operator's choice of the I/O analyser's ten signals.
#pragma once

#include <cstdint>

struct ScopeRecord {
  double refSpeed = 0.0;
  double idealPos = 0.0;
  double realPos = 0.0;
  double idealSpeedCalc = 0.0;  // written by the last full drawing pass
  double realSpeedCalc = 0.0;
  double timeStepMs = 0.0;      // records taken live: the time their new samples cover
  double idealSpeed = 0.0;
  double realSpeed = 0.0;
  double driveMonitor = 0.0;
};

// One analyser signal: 'I', 'O' or 'F' and the bit number from 1 (byte * 8 + bit + 1) in its
// area; ' ' and -1 when off. The trigger also carries its level and reading mode.
struct IoAnalyzerChannel {
  wchar_t letter = L' ';
  int32_t number = -1;
  int32_t triggerLevel = -1;  // 0 falling edge, any other value rising; -1 not set
  int32_t startReading = 1;   // 1 the trigger starts the reading, 0 it ends it
};

struct IoAnalyzerSetup {
  IoAnalyzerChannel channels[9];  // rows 1-9
  IoAnalyzerChannel trigger;
  int32_t prePostMs = 0;
};
