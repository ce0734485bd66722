// Machine-time counters: control on, machine on and spindle times, kept in
// C:\SYS\MACHINE_TIME.TXT.
#pragma once

#include <cstdint>

class MachineTime {
 public:
  MachineTime();
  virtual ~MachineTime() = default;
  int32_t Load();
  int32_t Save();
  void Restart(int32_t now);
  void Finish();
  void Update();
  void OnSpindleStart(int32_t now);
  void OnSpindleStartNow();
  void OnSpindleStop();
  int32_t GetSpindleLastAbsStopTime() const { return m_SpindleLastStop; }
  int32_t GetSpindleLastAbsStartTime() const { return m_SpindleLastStart; }
  // Seconds of the CNC clock since the last recorded stop; 0 while the spindle runs.
  int32_t GetSecondsSinceSpindleStop() const;
  bool ReadKeyLine(const char* line);

  int32_t m_LastUpdate;
  int32_t m_LastSave;
  int32_t m_CncTimeOn;
  int32_t m_MachineTimeOn;
  int32_t m_SpindleTimeOn;
  int32_t m_SpindleLastStop;
  int32_t m_SpindleLastStart;
  int32_t m_SpindleLastStopped;
  int32_t m_SpindleLastStarted;
  int32_t m_SpindleState;
};
