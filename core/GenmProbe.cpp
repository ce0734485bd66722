// The probing move of the touch probe: search at the fast speed, back off, measure at the slow
// speed, then position the axis at the measured point less the probe's offset.
#include <cmath>

#include "core/GenmSupport.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"

using namespace genm;

namespace {

constexpr double kAtTravelEnd = 1e-4;  // the command stands at its target

// The probe input (GEN 176 byte, GEN 177 bit) and, for the type-2 probe, its two status inputs.
bool ProbeInput(int32_t offset = 0) {
  return In(gen::Int(gen::PROBE_INPUT_BYTE), gen::Int(gen::PROBE_INPUT_BIT) + offset);
}

// 0 while the move may go on, else the result that ends the probing.
int32_t ProbeFault(int32_t type) {
  if (IsEmergency() || Axes().IsAnyAxisOnLimit() || OperatorAbort()) return 1;
  if (type == 2 && !ProbeInput(1)) return 2;
  if (type == 2 && !ProbeInput(2)) return 3;
  return 0;
}

void ArmCapture(int32_t axis) {
  SetU(U_PROBE_INPUT, gen::Int(gen::PROBE_INPUT_BYTE) * 8 + gen::Int(gen::PROBE_INPUT_BIT) + 1);
  SetU(U_PROBE_FILTER, 0);  // the contact seen in the cycle it closes
  SetU(U_PROBE_LEVEL, 1);
  SetU(U_PROBE_AXIS, axis + 1);
  SetU(U_PROBE_AXIS + 1, 0);
  SetU(U_PROBE_AXIS + 2, 0);
  SetU(U_PROBE_STATE, 1);
}

}  // namespace

int32_t GENM_Module::TouchProbeMove(int32_t axis, int32_t direction) {
  int32_t type = gen::Int(gen::TOUCH_PROBE_TYPE);
  int32_t result = type == 0 ? 1 : 0;
  if (type == 1 || type == 2) result = ProbeBody(axis, direction, type);
  Axes().StopAxis(axis);
  SetU(U_PROBE_STATE, 0);
  SetFlag(22, 6, 0);
  return result;
}

// Moves by the travel (AXIS 33 towards the probing direction) until the probe input reaches the
// level, or with capture until the real-time side latched the position; 0, or the result that
// ends the probing: a refused move is interrupted, and one that ends without the input is no
// contact (a probe that never triggers stops at the end of its travel, not at the next limit).
int32_t GENM_Module::ProbeMoveUntil(int32_t axis, double travel, double speed, int32_t type,
                                    bool level, bool capture) {
  double ramp = axp::Get(axis, axp::SLOW_JOG_RAMP);
  const double target = Axes().GetAxisPosition(axis) + travel;
  if (Axes().MoveAxis(axis, speed, ramp, ramp, target, -1, 0) != 1) return 1;
  int32_t fault = 0;
  GenmWait::Until(
      [&] {
        fault = ProbeFault(type);
        if (fault != 0) return true;
        if (capture ? U(U_PROBE_STATE) == 2 : ProbeInput() == level) return true;
        if (!Axes().IsAxisMoving(axis) && std::fabs(Axes().GetAxisPosition(axis) - target) < kAtTravelEnd) {
          fault = kProbeNoContact;
          return true;
        }
        return false;
      },
      0, false);
  Axes().StopAxis(axis);
  return fault;
}

int32_t GENM_Module::ProbeBody(int32_t axis, int32_t direction, int32_t type) {
  if (type == 2) {
    SetFlag(22, 6, 1);
    if (GenmWait::Until([] { return Flag(22, 7); }, 3000, false) != WAIT_DONE) return 2;
    if (!ProbeInput(1)) return 2;
    if (!ProbeInput(2)) return 3;
  }
  double travel = direction * axp::Get(axis, axp::JOG_TRAVEL);
  double fast = gen::Get(gen::PROBE_FAST_FEED);
  if (int32_t r = ProbeMoveUntil(axis, travel, fast, type, true, false)) return r;
  if (int32_t r = ProbeMoveUntil(axis, -travel, fast / 2.0, type, false, false)) return r;
  double measured;
  if (Axes().IsChannelMode()) {
    // The position latched at the instant the input rose, not where the axis came to rest.
    ArmCapture(axis);
    if (int32_t r = ProbeMoveUntil(axis, travel, gen::Get(gen::PROBE_SLOW_FEED), type, true, true))
      return r;
    measured = Channel(CH_ISO1).GetVariable(400);
  } else {
    if (int32_t r = ProbeMoveUntil(axis, travel, gen::Get(gen::PROBE_SLOW_FEED), type, true, false))
      return r;
    measured = Axes().GetAxisPosition(axis);
  }
  if (GenmWait::Ms(100) != WAIT_DONE) return 1;
  double target = direction == 1 ? measured - axp::Get(axis, axp::PROBE_OFFSET_PLUS)
                                 : measured + axp::Get(axis, axp::PROBE_OFFSET_MINUS);
  double ramp = axp::Get(axis, axp::SLOW_JOG_RAMP);
  Axes().MoveAxis(axis, fast, ramp, ramp, target, -1, 0);
  if (GenmWait::Until([&] { return !Axes().IsAxisMoving(axis); }) != WAIT_DONE) return 1;
  return 0;
}
