// The ISO channels as homing sees them (motion/HomingChannels.h).
#pragma once

#include "motion/HomingChannels.h"

// The machine's channels (g_CNC.Iso()); one for the process.
HomingChannels& IsoHomingChannels();
