#include "motion/PlcAxisStop.h"

#include "core/CNC.h"

void RequestPlcAxisStop(int32_t axis) { g_CNC.Plc().RequestAxisStop(axis); }
