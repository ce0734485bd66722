// Homing of the machine axes: the all-axes sequence and the single-axis marker search.
#pragma once

#include <cstdint>

// Starts the "AllAxeReference" thread; 1 when it was created, 0 while a run is still open.
int32_t AllAxeReference();
// Body of the "AllAxeReference" thread: homes every axis in turn.
int32_t AllAxeReferenceBody();
// Single-axis marker search; with wait = 1 the result of the wait for its end.
int32_t AxeReferenceStart(int32_t axis, double feed, double ramp, double distance, int32_t wait);
int32_t AxeReferenceState();
void AxeReferenceAbort(int32_t axis);
// Preset offset plus the latched reference position of the axis.
double GetAxisReferenceValue(int32_t axis);
