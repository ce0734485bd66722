// The PLC image's flags as the axes ask for them outside the real-time step
// (motion/AxesPlcFlags.h): the machine's PLC runtime, read at the call.
#pragma once

#include "motion/AxesPlcFlags.h"

AxesPlcFlags& PlcAxesFlags();
