/*
 * Builds one G0 line per homing order entry, in that order, from the channel's target positions.
 * Entries whose axis is not in the channel, or has a zero FOLLOWING_ALARM, give an empty line or
 * nothing, as the caller chooses.
 */
#include "ui/frame/ReturnMoves.h"

#include <cstdio>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "motion/AxisSettings.h"
#include "ui/frame/FrameMachine.h"

std::string BuildReturnLines(FrameMachine& machine, int32_t channel, MissingAxis missing) {
  int32_t n = gen::Int(gen::HOMING_ORDER_COUNT);
  if (n > 8) n = 8;
  std::string out;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t m = gen::Int(gen::At(gen::HOMING_ORDER_FIRST, i));
    char line[301] = {};
    if (missing == MissingAxis::EmptyLine) line[0] = '\n';
    for (int32_t a = 0; a < machine.GetAxisCount(channel) && a < 8; ++a) {
      const uint8_t letter = machine.GetAxisLetter(channel, a);
      if (machine.GetMachineAxisOfLetter(channel, letter) != m ||
          machine.GetAxisParam(m, axs::FOLLOWING_ALARM) == 0.0)
        continue;
      double p = machine.GetTargetPosition(channel, a);
      // Diameter axes are programmed at twice the position: 12.5 becomes 25.000000.
      if (axp::Get(m, axp::DIAMETER) != 0.0) p *= 2.0;
      std::snprintf(line, sizeof line, "G0 %c%f\n", char(letter), p);
      break;
    }
    out += line;
  }
  return out;
}
