// G264 rounding: which of the two points where a line meets the rounding's offset circle the
// cycle takes.
#pragma once

#include <cstdint>

// arcSide: sub-code digit 5 (1: k = +1, 2: k = -1); axisSelector 1 compares Z, any other X.
// 1 or 2; 1 when a factor is not exactly +1 or -1.
int32_t SelectArcIntersection(int32_t arcSide, int32_t axisSelector, double sX, double sZ,
                              double x1, double z1, double x2, double z2);
