// What the CAN and serial units' module asks of the controller that owns it: the module itself
// (for the start-up's configuration call), the remote units' frame counts, the bus speeds it
// writes back into the CAN parameters, the PLC image's temporaries, panel input bytes, flags and
// axis drive settings, the LED bar's frames, the time base's waits and the start-up log.
// Declared here so that the module needs no CNC or PLC header; the CNC object implements it and
// installs it at construction, as io/mlink/MLinkHost.h is.
#pragma once

#include <cstdint>

class CAN_Module;

class CanHost {
 public:
  virtual ~CanHost() = default;
  virtual CAN_Module& Can() = 0;
  virtual void WaitMs(int32_t ms) = 0;
  virtual void WriteStartUpLog(int32_t level, const char* text) = 0;

  // ---- Frames expected from and received by the remote units, by bus ----
  virtual void SetRemoteExpected(int32_t bus, int32_t count) = 0;
  virtual void AddRemoteExpected(int32_t bus, int32_t count) = 0;
  virtual void AddRemoteReceived(int32_t bus, int32_t count) = 0;
  virtual void ResetRemoteCounts(int32_t bus) = 0;

  // A CAN parameter (file code 1) by its number.
  virtual void SetCanParam(int32_t number, double value) = 0;

  // ---- PLC image ----
  virtual int32_t GetPlcTemporary(int32_t index) = 0;
  virtual void SetPlcTemporary(int32_t index, int32_t value) = 0;
  virtual void SetPlcInputByte(int32_t byte, int32_t value) = 0;
  virtual int32_t GetPlcFlagBit(int32_t byte, int32_t bit) = 0;
  virtual int32_t GetPlcAnalogDrive(int32_t axis) = 0;
  virtual int32_t GetPlcAxisGain(int32_t axis) = 0;

  // ---- LED bar: 1 when a frame starts with the next output, and its next byte ----
  virtual int32_t IsLedFrameDue() = 0;
  virtual uint8_t NextLedByte() = 0;
};

// Installed by the CNC object before the module is configured.
void SetCanHost(CanHost* host);
CanHost& GetCanHost();
