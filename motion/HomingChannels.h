// What homing asks of the ISO channels: the channel in front and its spindle, the channels'
// variables and a channel's homing macro (M18). Declared here so that motion needs nothing of
// iso/; the ISO side implements it (iso/IsoHomingChannels.h) and the CNC object installs it at
// construction, as io/plc/PlcAxesAccess.h does for the PLC.
#pragma once

#include <cstdint>

class HomingChannels {
 public:
  virtual ~HomingChannels() = default;
  virtual int32_t GetCurrentChannel() = 0;
  // The machine axis of the channel's spindle, -1 when it has none.
  virtual int32_t GetSpindleMachineAxis(int32_t channel) = 0;
  virtual bool IsMacroLoaded(int32_t channel, int32_t macro) = 0;
  // The macro run to its end on the channel; above 0 when it failed.
  virtual int32_t RunMacro(int32_t channel, int32_t macro) = 0;
  virtual double GetVariable(int32_t channel, int32_t n) = 0;
  virtual void SetVariable(int32_t channel, int32_t n, double value) = 0;
};

// The channels homing uses (installed by the CNC object before any homing runs).
void SetHomingChannels(HomingChannels* channels);
HomingChannels& GetHomingChannels();
