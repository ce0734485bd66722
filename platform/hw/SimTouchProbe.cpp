/*
 * Turns an axis position into the probe's three input signals. Settings are parsed key by key and
 * handed to Configure, which passes the face on to SetFace. SetReady and SetBatteryGood only store
 * a flag, so their change reaches the inputs at the next Update.
 */
#include "platform/hw/SimTouchProbe.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace hw {

bool SetProbeKey(SimProbeSettings& s, const std::string& key, const std::string& value,
                 bool (*parseInput)(const std::string&, int*)) {
  if (strncasecmp(key.c_str(), "PROBE_", 6) != 0) return false;
  const char* k = key.c_str() + 6;
  if (strcasecmp(k, "INPUT") == 0) return parseInput(value, &s.contactInput);
  if (strcasecmp(k, "READY_INPUT") == 0) return parseInput(value, &s.readyInput);
  if (strcasecmp(k, "BATTERY_INPUT") == 0) return parseInput(value, &s.batteryInput);
  char* end = nullptr;
  const double v = std::strtod(value.c_str(), &end);
  // Rejects an empty value, trailing text such as "5mm", and "nan" or "inf", which strtod accepts.
  if (end == value.c_str() || *end != 0 || !std::isfinite(v)) return false;
  if (strcasecmp(k, "AXIS") == 0) {
    if (v != std::floor(v) || v < -1 || v > 7) return false;
    s.axis = static_cast<int>(v);
  } else if (strcasecmp(k, "FACE") == 0) {
    s.face = v;
  } else if (strcasecmp(k, "DIRECTION") == 0) {
    if (v != 1 && v != -1) return false;
    s.direction = static_cast<int>(v);
  } else {
    return false;
  }
  return true;
}

SimTouchProbe::SimTouchProbe(MachineIo& io) : m_Io(io) {}

void SimTouchProbe::Configure(const SimProbeSettings& settings) {
  m_Settings = settings;
  SetFace(settings.axis, settings.face, settings.direction);
}

void SimTouchProbe::SetFace(int axis, double face, int direction) {
  m_Face = face;
  m_Direction = direction < 0 ? -1 : 1;
  // Stored last, so an Update that matches a newly chosen axis already sees its face and
  // direction.
  m_Axis = axis;
}

void SimTouchProbe::SetReady(bool on) { m_Ready = on; }
void SimTouchProbe::SetBatteryGood(bool on) { m_Battery = on; }

void SimTouchProbe::Write(int signal, bool on) {
  // Signal 19 is byte 2, bit 3.
  if (signal >= 0) m_Io.SetInput(signal / 8, signal % 8, on);
}

void SimTouchProbe::Update(int axis, double position) {
  if (axis == m_Axis.load()) {
    // The sign makes "beyond" positive past the face either way: face 10, direction -1 and
    // position 9.5 give 0.5, touching. Another axis leaves the contact as it was.
    const double beyond = (position - m_Face.load()) * m_Direction.load();
    m_Touching = std::isfinite(position) && beyond >= 0.0;
  }
  Write(m_Settings.contactInput, m_Touching.load());
  Write(m_Settings.readyInput, m_Ready.load());
  Write(m_Settings.batteryInput, m_Battery.load());
}

}  // namespace hw
