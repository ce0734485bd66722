// Homing of the machine axes: the all-axes sequence and the single-axis marker search.
//
// The single-axis search shares the CNC's reference record with the "AxeReference" thread and
// the real-time cycle's marker capture (core/AxeReference.cpp). The homing threads poll once
// per tick (the kernel's tick wait) and time on the CNC's millisecond time base.
#pragma once

#include <cstdint>

// Starts the "AllAxeReference" thread; 1 when it was created, 0 while a run is still open.
int32_t AllAxeReference();
// Body of the "AllAxeReference" thread: homes every axis in turn.
int32_t AllAxeReferenceBody();
// The stop: the "AllAxeReference" run ends (its waits end on the program's stop request) and
// its thread is waited for, at most the stop's time; false when it did not end.
bool StopAllAxeReference();
// The stop of both homing threads, the all-axes run first (CNC::Stop).
void StopHomingThreads();
// Single-axis marker search; with wait = 1 the result of the wait for its end.
int32_t AxeReferenceStart(int32_t axis, double feed, double ramp, double distance, int32_t wait);
// Plain or distance-coded marker search of one axis; 0 when it fails.
int32_t AxeReferenceSequence(int32_t axis, double feed, double ramp, double distance);
// Starts one marker-search pass and the "AxeReference" thread; 0 when refused.
int32_t AxeReference(int32_t axis, double feed, double ramp, double distance);
// Waits for the end of the pass: 1 on success or when the reference switch was found (found
// given and still 0), 0 on failure.
int32_t AxeReferenceWait(int32_t axis, int32_t* found);
// The reference state; once the search has ended (2, 3, 4) the search thread is ended too.
int32_t AxeReferenceState();
void AxeReferenceAbort(int32_t axis);
// Source 0/1: the PLC input bit; 2/3: the source while the axis's drive signal is on (or when
// the field bus gives no signal), else 0. Found when the result equals the source.
int32_t IsReferenceSwitchActive(int32_t axis, int32_t byte, int32_t bit, int32_t source,
                                int32_t direction);
double GetLatchedReferencePosition();
// Preset offset plus the latched reference position of the axis.
double GetAxisReferenceValue(int32_t axis);
