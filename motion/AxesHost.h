// What the axes object asks of the controller that owns it: whether the real-time cycle runs
// (the waits of the axes end when it does not), a machine axis's letter (the shared handwheel's
// X, Y or Z choice) and where a compensation file's fault is told (the start-up log and the
// operator's warning line). Declared here so that motion needs no CNC header; the CNC object
// implements it and installs it at construction, as motion/AxesPlcFlags.h is. Until one is
// installed the cycle does not run, no axis has a letter and a fault is told nowhere.
#pragma once

#include <cstdint>

class AxesHost {
 public:
  virtual ~AxesHost() = default;
  virtual bool IsCycleEnabled() = 0;
  virtual char GetAxisLetter(int32_t axis) = 0;
  virtual void WriteStartUpLog(int32_t level, const char* text) = 0;
  virtual void SetPendingMessage(const char* text) = 0;
};

void SetAxesHost(AxesHost* host);
AxesHost& GetAxesHost();
