// Machine-time counters: control on, machine on and spindle times, kept in
// C:\SYS\MACHINE_TIME.TXT. The "Bios" thread advances them; the screens read the counters
// through the getters, each one whole word. A counter stops at 2147483647 s (68 years) rather
// than wrap, and says so once.
#pragma once

#include <atomic>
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
  // A key line of the file; refused: its value was not a count of seconds and 0 was taken.
  bool ReadKeyLine(const char* line, bool* refused = nullptr);
  // Seconds the control, the machine power and the spindle have been on.
  int32_t GetCncTimeOn() const { return m_CncTimeOn.load(std::memory_order_relaxed); }
  int32_t GetMachineTimeOn() const { return m_MachineTimeOn.load(std::memory_order_relaxed); }
  int32_t GetSpindleTimeOn() const { return m_SpindleTimeOn.load(std::memory_order_relaxed); }

  int32_t m_LastUpdate;
  int32_t m_LastSave;
  std::atomic<int32_t> m_SpindleLastStop;
  std::atomic<int32_t> m_SpindleLastStart;
  std::atomic<int32_t> m_SpindleLastStopped;
  std::atomic<int32_t> m_SpindleLastStarted;
  int32_t m_SpindleState;

 private:
  void TellEnd(int32_t counter);
  // The keys of the file, in file order.
  struct Key {
    const char* name;
    std::atomic<int32_t> MachineTime::*field;
  };
  static const Key kKeys[7];

  std::atomic<int32_t> m_CncTimeOn;
  std::atomic<int32_t> m_MachineTimeOn;
  std::atomic<int32_t> m_SpindleTimeOn;
  int32_t m_EndTold = 0;  // bit k: counter k's end has been told ("Bios" thread)
};
