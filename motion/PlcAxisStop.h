// The stop request that the motion engines hand to the PLC runtime when an axis reaches a travel
// limit: the runtime's own operation, reached through one seam so the tick needs no PLC header.
#pragma once

#include <cstdint>

// When the axis's command record is free, sets its stop request and marks it busy; an axis of 8
// or more does nothing. Safe on the real-time tick.
void RequestPlcAxisStop(int32_t axis);
