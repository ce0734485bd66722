// What the field-bus driver asks of the controller that owns it: the network's configuration
// word and the axes' station words, the network status record the cycle fills and the
// stations' request record, an axis's letter, the emergency, the PLC bits of the servo enable
// (output 1.0 with its force, flags 17.n and 18.n) and the temporaries the drives' torques go
// to, the time base, its waits and the start-up log. Declared here so that the driver needs no
// CNC header; the CNC object implements it and installs it at construction, as
// motion/AxesHost.h is. Until one is installed no network is configured and nothing is told.
#pragma once

#include <cstdint>

struct MLINK_NetStatus;
struct MLINK_StationData;

class MLinkHost {
 public:
  virtual ~MLinkHost() = default;
  // The configuration word (bits 0-1: a network is configured; bit 0: the first protocol).
  virtual uint32_t GetMLinkConfig() = 0;
  virtual uint32_t GetStationWord(int32_t axis) = 0;
  virtual MLINK_NetStatus& MLinkStatus() = 0;
  virtual MLINK_StationData& MLinkStations() = 0;
  virtual char GetAxisLetter(int32_t axis) = 0;
  virtual bool IsEmergency() = 0;
  virtual int32_t GetPlcOutputBit(int32_t byte, int32_t bit) = 0;
  virtual int32_t GetPlcOutputForce(int32_t byte, int32_t bit) = 0;
  virtual int32_t GetPlcFlagBit(int32_t byte, int32_t bit) = 0;
  virtual void SetPlcTemporary(int32_t index, int32_t value) = 0;
  virtual int32_t GetTimeMs() = 0;
  virtual void WaitMs(int32_t ms) = 0;
  virtual void WriteStartUpLog(int32_t level, const char* text) = 0;
  // The driver's thread, told to stop, waited for (bounded) and closed; false if it did not end.
  virtual bool EndStoppedThread(uint32_t thread, const char* name) = 0;

  bool IsMLinkConfigured() { return (GetMLinkConfig() & 3) != 0; }
  uint32_t GetMLinkFlags() { return GetMLinkConfig() & 31; }
};

void SetMLinkHost(MLinkHost* host);
MLinkHost& GetMLinkHost();
