// The contour of the profile cycle G272: where a straight pass meets its elements, its
// reversal, and the pass that follows the whole contour at feed.
#pragma once

#include <cstdint>

#include "cycles/common/CycleChannel.h"

// A point of the lathe plane: z on the first plane axis, x on the second.
struct ContourPoint {
  double z = 0.0;
  double x = 0.0;
};

// What the contour pass needs from its cycle.
struct ContourPassSettings {
  int32_t xAxis = -1;
  int32_t zAxis = -1;
  double cX = 0.0;  // X safety distance and factor
  double sX = 1.0;
  double cZ = 0.0;  // Z safety distance and factor
  double sZ = 1.0;
  int32_t savedMotionMode = -1;
  int32_t passDirectionDigit = 1;
  int32_t typeDigit = 1;
  double feed = 0.0;
};

// P on the segment A-B, within 0.01 beyond either end.
bool PointOnSegment(ContourPoint a, ContourPoint b, ContourPoint p);
// P's X (selector 1) or Z (selector 2) between Q's (included) and R's (excluded).
bool CoordinateInSpan(ContourPoint p, ContourPoint q, ContourPoint r, int32_t selector);
// Of the two points where a pass meets an arc's circle: 1 the first, 2 the second, 0 when an
// argument lies outside its set.
int32_t ChooseArcIntersection(ContourPoint p1, ContourPoint p2, int32_t passDirection,
                              int32_t zDigit, int32_t kind, int32_t xDigit);
// The contour run backward: from the old end to the old start, arcs turning the other way.
void ReverseContour(ProfileElementList& contour);
// Approach to the contour's start and the whole contour at feed. 0 done, -1 aborted or
// stopped, 3 an element could not be read (parameter index 1).
int32_t FollowContour(cyc::CycleChannel& ch, ContourPassSettings& s);
