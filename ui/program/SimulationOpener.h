// What the simulation screen tells the screen that opened it (the automatic screen): that it
// goes, from its destructor, so the opener drops its pointer to it. GUI thread.
#pragma once

class SimulationOpener {
 public:
  virtual void ForgetSimulationScreen() = 0;

 protected:
  ~SimulationOpener() = default;
};
