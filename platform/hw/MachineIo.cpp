/*
 * Keeps the simulated machine's signals in atomics, so that threads can read and write them
 * without a lock. Arrays go through Get and Put, which check the index; single values are loaded
 * and stored directly. Each signal is whole by itself, but nothing ties two together: a reader may
 * see a new value beside an old one.
 */
#include "platform/hw/MachineIo.h"

#include <cstddef>

namespace hw {
namespace {

// An index outside the array reads as 0. The limit comes from the array's own type, so it follows
// a change of the declared size.
template <typename T, std::size_t N>
T Get(const std::atomic<T> (&signals)[N], int index) {
  if (index < 0 || index >= static_cast<int>(N)) return 0;
  return signals[index].load(std::memory_order_relaxed);
}

// A write outside the array is dropped, and the caller is not told.
template <typename T, std::size_t N>
void Put(std::atomic<T> (&signals)[N], int index, T value) {
  if (index < 0 || index >= static_cast<int>(N)) return;
  signals[index].store(value, std::memory_order_relaxed);
}

template <typename T, std::size_t N>
void Zero(std::atomic<T> (&signals)[N]) {
  for (auto& s : signals) s.store(0, std::memory_order_relaxed);
}

}  // namespace

void MachineIo::SetInput(int byte, int bit, bool on) {
  if (byte < 0 || byte >= MACHINE_INPUT_BYTES || bit < 0 || bit > 7) return;
  uint8_t mask = static_cast<uint8_t>(1u << bit);
  // The change is one atomic step, so threads that set different bits of the same byte don't undo
  // each other. Bit 3 goes on with 0x08 and off with 0xF7.
  if (on)
    m_Inputs[byte].fetch_or(mask, std::memory_order_relaxed);
  else
    m_Inputs[byte].fetch_and(static_cast<uint8_t>(~mask), std::memory_order_relaxed);
}

void MachineIo::SetInputByte(int byte, uint8_t value) { Put(m_Inputs, byte, value); }
uint8_t MachineIo::GetInputByte(int byte) const { return Get(m_Inputs, byte); }
void MachineIo::SetAnalogInput(int channel, uint8_t value) { Put(m_AnalogInputs, channel, value); }
uint8_t MachineIo::GetAnalogInput(int channel) const { return Get(m_AnalogInputs, channel); }
void MachineIo::SetEncoder(int channel, uint16_t count) { Put(m_Encoders, channel, count); }
uint16_t MachineIo::GetEncoder(int channel) const { return Get(m_Encoders, channel); }
void MachineIo::SetMarkerBits(uint8_t bits) { m_MarkerBits.store(bits); }
uint8_t MachineIo::GetMarkerBits() const { return m_MarkerBits.load(); }
void MachineIo::SetLatchedCount(uint16_t count) { m_LatchedCount.store(count); }
uint16_t MachineIo::GetLatchedCount() const { return m_LatchedCount.load(); }

void MachineIo::SetPanelKey(uint8_t key) { m_PanelKey.store(key); }
uint8_t MachineIo::GetPanelKey() const { return m_PanelKey.load(); }
void MachineIo::SetPanelInput(int index, uint8_t value) { Put(m_PanelInputs, index, value); }
uint8_t MachineIo::GetPanelInput(int index) const { return Get(m_PanelInputs, index); }
void MachineIo::SetPotentiometer(int index, uint8_t value) { Put(m_Potentiometers, index, value); }
uint8_t MachineIo::GetPotentiometer(int index) const { return Get(m_Potentiometers, index); }
void MachineIo::SetSelector(uint8_t percent) { m_Selector.store(percent); }
uint8_t MachineIo::GetSelector() const { return m_Selector.load(); }
void MachineIo::SetPanelByte4(uint8_t value) { m_PanelByte4.store(value); }
uint8_t MachineIo::GetPanelByte4() const { return m_PanelByte4.load(); }
void MachineIo::SetPanelExtension(int index, uint8_t value) { Put(m_PanelExtension, index, value); }
uint8_t MachineIo::GetPanelExtension(int index) const { return Get(m_PanelExtension, index); }

bool MachineIo::GetOutput(int byte, int bit) const {
  // The check comes before the shift, which is undefined for a negative count. A byte out of range
  // reads as 0 and so gives false.
  if (bit < 0 || bit > 7) return false;
  return (GetOutputByte(byte) >> bit) & 1;
}

uint8_t MachineIo::GetOutputByte(int byte) const { return Get(m_Outputs, byte); }
void MachineIo::SetOutputByte(int byte, uint8_t value) { Put(m_Outputs, byte, value); }
uint16_t MachineIo::GetAnalogOutput(int channel) const { return Get(m_AnalogOutputs, channel); }
void MachineIo::SetAnalogOutput(int channel, uint16_t value) {
  Put(m_AnalogOutputs, channel, value);
}
uint8_t MachineIo::GetLatchRequests() const { return m_LatchRequests.load(); }

// Replaces only the bits under the mask: old 0xE1 with bits 0x06 and mask 0x1F gives 0xE6. A
// failed exchange reloads the old value, so the next turn merges into what another thread has just
// written.
void MachineIo::SetLatchRequests(uint8_t bits, uint8_t mask) {
  uint8_t old = m_LatchRequests.load();
  while (!m_LatchRequests.compare_exchange_weak(
      old, static_cast<uint8_t>((old & ~mask) | (bits & mask)))) {
  }
}

uint8_t MachineIo::GetPanelOutput(int index) const { return Get(m_PanelOutputs, index); }
void MachineIo::SetPanelOutput(int index, uint8_t value) { Put(m_PanelOutputs, index, value); }

// Signals are zeroed one after another, so a thread that reads meanwhile can find some cleared and
// others not.
void MachineIo::Clear() {
  Zero(m_Inputs);
  Zero(m_AnalogInputs);
  Zero(m_Encoders);
  m_MarkerBits.store(0);
  m_LatchedCount.store(0);
  m_PanelKey.store(0);
  Zero(m_PanelInputs);
  Zero(m_Potentiometers);
  m_Selector.store(0);
  m_PanelByte4.store(0);
  Zero(m_PanelExtension);
  Zero(m_Outputs);
  Zero(m_AnalogOutputs);
  m_LatchRequests.store(0);
  Zero(m_PanelOutputs);
}

// Built by the first call, which the language makes safe between threads; every caller shares this
// one object.
MachineIo& Machine() {
  static MachineIo* machine = new MachineIo();  // units of late threads may still reach it
  return *machine;
}

}  // namespace hw
