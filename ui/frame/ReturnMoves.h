// The rapid moves that bring a channel's axes back, in the homing order, to where the channel's
// targets stand now: the tail of the manual screen's machining macro and of a composed macro
// program. GUI thread (reads the channel's targets and the parameters).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "motion/AxisSettings.h"

// What stands for an axis of the order that the channel lacks or does not use.
enum class MissingAxis { EmptyLine, NoLine };

// "G0 <letter><position>\n" for each axis of the homing order that the channel has and that is
// in use (a diameter axis doubled). It reads the axes' settings through `machine`
// (GetAxisParam) and the channel's axes through `iso` (GetAxisCount, GetAxisLetter,
// GetMachineAxisOfLetter, GetTargetPosition): the caller's views, one object or two.
template <class Machine, class Channel>
std::string BuildReturnLines(Machine& machine, Channel& iso, int32_t channel, MissingAxis missing) {
  int32_t n = gen::Int(gen::HOMING_ORDER_COUNT);
  if (n > 8) n = 8;
  std::string out;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t m = gen::Int(gen::At(gen::HOMING_ORDER_FIRST, i));
    char line[301] = {};
    if (missing == MissingAxis::EmptyLine) line[0] = '\n';
    for (int32_t a = 0; a < iso.GetAxisCount(channel) && a < 8; ++a) {
      const uint8_t letter = iso.GetAxisLetter(channel, a);
      if (iso.GetMachineAxisOfLetter(channel, letter) != m ||
          machine.GetAxisParam(m, axs::FOLLOWING_ALARM) == 0.0)
        continue;
      double p = iso.GetTargetPosition(channel, a);
      if (axp::Get(m, axp::DIAMETER) != 0.0) p *= 2.0;
      std::snprintf(line, sizeof line, "G0 %c%f\n", char(letter), p);
      break;
    }
    out += line;
  }
  return out;
}
