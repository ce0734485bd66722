// Path segments in space with tool orientation: straight moves whose orientation turns in
// proportion to the distance travelled, and arcs or helices about a normal. These routines use
// the exact double pi, unlike the rest of the MATH module.
#pragma once

#include <cstdint>

#include "core/math/Quat.h"
#include "core/math/Vec3.h"

struct Pose {
  Vec3 position;
  Quat orientation;
};

struct PoseSegment {
  Pose start;
  Pose end;
  Vec3 direction;       // unit start -> end; (1, 0, 0) for a move without length
  Quat rotation;        // start -> end orientation, rescaled to 1 radian when it turns at all
  double length = 0.0;
  double angle = 0.0;   // radians between the two orientations
  int32_t noTranslation = 0;
  int32_t noRotation = 0;
};

// Arc or helix: positive sense counter-clockwise about the normal.
struct PoseArcSegment {
  Vec3 centre;          // moved along the normal into the plane of the start point
  Vec3 normal;
  Vec3 rTan;            // centre -> start
  Vec3 rPerp;           // normal x rTan
  Vec3 rHelix;          // rise of the end along the normal
  double radius = 0.0;
  double angle = 0.0;   // total sweep in radians, whole turns included
  double spiral = 0.0;  // end radius minus start radius
};

int32_t PoseSegment_InitLine(PoseSegment* segment, Pose start, Pose end);
// u: distance from the start, or an angle in radians for a pure rotation.
int32_t PoseSegment_EvalLine(const PoseSegment* segment, double u, Pose* out);
// turns < 0 reverses the sense: -1 is the clockwise arc, -2 adds one clockwise turn, ...
int32_t PoseSegment_InitArc(PoseArcSegment* record, Pose start, Pose end, Vec3 centre,
                            Vec3 normal, int32_t turns);
// a: radians from the start, 0 ... record angle.
int32_t PoseSegment_EvalArc(const PoseArcSegment* record, double a, Vec3* out);
