/*
 * Forwards an axis's stop request to the global CNC object's PLC module.
 */
#include "motion/PlcAxisStop.h"

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"

void RequestPlcAxisStop(int32_t axis) { g_CNC.Plc().RequestAxisStop(axis); }
