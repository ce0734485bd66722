// The simulated machine as the remote I/O units see it: the signals on their terminals.
//
// The machine model (or a test) sets the inputs — switches, sensors, encoder counts, the
// operator panel's keys and knobs — and reads what the control drives: digital and analogue
// outputs, latch requests, the panel's lamps. The units copy between these signals and their
// frames. Signals are numbered like the remote records' fields (digital input byte 0-15, output
// byte 0-18, analogue input 0-3, analogue output 0-7, encoder 0-7); each unit is wired to a
// stretch of them (UnitWiring). Any thread may call; an index out of range reads 0 and writes
// nothing.
#pragma once

#include <atomic>
#include <cstdint>

namespace hw {

constexpr int MACHINE_INPUT_BYTES = 16;
constexpr int MACHINE_OUTPUT_BYTES = 19;
constexpr int MACHINE_ANALOG_INPUTS = 4;
constexpr int MACHINE_ANALOG_OUTPUTS = 8;
constexpr int MACHINE_ENCODERS = 8;
constexpr int PANEL_INPUT_BYTES = 3;      // the panel's switch bytes 1-3
constexpr int PANEL_EXTENSION_BYTES = 5;  // handwheel counter and extension inputs
constexpr int PANEL_OUTPUT_BYTES = 2;

// Where a unit's terminals sit among the machine's signals; negative = not wired.
struct UnitWiring {
  int32_t input = 0;
  int32_t output = 0;
  int32_t encoder = 0;
  int32_t analogIn = 0;
  int32_t analogOut = 0;
};

class MachineIo {
 public:
  // ---- Set by the machine model or a test ----
  void SetInput(int byte, int bit, bool on);
  void SetInputByte(int byte, uint8_t value);
  uint8_t GetInputByte(int byte) const;
  void SetAnalogInput(int channel, uint8_t value);
  uint8_t GetAnalogInput(int channel) const;
  void SetEncoder(int channel, uint16_t count);
  uint16_t GetEncoder(int channel) const;
  // Marker latch: one "latched" bit per encoder channel and the count latched last.
  void SetMarkerBits(uint8_t bits);
  uint8_t GetMarkerBits() const;
  void SetLatchedCount(uint16_t count);
  uint16_t GetLatchedCount() const;

  // ---- The operator panel ----
  void SetPanelKey(uint8_t key);  // 0 = no key pressed
  uint8_t GetPanelKey() const;
  void SetPanelInput(int index, uint8_t value);  // index 0-2: panel bytes 1-3
  uint8_t GetPanelInput(int index) const;
  void SetPotentiometer(int index, uint8_t value);  // index 0-1
  uint8_t GetPotentiometer(int index) const;
  void SetSelector(uint8_t percent);
  uint8_t GetSelector() const;
  void SetPanelByte4(uint8_t value);
  uint8_t GetPanelByte4() const;
  void SetPanelExtension(int index, uint8_t value);
  uint8_t GetPanelExtension(int index) const;

  // ---- Driven by the control, written by the units ----
  bool GetOutput(int byte, int bit) const;
  uint8_t GetOutputByte(int byte) const;
  void SetOutputByte(int byte, uint8_t value);
  uint16_t GetAnalogOutput(int channel) const;
  void SetAnalogOutput(int channel, uint16_t value);
  // Latch requests, one bit per encoder channel; only the bits of mask change.
  uint8_t GetLatchRequests() const;
  void SetLatchRequests(uint8_t bits, uint8_t mask);
  uint8_t GetPanelOutput(int index) const;  // panel output bytes 0 and 1
  void SetPanelOutput(int index, uint8_t value);

  // Every signal back to 0.
  void Clear();

 private:
  std::atomic<uint8_t> m_Inputs[MACHINE_INPUT_BYTES] = {};
  std::atomic<uint8_t> m_AnalogInputs[MACHINE_ANALOG_INPUTS] = {};
  std::atomic<uint16_t> m_Encoders[MACHINE_ENCODERS] = {};
  std::atomic<uint8_t> m_MarkerBits{0};
  std::atomic<uint16_t> m_LatchedCount{0};
  std::atomic<uint8_t> m_PanelKey{0};
  std::atomic<uint8_t> m_PanelInputs[PANEL_INPUT_BYTES] = {};
  std::atomic<uint8_t> m_Potentiometers[2] = {};
  std::atomic<uint8_t> m_Selector{0};
  std::atomic<uint8_t> m_PanelByte4{0};
  std::atomic<uint8_t> m_PanelExtension[PANEL_EXTENSION_BYTES] = {};
  std::atomic<uint8_t> m_Outputs[MACHINE_OUTPUT_BYTES] = {};
  std::atomic<uint16_t> m_AnalogOutputs[MACHINE_ANALOG_OUTPUTS] = {};
  std::atomic<uint8_t> m_LatchRequests{0};
  std::atomic<uint8_t> m_PanelOutputs[PANEL_OUTPUT_BYTES] = {};
};

// The machine of the running program.
MachineIo& Machine();

}  // namespace hw
