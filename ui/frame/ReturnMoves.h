// The rapid moves that bring a channel's axes back, in the homing order, to where the channel's
// targets stand now: the tail of the manual screen's machining macro and of a composed macro
// program. GUI thread (reads the channel's targets and the parameters).
#pragma once

#include <cstdint>
#include <string>

class FrameMachine;

// What stands for an axis of the order that the channel lacks or does not use.
enum class MissingAxis { EmptyLine, NoLine };

// "G0 <letter><position>\n" for each axis of the homing order that the channel has and that is
// in use (a diameter axis doubled). What it reads is the channel's axes and their settings.
std::string BuildReturnLines(FrameMachine& machine, int32_t channel, MissingAxis missing);
