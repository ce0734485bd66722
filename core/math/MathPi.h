// The pi of the machine: the single-precision value widened to double. The stored angles of the
// language, the frames and the geometry were computed with it, so converting with it round-trips.
#pragma once

constexpr double MATH_PI = 3.1415927410125732;
constexpr double MATH_PI_2 = 1.5707963705062866;
constexpr double MATH_2PI = 6.2831854820251465;

// Degrees from radians with the machine's pi (pi radians read as 179.999995 degrees).
constexpr double MathDegrees(double radians) { return radians * 180.0 / MATH_PI; }
