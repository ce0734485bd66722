// The rapid moves that bring a channel's axes back, in the homing order, to where the channel's
// targets stand now: the tail of the manual screen's machining macro and of a composed macro
// program. GUI thread (reads the channel's targets and the parameters).
#pragma once

#include <cstdint>
#include <string>

// What stands for an axis of the order that the channel lacks or does not use.
class ManualChannel;
class ManualMachine;
class ScreenMachine;

enum class MissingAxis { EmptyLine, NoLine };

// "G0 <letter><position>\n" for each axis of the homing order that the channel has and that is
// in use (a diameter axis doubled).
std::string BuildReturnLines(ScreenMachine& machine, int32_t channel, MissingAxis missing);
// The same through the manual screen's views.
std::string BuildReturnLines(ManualMachine& machine, ManualChannel& iso, int32_t channel,
                             MissingAxis missing);
