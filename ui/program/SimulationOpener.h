// What the simulation screen and the screen that opened it (the automatic screen) tell each
// other without each other's header: the simulation that it goes (from its destructor), the
// opener that it goes first; each then drops its pointer to the other. The two drawing marks
// that the automatic screen clears. GUI thread, but for the marks (atomics).
#pragma once

#include <atomic>
#include <cstdint>

class SimulationOpener {
 public:
  virtual void ForgetSimulationScreen() = 0;

 protected:
  ~SimulationOpener() = default;
};

class SimulationLink {
 public:
  // The opener goes first: the simulation then tells nobody when it goes.
  virtual void ForgetOpener() = 0;

 protected:
  ~SimulationLink() = default;
};

// 1 once the simulation has drawn the program path; the automatic screen clears it before it
// opens the simulation on a new path and when it starts the graphic estimate.
extern std::atomic<uint8_t> SimulationPathDrawn;
// 1 after a drawing pass in mode 2, which later passes then skip.
extern std::atomic<uint8_t> SimulationMode2Drawn;
inline void SetSimulationPathDrawn(uint8_t v) { SimulationPathDrawn = v; }
inline void ClearSimulationMode2Drawn() { SimulationMode2Drawn = 0; }
