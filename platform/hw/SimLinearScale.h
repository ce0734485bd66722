// A linear scale on an axis slide, read on an encoder input of the remote units: it measures
// where the slide really stands, the screw's pitch error included, which is what the screw
// mapping compares with the commanded travel. The pitch error is known: a lead error that grows
// with the travel and a periodic part of one screw turn.
//
// Configure before the machine's clock runs; Update on one thread (the machine's clock); the
// reads from any.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/hw/MachineIo.h"

namespace hw {

struct SimScaleSettings {
  int encoder = -1;               // encoder input 0-7 of the remote units; negative: no scale
  double countsPerUnit = 1000.0;  // counts per mm (a 1 µm scale)
  double leadError = 0.0;         // mm of slide error per mm of screw travel
  double waveError = 0.0;         // amplitude of the periodic part, mm
  double wavePeriod = 10.0;       // its period, mm (the screw's pitch)
};

// "SCALE_<key>" of an axis's settings (SCALE_ENCODER, SCALE_COUNTS_PER_UNIT, SCALE_LEAD_ERROR,
// SCALE_WAVE_ERROR, SCALE_WAVE_PERIOD); false when the key or its value is not one of them.
bool SetScaleKey(SimScaleSettings& s, const std::string& key, const std::string& value);

class SimLinearScale {
 public:
  explicit SimLinearScale(MachineIo& io = Machine());

  void Configure(const SimScaleSettings& settings);
  const SimScaleSettings& Settings() const { return m_Settings; }
  bool IsFitted() const { return m_Settings.encoder >= 0 && m_Settings.encoder < MACHINE_ENCODERS; }
  // Where the slide stands minus where the screw puts it, at a screw position (mm).
  double ErrorAt(double screwPosition) const;
  // The scale's reading for the slide at this screw position onto its encoder input: a 16-bit
  // counter that wraps, as the unit's counter does.
  void Update(double screwPosition);
  uint16_t Count() const { return m_Count.load(); }

 private:
  MachineIo& m_Io;
  SimScaleSettings m_Settings;
  std::atomic<uint16_t> m_Count{0};
};

}  // namespace hw
