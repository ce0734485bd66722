// The simulated machine's axes as the remote units see them: each axis has a position that either
// follows its analogue set-point through a simple motor (an analogue axis) or is set from outside
// (an axis moved by a servo drive). An analogue drive may carry an amplifier offset (a constant
// set-point drift), a motor that reaches its speed with a first-order lag, and an encoder wired to
// count against the motion: what the offset trim and the autotuning find and correct. From the positions come the travel-limit and home switches on
// the machine's inputs and, for analogue axes, the encoder counts.
//
// Step runs on one thread (the machine's clock); Step(0) (the switches and encoders from the
// positions, nothing moved), SetPosition, SetLimitSwitches and the reads may come from any.
//
// Changes are counted: a position that moves, a limit switch moved, or a change noted from
// outside (a drive that moved). While no analogue axis is configured and the count stands, a
// step repeats the switches it already set, so the machine's clock may wait for the next change
// instead of stepping.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/hw/MachineIo.h"

namespace hw {

constexpr int SIM_AXES = 8;

// An input signal: byte * 8 + bit of the machine's digital inputs; negative = not wired.
constexpr int InputSignal(int byte, int bit) { return byte * 8 + bit; }

struct SimAxisConfig {
  bool used = false;
  // Analogue output channel of the set-point (-32767 … 32767, two's complement on the wire);
  // negative: the position is set from outside.
  int analogOutput = -1;
  int encoder = -1;              // encoder channel fed from the position; negative: none
  double countsPerUnit = 1000.0;  // encoder counts per unit of travel
  double fullScaleSpeed = 100.0;  // units per second at set-point 32767
  double negativeLimit = -1000.0;
  double positiveLimit = 1000.0;
  int negativeLimitInput = -1;  // on while the axis stands at or beyond the limit
  int positiveLimitInput = -1;
  double homePosition = 0.0;
  double homeWindow = 0.5;  // the home switch is on within this distance of the home position
  int homeInput = -1;
  // Analogue drive: added to the set-point word; the motor's speed time constant (0: the speed
  // follows at once); the encoder counting against the motion.
  double setPointOffset = 0.0;
  double motorLagMs = 0.0;
  bool invertedFeedback = false;
};

class SimAxes {
 public:
  explicit SimAxes(MachineIo& io = Machine());

  // An axis number outside 0-7 is ignored.
  void Configure(int axis, const SimAxisConfig& config);
  void SetPosition(int axis, double position);
  // Moves the trip points of the axis's limit switches (a cam set elsewhere on the slide).
  void SetLimitSwitches(int axis, double negative, double positive);
  double GetPosition(int axis) const;
  // Switches of a configured analogue drive, from any thread: the encoder wired the other way
  // round, and the amplifier's constant offset (set-point units).
  void SetInvertedFeedback(int axis, bool inverted);
  void SetConstantOffset(int axis, double setPoint);
  // The motor's speed, units per second.
  double GetSpeed(int axis) const;
  // Moves the analogue axes by their set-points over the given time, then sets the switches and
  // encoders of every configured axis from its position.
  void Step(double milliseconds);

  // True when the axes move only when set from outside (no analogue axis in use): then a step
  // changes nothing until the change count moves.
  bool CanRest() const;
  uint64_t ChangeCount() const { return m_Changes.load(); }
  // Counts a change and wakes WaitForChange (a drive moved, or the machine stops).
  void NoteChange();
  // Blocks until the change count differs from `seen`.
  void WaitForChange(uint64_t seen);

 private:
  void UpdateSignals(int axis);
  void SetSwitch(int signal, bool on);

  MachineIo& m_Io;
  SimAxisConfig m_Config[SIM_AXES];
  std::atomic<double> m_Position[SIM_AXES] = {};
  std::atomic<double> m_Speed[SIM_AXES] = {};
  std::atomic<double> m_Offset[SIM_AXES] = {};
  std::atomic<bool> m_Inverted[SIM_AXES] = {};
  std::atomic<double> m_NegativeLimit[SIM_AXES] = {};
  std::atomic<double> m_PositiveLimit[SIM_AXES] = {};
  std::atomic<uint64_t> m_Changes{0};
  std::mutex m_ChangeLock;
  std::condition_variable m_Changed;
};

}  // namespace hw
