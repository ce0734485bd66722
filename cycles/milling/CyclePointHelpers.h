// Point helpers shared by the machining cycles: plane geometry that turns an angle and a length
// into points (first coordinate X, second Z in the drilling cycles), and forwarders to the
// channel's mirror, rotation and axis scaling. They keep no state.
#pragma once

#include <cstdint>

namespace cyc {
class CycleChannel;
}

// A point of the plane: first and second coordinate.
struct CyclePoint {
  double x = 0.0;
  double z = 0.0;
};

// Degrees to radians with pi rounded to single precision and widened, multiplied first.
double Cycle_DegToRad(double degrees);

// End point of a hole of depth `depth` drilled from (x0, z0) tilted by `angle` degrees; returns
// the length of the tilted hole. Mode 1: depth along the second coordinate (front cycles),
// mode 2: along the first (lateral cycles). Another mode writes nothing and returns the depth.
double Cycle_InclinedPoint(double depth, double angle, double x0, double z0, double side,
                           double* x, double* z, int32_t mode);

// The point at |length| from (x0, z0) in the direction `angle` (measured from the second axis
// towards the first), or the opposite direction for a negative length. Modes 1 and 2 are alike;
// another mode writes nothing.
void Cycle_PolarPoint(double angle, double length, double x0, double z0, double* x, double* z,
                      int32_t mode);

// The corners of a rectangle of half width `halfWidth` across and height `height` along the
// direction `angle`, standing on (cx, cz), counter-clockwise. Height 0 writes nothing.
void Cycle_RectangleCorners(double halfWidth, double angle, double height, double cx, double cz,
                            CyclePoint* p1, CyclePoint* p2, CyclePoint* p3, CyclePoint* p4);

double Cycle_PointDistance(double x1, double y1, double x2, double y2);

// The channel's mirror, rotation and axis scaling on coordinates prepared by a cycle; unused
// pairs are axis -1 with a null pointer.
void Cycle_ApplyMirror(cyc::CycleChannel& ch, int32_t a1, double* v1, int32_t a2, double* v2,
                       int32_t a3, double* v3, int32_t a4, double* v4, int32_t a5, double* v5,
                       int32_t* sense);
void Cycle_ApplyRotation(cyc::CycleChannel& ch, int32_t a1, double* v1, int32_t a2, double* v2,
                         int32_t a3, double* v3, int32_t a4, double* v4, int32_t a5, double* v5);
void Cycle_ApplyAxisScale(cyc::CycleChannel& ch, int32_t axis, double* v);
