// A touch probe in the spindle, wired to three machine inputs: its contact (on while the stylus
// touches), "ready" (the probe answers: on for a radio probe that is switched on) and "battery
// good". The workpiece is one face that the stylus meets moving along one axis in one
// direction: the contact is on while that axis stands at or beyond the face.
//
// Configure before the machine's clock runs; Update on one thread (the machine's clock); the
// rest from any.
#pragma once

#include <atomic>
#include <string>

#include "platform/hw/MachineIo.h"

namespace hw {

struct SimProbeSettings {
  int contactInput = -1;  // machine input byte * 8 + bit; negative: not wired
  int readyInput = -1;
  int batteryInput = -1;
  int axis = -1;           // the axis that carries the stylus to the face; negative: no face
  double face = 0.0;       // where the face lies on that axis
  int direction = 1;       // +1: met moving towards +, -1: towards -
};

// "PROBE_<key>" of the machine's settings (PROBE_INPUT, PROBE_READY_INPUT, PROBE_BATTERY_INPUT
// as byte.bit, PROBE_AXIS, PROBE_FACE, PROBE_DIRECTION); false when not one of them.
bool SetProbeKey(SimProbeSettings& s, const std::string& key, const std::string& value,
                 bool (*parseInput)(const std::string&, int*));

class SimTouchProbe {
 public:
  explicit SimTouchProbe(MachineIo& io = Machine());

  void Configure(const SimProbeSettings& settings);
  // The face moves (a new workpiece); direction +1 or -1.
  void SetFace(int axis, double face, int direction);
  void SetReady(bool on);
  void SetBatteryGood(bool on);
  // The contact from the position of the face's axis; the three inputs are written.
  void Update(int axis, double position);
  bool IsTouching() const { return m_Touching.load(); }

 private:
  void Write(int signal, bool on);

  MachineIo& m_Io;
  SimProbeSettings m_Settings;
  std::atomic<int> m_Axis{-1};
  std::atomic<double> m_Face{0.0};
  std::atomic<int> m_Direction{1};
  std::atomic<bool> m_Ready{true};
  std::atomic<bool> m_Battery{true};
  std::atomic<bool> m_Touching{false};
};

}  // namespace hw
