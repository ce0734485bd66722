#include "core/math/PoseSegment.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kTiny = 1e-6;
constexpr double kPi = std::numbers::pi;
constexpr double k2Pi = 2.0 * std::numbers::pi;

using vec::Cross;
using vec::Dot;
using vec::Length;
using vec::Minus;
using vec::Plus;
using vec::Times;

// Start-to-end orientation change and its angle; the change is rescaled to one radian so that
// scaling it by an angle turns by that angle.
int32_t LineRotation(Quat from, Quat to, Quat* rotation, double* angle) {
  Quat conj;
  int32_t rc = QuatConjugate(from, &conj);
  if (rc == MATH_OK) rc = QuatMultiply(conj, to, rotation);
  // Orientations that are not unit quaternions have no angle: refused, not guessed.
  if (rc == MATH_OK) rc = QuatRotationAngle(*rotation, angle);
  if (rc == MATH_OK && *angle > kTiny) rc = QuatScaleRotation(*rotation, 1.0 / *angle, rotation);
  return rc;
}

// Radius, start radius vector and its perpendicular in the plane of the arc.
void ArcStart(PoseArcSegment* rec, Vec3 start) {
  rec->rTan = Minus(start, rec->centre);
  rec->radius = Length(rec->rTan);
  rec->rPerp = Cross(rec->normal, rec->rTan);
}

// Splits centre -> end into the helix rise and the in-plane part, which comes back scaled to the
// start radius.
int32_t ArcEnd(PoseArcSegment* rec, Vec3 end, Vec3* inPlane) {
  Vec3 e = Minus(end, rec->centre);
  Vec3 p;
  Vec3Reject(e, rec->normal, &p);
  rec->spiral = Length(p) - rec->radius;
  rec->rHelix = Minus(e, p);
  // A start on the axis has no radius and an end on the axis no angle: no arc to sweep.
  if (rec->radius == 0.0) return MATH_E_DIV_ZERO;
  Vec3 u;
  if (Vec3Normalize(p, &u) != MATH_OK) return MATH_E_NORMALIZE;
  *inPlane = Times(u, rec->radius);
  return MATH_OK;
}

// Sweep from the start to the in-plane end about the normal; coinciding ends are a full circle.
double ArcSweep(const PoseArcSegment& rec, Vec3 p, int32_t turns) {
  double c = Dot(rec.rTan, p) / (rec.radius * rec.radius);
  double angle = c > 1.0 ? 0.0 : (c < -1.0 ? kPi : std::acos(c));
  if (Dot(Cross(rec.rTan, p), rec.normal) < 0.0) angle = k2Pi - angle;
  if (angle > -kTiny && angle < kTiny) angle = k2Pi;
  if (turns >= 1) angle += turns * k2Pi;
  return angle;
}

}  // namespace

int32_t PoseSegment_InitLine(PoseSegment* segment, Pose start, Pose end) {
  if (segment == nullptr) return MATH_E_NULL;
  Quat rotation;
  double angle = 0.0;
  int32_t rc = LineRotation(start.orientation, end.orientation, &rotation, &angle);
  if (rc != MATH_OK) return rc;
  segment->rotation = rotation;
  segment->angle = angle;
  segment->start = start;
  segment->end = end;
  Vec3 d = Minus(end.position, start.position);
  segment->length = Length(d);
  rc = MATH_OK;
  if (std::fabs(segment->length) < kTiny) {
    segment->direction = {1.0, 0.0, 0.0};
  } else {
    rc = Vec3Normalize(d, &segment->direction);
  }
  segment->noTranslation = segment->length <= kTiny ? 1 : 0;
  segment->noRotation = angle <= kTiny ? 1 : 0;
  return rc == MATH_OK ? MATH_OK : MATH_E_NORMALIZE;
}

int32_t PoseSegment_EvalLine(const PoseSegment* segment, double u, Pose* out) {
  if (segment == nullptr || out == nullptr) return MATH_E_NULL;
  Pose p;
  p.position = segment->noTranslation ? segment->end.position
                                      : Plus(segment->start.position, Times(segment->direction, u));
  if (segment->noRotation) {
    p.orientation = segment->end.orientation;
  } else {
    // Without a move u is the angle itself; with one the orientation follows the distance.
    double k = segment->noTranslation ? u : u * segment->angle / segment->length;
    Quat turn;
    if (QuatScaleRotation(segment->rotation, k, &turn) != MATH_OK) return MATH_E_NORMALIZE;
    QuatMultiply(segment->start.orientation, turn, &p.orientation);
  }
  *out = p;
  return MATH_OK;
}

int32_t PoseSegment_InitArc(PoseArcSegment* record, Pose start, Pose end, Vec3 centre,
                            Vec3 normal, int32_t turns) {
  if (record == nullptr) return MATH_E_NULL;
  Vec3 lift;
  if (Vec3Project(Minus(start.position, centre), normal, &lift) != MATH_OK) return MATH_E_NULL;
  record->centre = Plus(centre, lift);
  Vec3Normalize(normal, &record->normal);
  if (turns < 0) {
    turns = -1 - turns;
    Vec3Negate(record->normal, &record->normal);
  }
  ArcStart(record, start.position);
  Vec3 p;
  int32_t rc = ArcEnd(record, end.position, &p);
  if (rc != MATH_OK) return rc;
  record->angle = ArcSweep(*record, p, turns);
  return MATH_OK;
}

int32_t PoseSegment_EvalArc(const PoseArcSegment* record, double a, Vec3* out) {
  if (record == nullptr || out == nullptr) return MATH_E_NULL;
  Vec3 p = Plus(Times(record->rTan, std::cos(a)), Times(record->rPerp, std::sin(a)));
  if (record->angle == 0.0) return MATH_E_DIV_ZERO;
  double f = a / record->angle;
  Vec3 u;
  if (Vec3Normalize(p, &u) != MATH_OK) return MATH_E_NORMALIZE;
  p = Plus(p, Times(u, f * record->spiral));
  p = Plus(p, Times(record->rHelix, f));
  *out = Plus(p, record->centre);
  return MATH_OK;
}
