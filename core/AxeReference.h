// Axis reference (homing): the "AxeReference" thread waits for the marker that the real-time
// cycle captures, presets the axis on it, optionally moves back onto it and reports the outcome
// in the reference state.
#pragma once

#include <cstdint>

class CNC;

// Entries of the "AxeReference" and "AllAxeReference" threads; the argument is the CNC object.
unsigned AxeReferenceThreadEntry(void* cnc);
unsigned AllAxeReferenceThreadEntry(void* cnc);

// Body of the "AxeReference" thread: turns until the stop request, then returns 0.
int32_t AxeReferenceBody(CNC& cnc);

// One turn of the body; p75 is the reference axis's mask of software functions (axis parameter
// 75), read once when the thread starts.
void AxeReferenceTurn(CNC& cnc, int32_t p75);
