// What every family above the engine asks of the controller itself, whatever else it reads of
// the machine: its worker threads named in the thread registry (the system diagnostics list
// them), lines of the start-up log (C:\SYS\CNC_STARTUP.LOG) and the time base. The CNC object
// implements it; each family's narrow object hands it out, and a test hands a fake. Any thread.
#pragma once

#include <cstdint>

class ControllerServices {
 public:
  virtual ~ControllerServices() = default;

  // A worker thread of a screen or service by name; unregistered before its handle is closed.
  virtual void RegisterThread(uint32_t handle, const char* name) = 0;
  virtual void UnregisterThread(uint32_t handle) = 0;
  // One line of the start-up log: level 0 "DEBUG: ", 1 "INFO: ", 2 "WARNS: ", 3 "ERROR: "
  // (3 and 4 count as start-up errors).
  virtual void WriteStartUpLog(int32_t level, const char* text) = 0;
  // A line a network peer caused (a refusal, a failed login, a bad frame), its peer named as
  // "(peer a.b.c.d" in it: the log names a few peers of each kind and counts the rest, so that
  // peers can neither fill the log nor silence it.
  virtual void WriteNetworkLog(int32_t level, const char* text) = 0;
  // Milliseconds of the real-time tick's time base (a 32-bit count that wraps).
  virtual int32_t GetTimeMs() const = 0;
};
