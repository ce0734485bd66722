// What the tapping cycles (G269 on the lathe, the modal G184) share on the axes: the tool axis
// coupled to the spindle's encoder, the waits on the coupled axis, and the give-back of the
// coupling slot, the override sources and the spindle's routing that tapping borrows.
#pragma once

#include <cmath>
#include <cstdint>

#include "cycles/common/CycleMachine.h"
#include "cycles/common/CycleChannel.h"

namespace tapping {

// Waits, a turn of the service step at a time, until `reached` holds; false after a stop (an
// emergency or a travel limit aborts the channel first).
template <typename Reached>
bool PollUntil(cyc::CycleChannel& ch, cyc::CycleMachine& m, Reached reached) {
  while (!reached()) {
    if (m.EmergencyOrLimit()) {
      ch.Abort();
      return false;
    }
    if (ch.IsAbortRequested() || ch.Dwell(1)) return false;
  }
  return !ch.IsAbortRequested();
}

// Within `margin` of `target`, or past it, moving in `direction`.
inline bool Near(double position, double target, double margin, double direction) {
  return std::fabs(position - target) <= margin || (position - target) * direction > 0.0;
}

// Couples the tool axis to the spindle's encoder in `slot` so that it travels `pitch` per turn
// of `unitsPerTurn` spindle units, into the hole (towards `direction`) while the spindle turns
// the `hand` way (+1 forward). 0 when the coupling is refused.
int32_t CoupleToSpindle(cyc::CycleMachine& m, int32_t slot, int32_t toolMachine,
                        int32_t spindleMachine, double pitch, double unitsPerTurn, int32_t hand,
                        double direction);

// Releases the coupling slot and gives the tool axis and the spindle their override sources
// (axis setting 18) back from AXIS 0.
void ReleaseCoupling(cyc::CycleMachine& m, int32_t slot, int32_t toolMachine,
                     int32_t spindleMachine);

// The release, the spindle's routing (axis setting 0) back, and flag 0.2 off: every way out of
// a tapping cycle on a machining channel.
void GiveBackAxes(cyc::CycleMachine& m, int32_t slot, int32_t toolMachine,
                  int32_t spindleMachine, double spindleRouting);

}  // namespace tapping
