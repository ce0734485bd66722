/*
 * Integrates the speed of analogue axes into positions and turns each configured axis's position
 * into limit, home and encoder signals. Configure and Step refresh those signals; the other
 * setters store a value and note a change, so their effect shows at the next step. Motion made by
 * Step is not counted, which is why CanRest is false while an analogue axis is in use.
 */
#include "platform/hw/SimAxes.h"

#include <cmath>

namespace hw {
namespace {

constexpr double kFullScale = 32767.0;

bool ValidAxis(int axis) { return axis >= 0 && axis < SIM_AXES; }

// The encoder counter is 16 bits wide and wraps, as the card's counter does.
uint16_t CounterOf(double position, double countsPerUnit) {
  double counts = std::nearbyint(position * countsPerUnit);
  // A finite position can still overflow to infinity when scaled; that reads as count 0.
  if (!std::isfinite(counts)) return 0;
  // fmod keeps the value within int64_t, and the narrowing wraps negatives: -1 becomes 65535,
  // 70000 becomes 4464.
  return static_cast<uint16_t>(static_cast<int64_t>(std::fmod(counts, 65536.0)));
}

}  // namespace

SimAxes::SimAxes(MachineIo& io) : m_Io(io) {}

void SimAxes::Configure(int axis, const SimAxisConfig& config) {
  if (!ValidAxis(axis)) return;
  // A plain struct that Step reads without a lock, so configure before another thread steps the
  // axes.
  m_Config[axis] = config;
  m_Offset[axis].store(config.setPointOffset);
  m_Inverted[axis].store(config.invertedFeedback);
  m_Speed[axis].store(0.0);
  m_NegativeLimit[axis].store(config.negativeLimit);
  m_PositiveLimit[axis].store(config.positiveLimit);
  UpdateSignals(axis);
  NoteChange();
}

void SimAxes::SetLimitSwitches(int axis, double negative, double positive) {
  if (!ValidAxis(axis)) return;
  m_NegativeLimit[axis].store(negative);
  m_PositiveLimit[axis].store(positive);
  NoteChange();
}

void SimAxes::SetPosition(int axis, double position) {
  if (!ValidAxis(axis) || !std::isfinite(position)) return;
  // Setting the same position again counts no change, so a standing axis lets the clock rest.
  if (m_Position[axis].exchange(position) != position) NoteChange();
}

bool SimAxes::CanRest() const {
  for (const SimAxisConfig& c : m_Config)
    if (c.used && c.analogOutput >= 0) return false;
  return true;
}

void SimAxes::NoteChange() {
  {
    // Counting under the lock keeps a waiter from missing the wake-up between testing the count
    // and falling asleep.
    std::lock_guard<std::mutex> lock(m_ChangeLock);
    m_Changes.fetch_add(1);
  }
  m_Changed.notify_all();
}

void SimAxes::WaitForChange(uint64_t seen) {
  std::unique_lock<std::mutex> lock(m_ChangeLock);
  m_Changed.wait(lock, [&] { return m_Changes.load() != seen; });
}

double SimAxes::GetPosition(int axis) const {
  return ValidAxis(axis) ? m_Position[axis].load() : 0.0;
}

void SimAxes::SetInvertedFeedback(int axis, bool inverted) {
  if (!ValidAxis(axis)) return;
  m_Inverted[axis].store(inverted);
  NoteChange();
}

void SimAxes::SetConstantOffset(int axis, double setPoint) {
  if (!ValidAxis(axis) || !std::isfinite(setPoint)) return;
  m_Offset[axis].store(setPoint);
  NoteChange();
}

double SimAxes::GetSpeed(int axis) const { return ValidAxis(axis) ? m_Speed[axis].load() : 0.0; }

void SimAxes::Step(double milliseconds) {
  for (int axis = 0; axis < SIM_AXES; ++axis) {
    const SimAxisConfig& c = m_Config[axis];
    if (!c.used) continue;
    if (c.analogOutput >= 0 && milliseconds > 0.0) {
      // The word is signed: 0xC000 is -16384, about -50 units per second at a full-scale speed of
      // 100.
      double setPoint = static_cast<int16_t>(m_Io.GetAnalogOutput(c.analogOutput)) + m_Offset[axis].load();
      double target = setPoint / kFullScale * c.fullScaleSpeed;
      // The motor's speed closes on the drive's command with its time constant; the step is
      // exact for a command held over the step.
      double speed = target;
      // With a 10 ms lag, a 10 ms step from rest towards 100 reaches about 63.2.
      if (c.motorLagMs > 0.0)
        speed = target + (m_Speed[axis].load() - target) * std::exp(-milliseconds / c.motorLagMs);
      m_Speed[axis].store(speed);
      m_Position[axis].store(m_Position[axis].load() + speed * milliseconds / 1000.0);
    }
    UpdateSignals(axis);
  }
}

void SimAxes::UpdateSignals(int axis) {
  const SimAxisConfig& c = m_Config[axis];
  if (!c.used) return;
  double p = m_Position[axis].load();
  SetSwitch(c.negativeLimitInput, p <= m_NegativeLimit[axis].load());
  SetSwitch(c.positiveLimitInput, p >= m_PositiveLimit[axis].load());
  SetSwitch(c.homeInput, std::fabs(p - c.homePosition) <= c.homeWindow);
  // Inverted feedback negates just the count; the switches keep following the true position.
  if (c.encoder >= 0) m_Io.SetEncoder(c.encoder, CounterOf(m_Inverted[axis].load() ? -p : p, c.countsPerUnit));
}

void SimAxes::SetSwitch(int signal, bool on) {
  if (signal < 0) return;
  m_Io.SetInput(signal / 8, signal % 8, on);
}

}  // namespace hw
