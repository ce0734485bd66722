// Analogue positioning of the built-in logic: axes without a position-controlled drive get an
// analogue set-point from their following error, with a slow-down zone, a stop window and
// direction outputs.
#include <cmath>
#include <cstdlib>

#include "io/plc/PLC_Module.h"
#include "io/plc/PlcCycleMath.h"
#include "motion/AxisSettings.h"

using namespace plc;

namespace {

// Direction outputs of axes 0-2 (byte, bit for direction 1, bit for direction -1).
struct DirectionOutputs {
  int32_t byte, positive, negative;
};

constexpr DirectionOutputs kDirectionOutputs[] = {{2, 0, 1}, {3, 2, 3}, {2, 2, 3}};

// Setting 39 < 0 means a drive of inverted polarity.
int32_t Polarity(double gain) { return gain < 0.0 ? -1 : 1; }

}  // namespace

void PLC_Module::PositionAnalogueAxes() {
  for (int32_t a = 0; a < PLC_AXES; ++a)
    if (m_AxisRecord[a].positioningMode != 0 && !PositionAnalogueAxis(a)) return;
}

// False when the axis was faulted: the axes after it wait for the next cycle.
bool PLC_Module::PositionAnalogueAxis(int32_t axis) {
  PlcAxisRecord& rec = m_AxisRecord[axis];
  double error = m_Axes->GetFollowingError(axis);
  double limit = m_Axes->GetAxisParam(axis, axs::FOLLOWING_ALARM);
  if (limit != 0.0 && !FlagBit(5, axis) && std::fabs(error) >= limit) {
    m_Axes->SetAxisFault(axis);
    g_CNC.SetEmergency(1);
    return false;
  }
  int32_t direction = AnalogueDirection(axis);
  int32_t value = AnalogueSetPoint(axis, error, &direction);
  value = ApplyOutputMode(axis, value, direction);
  U(110 + axis) = direction;
  rec.setPoint = Narrow(static_cast<int64_t>(value) + m_Par.analogOffset[axis]);
  if (rec.positioningMode & 4) DriveAnalogueDirectionOutputs(axis, direction);
  return true;
}

// Kept from the start of the queued segment until the stop zone ends the move; none while the
// axes are switched off (O 1.0).
int32_t PLC_Module::AnalogueDirection(int32_t axis) {
  int32_t direction = U(110 + axis);
  if ((m_AxisRecord[axis].status & PLC_AXIS_IN_QUEUE) && direction == 0)
    direction = m_Axes->GetAxisMoveDirection(axis);
  return OutBit(1, 0) ? direction : 0;
}

// Proportional to the error, the minimum set-point in the slow-down zone, 0 once the axis is
// in its stop window and its error within it (the move then ends).
int32_t PLC_Module::AnalogueSetPoint(int32_t axis, double error, int32_t* direction) {
  int32_t d = *direction;
  if (d == 0) return 0;
  const PlcAxisRecord& rec = m_AxisRecord[axis];
  double gain = m_Axes->GetAxisParam(axis, axs::PID_GAIN);
  int32_t value = SaturateInt(gain * error);
  double c = m_Axes->GetAxisCommandPosition(axis);
  double p = m_Axes->GetAxisActualPosition(axis);
  bool slowDown = (d == 1 && c - rec.slowDownDistance <= p) || (d == -1 && c + rec.slowDownDistance >= p);
  if (slowDown) value = Narrow(static_cast<int64_t>(rec.minimumSetPoint) * d * Polarity(gain));
  bool inStopZone = (d == 1 && c - rec.stopWindow <= p) || (d == -1 && c + rec.stopWindow >= p);
  bool errorInWindow = (d == 1 && error <= rec.stopWindow) || (d == -1 && error > -rec.stopWindow);
  if (inStopZone && errorInWindow) {
    *direction = 0;
    return 0;
  }
  return value;
}

// Mode 1 a positive, mode 2 a negative magnitude of at least the minimum set-point (the
// direction goes to the direction outputs); a value that would drive against the direction
// becomes 0 first. Modes 0 and 3 pass the value on.
int32_t PLC_Module::ApplyOutputMode(int32_t axis, int32_t value, int32_t direction) const {
  const PlcAxisRecord& rec = m_AxisRecord[axis];
  uint32_t mode = rec.positioningMode & 3;
  if (mode != 1 && mode != 2) return value;
  double gain = m_Axes->GetAxisParam(axis, axs::PID_GAIN);
  if (static_cast<int64_t>(value) * Polarity(gain) * direction < 0) value = 0;
  int64_t magnitude = std::llabs(static_cast<int64_t>(value));
  if (magnitude < rec.minimumSetPoint) magnitude = rec.minimumSetPoint;
  return Narrow(mode == 1 ? magnitude : -magnitude);
}

void PLC_Module::DriveAnalogueDirectionOutputs(int32_t axis, int32_t direction) {
  if (axis >= 3) return;
  const DirectionOutputs& o = kDirectionOutputs[axis];
  PutOut(o.byte, o.positive, OutBit(1, 0) && direction == 1);
  PutOut(o.byte, o.negative, OutBit(1, 0) && direction == -1);
}
