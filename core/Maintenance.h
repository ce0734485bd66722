// Maintenance parameters (parameter file code 9, C:\PAR\MAINTENANCEPAR.TXT) and the warm-up
// data that the spindle warm-up cycle and its screen read from them.
#pragma once

#include <cstdint>

class StartUpFindings;

constexpr int MAINTENANCE_PARAMS = 250;
constexpr int WARMUP_LEVELS = 4;
constexpr int WARMUP_STEPS = 10;

// One warm-up program: ten steps, held as one array per value of a step.
struct WarmUpProgram {
  double speed[WARMUP_STEPS];        // rpm, negative for reverse; 0: no step
  double runTime[WARMUP_STEPS];      // s of spindle rotation
  double pauseTime[WARMUP_STEPS];    // s of wait before the next step; 0: none
  double repetitions[WARMUP_STEPS];  // runs of the step
};

struct WarmUpData {
  int32_t value210;
  int32_t value212;
  int32_t value214;
  int32_t value218;
  int32_t value220;
  int32_t enable;       // 0: warm-up disabled
  int32_t value200;
  int32_t toolNumber;   // 0: no tool change before the warm-up
  double value211;
  double value213;
  double value215;
  double value217;
  double value219;
  double value221;
  double value222;
  double speedLimit;    // rpm; the steps run at most at its absolute value
  WarmUpProgram programs[WARMUP_LEVELS];
  double idleHours[WARMUP_LEVELS];  // idle time that makes a level due; 0: level not used
  double value201;
};

// Reports what it finds in its file to the StartUpFindings it is built with (the CNC object's).
class Maintenance {
 public:
  explicit Maintenance(StartUpFindings& findings);

  void ClearTable();
  void ClearState();
  double GetValue(int32_t n) const;
  void SetValue(double value, int32_t n);
  // Reads the file, or creates it from the table when it does not exist.
  uint8_t Load();
  uint8_t ReadFile();
  uint8_t SaveFile();
  void ApplyTable();
  WarmUpData* GetWarmUpData() { return &m_WarmUp; }

 private:
  void ApplyPrograms();

  StartUpFindings& m_Findings;
  double m_Table[MAINTENANCE_PARAMS];
  char m_Path[256];
  WarmUpData m_WarmUp;
};
