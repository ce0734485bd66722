// G262 taper turning: the end of a taper given by one end coordinate and its angle.
#pragma once

#include <cstdint>

// Z at the end of the taper from the end X (digit 9: 1 toward lower Z, 2 toward higher Z);
// any other digit leaves zEnd as it is.
void Cycle_G262_EndZFromAngle(double xi, double zi, double xEnd, double angle, int32_t digit9,
                              double* zEnd);
// X at the end of the taper from the end Z (digit 9: 3 the diameter grows, 4 it shrinks).
void Cycle_G262_EndXFromAngle(double xi, double zi, double zEnd, double angle, int32_t digit9,
                              double* xEnd);
