/*
 * Computes the slide position from the screw position plus a modelled error and writes it as an
 * encoder count; text settings are checked one key at a time.
 */
#include "platform/hw/SimLinearScale.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace hw {

namespace {

constexpr double kTwoPi = 6.283185307179586;

bool Number(const std::string& text, double* v) {
  char* end = nullptr;
  *v = std::strtod(text.c_str(), &end);
  // The whole text must be a finite number, so "12x" fails.
  return end != text.c_str() && *end == 0 && std::isfinite(*v);
}

}  // namespace

bool SetScaleKey(SimScaleSettings& s, const std::string& key, const std::string& value) {
  double v;
  // Keys match in any letter case; a refused value leaves the settings unchanged.
  if (strncasecmp(key.c_str(), "SCALE_", 6) != 0 || !Number(value, &v)) return false;
  const char* k = key.c_str() + 6;
  if (strcasecmp(k, "ENCODER") == 0) {
    // Whole numbers from -1 (no scale) to 7 pass.
    if (v != std::floor(v) || v < -1 || v >= MACHINE_ENCODERS) return false;
    s.encoder = static_cast<int>(v);
  } else if (strcasecmp(k, "COUNTS_PER_UNIT") == 0) {
    if (v <= 0) return false;
    s.countsPerUnit = v;
  } else if (strcasecmp(k, "LEAD_ERROR") == 0) {
    s.leadError = v;
  } else if (strcasecmp(k, "WAVE_ERROR") == 0) {
    s.waveError = v;
  } else if (strcasecmp(k, "WAVE_PERIOD") == 0) {
    if (v <= 0) return false;
    s.wavePeriod = v;
  } else {
    return false;
  }
  return true;
}

SimLinearScale::SimLinearScale(MachineIo& io) : m_Io(io) {}

void SimLinearScale::Configure(const SimScaleSettings& settings) { m_Settings = settings; }

double SimLinearScale::ErrorAt(double screwPosition) const {
  // With lead error 0.001, wave error 0.002 and period 10, position 2.5 gives 0.0025 + 0.002 =
  // 0.0045 mm.
  return m_Settings.leadError * screwPosition +
         m_Settings.waveError * std::sin(kTwoPi * screwPosition / m_Settings.wavePeriod);
}

void SimLinearScale::Update(double screwPosition) {
  if (!IsFitted() || !std::isfinite(screwPosition)) return;
  const double counts = std::nearbyint((screwPosition + ErrorAt(screwPosition)) * m_Settings.countsPerUnit);
  // The signed remainder wraps on narrowing: -1 becomes 65535, and 70000 becomes 4464.
  const auto count = static_cast<uint16_t>(static_cast<int64_t>(std::fmod(counts, 65536.0)));
  m_Count = count;
  m_Io.SetEncoder(m_Settings.encoder, count);
}

}  // namespace hw
