// Rotation and tilted-plane set-ups from probed points held in channel variables #n...: the
// angle of an edge in the working plane, one tilted plane, and the five faces of a box-shaped
// workpiece with their plane files, frame files and origins. Every area of variables is checked
// to lie within #0-#499 before it is read.
#include <cstdio>

#include "core/CNC.h"
#include "core/MATH_Module.h"
#include "iso/IsoChannel.h"
#include "platform/kernel/files.h"

namespace {

MATH_Module& Math() { return g_CNC.Math(); }
Plane3DData& Plane() { return *g_CNC.Math().GetPlane3DData(); }

bool AreaFits(int32_t n, int32_t last) { return n >= 0 && n + last < CHANNEL_VARIABLES; }

}  // namespace

// Point k of three consecutive variables from #n + 3k.
static Vec3 PointAt(const IsoChannel& ch, int32_t n, int32_t k) {
  return {ch.GetVariable(n + 3 * k), ch.GetVariable(n + 3 * k + 1), ch.GetVariable(n + 3 * k + 2)};
}

int32_t IsoChannel::Rotation2DFromProbe(int32_t n) {
  if (!AreaFits(n, 10)) return 0;
  double angle = 0.0, fx = 0.0, fy = 0.0;
  auto v = [&](int32_t k) { return GetVariable(n + k); };
  if (MATH_Module::CalcRotation2D(v(0), v(1), v(2), v(3), v(4), v(5), angle, fx, fy) != 0) return 0;
  int32_t origin = GetActiveOrigin();
  if (origin < 1 || origin > 250) return 0;
  if (v(6) == 0.0) angle += 90.0;
  if (angle > 90.0) angle -= 180.0;
  else if (angle < -90.0) angle += 180.0;
  if (v(7) == 1.0) SaveOriginRotations(origin, angle);
  SetVariable(n + 8, fx);
  SetVariable(n + 9, fy);
  SetVariable(n + 10, angle);
  return 1;
}

// Three frame transforms of the plane's rotations, one angle each, in list 0.
void IsoChannel::AddPlaneFrames() {
  const Plane3DData& p = Plane();
  double rx = p.ROT_X, ry = p.ROT_Y, rz = p.ROT_Z;
  AddFrameTransform(0, 0.0, 0.0, 0.0, rx, 0.0, 0.0);
  AddFrameTransform(0, 0.0, 0.0, 0.0, 0.0, ry, 0.0);
  AddFrameTransform(0, 0.0, 0.0, 0.0, 0.0, 0.0, rz);
}

int32_t IsoChannel::Plane3DFromProbe(int32_t n) {
  if (!AreaFits(n, 44)) return 0;
  Plane3DData& p = Plane();
  Vec3* points[7] = {&p.P0, &p.P1, &p.P2, &p.P3, &p.Q0, &p.Q1, &p.Q2};
  for (int32_t k = 0; k < 7; ++k) *points[k] = PointAt(*this, n, k);
  double rx = 0.0, ry = 0.0, rz = 0.0;
  if (!Math().Plane3DFromPoints(rx, ry) || !Math().Plane3DRotation(rz) || !Math().Plane3DOrigin())
    return 0;
  if (GetVariable(n + 21) == 1.0 && !SavePlane3D()) return 0;
  if (GetVariable(n + 22) == 1.0) AddPlaneFrames();
  const double out[15] = {p.VERTEX.x, p.VERTEX.y, p.VERTEX.z, p.ROT_X,  p.ROT_Y,
                          p.ROT_Z,    p.NORM.x,   p.NORM.y,   p.NORM.z, p.ROT1_X,
                          p.ROT1_Z,   p.ROT2_Y,   p.ROT2_Z,   p.ROT3_X, p.ROT3_Y};
  for (int32_t k = 0; k < 15; ++k) SetVariable(n + 30 + k, out[k]);
  return 1;
}

// ---- Five-face set-up --------------------------------------------------------------------------

namespace {

// Probe points of the box: A B C D on top, E1 E2, F1 G1, G2 H1, K1 L1 on the four sides.
enum BoxPoint { A, B, C, D, E1, E2, F1, G1, G2, H1, K1, L1 };

// Edge points Q0, Q1 and perpendicular point Q2 of the corners V1..V4 of the top face.
constexpr BoxPoint kCorners[4][3] = {{E1, E2, L1}, {E1, E2, F1}, {H1, G2, G1}, {H1, G2, K1}};

// Per side face and choice 1 or 2: Q0, Q1, Q2 and the corner (0..3).
struct FaceChoice {
  BoxPoint q0, q1, q2;
  int32_t corner;
};
constexpr FaceChoice kFaces[4][2] = {{{E1, E2, L1, 0}, {E1, E2, F1, 1}},
                                     {{F1, G1, E2, 1}, {F1, G1, G2, 2}},
                                     {{G2, H1, G1, 2}, {G2, H1, K1, 3}},
                                     {{K1, L1, H1, 3}, {K1, L1, E1, 0}}};

// Copies of the face files: origin O + k takes corner kCopyCorner[k] and the files of origin
// kCopySource[k].
constexpr int32_t kCopyCorner[12] = {0, 1, 2, 3, 0, 1, 1, 2, 2, 3, 3, 0};
constexpr int32_t kCopySource[12] = {1, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};

}  // namespace

// Origin `origin` set so that X, Y and Z read their distance from the corner.
void IsoChannel::SetOriginFromCorner(int32_t origin, double x, double y, double z) {
  const double c[3] = {x, y, z};
  const uint8_t letters[3] = {'X', 'Y', 'Z'};
  for (int32_t k = 0; k < 3; ++k) {
    int32_t axis = ChannelAxisOfLetter(letters[k]);
    if (axis >= 0) SetOriginFromPosition(origin, axis, GetTargetPosition(axis) - c[k]);
  }
}

// Plane file, frame files and emptied frame lists of the plane in the MATH record.
int32_t IsoChannel::WriteFaceFiles() {
  if (!SavePlane3D()) return 0;
  AddPlaneFrames();
  ClearFrames();
  return 1;
}

int32_t IsoChannel::Rotate3D(int32_t n) {
  if (!AreaFits(n, 41)) return 0;
  int32_t base = TruncInt(GetVariable(n + 41));
  if ((base >= 1 && base <= 5) || base >= 238) return 0;
  // Every origin of the set-up starts from the values of the first one.
  for (int32_t a = 0; a < CHANNEL_AXES; ++a) {
    double v = g_CNC.GetParam(PAR_ORIGIN, 0, a);
    for (int32_t k = 1; k <= 4; ++k) g_CNC.SetParam(PAR_ORIGIN, k, a, v);
    for (int32_t k = base - 1; base > 0 && k <= base + 11; ++k) g_CNC.SetParam(PAR_ORIGIN, k, a, v);
  }
  g_CNC.SaveParamFile(PAR_ORIGIN);
  g_CNC.SaveParamFile(PAR_ORIGIN_OFFSET);

  Plane3DData& p = Plane();
  Vec3 pt[12];
  for (int32_t k = 0; k < 12; ++k) pt[k] = PointAt(*this, n, k);
  p.P0 = pt[A], p.P1 = pt[B], p.P2 = pt[C], p.P3 = pt[D];
  double rx = 0.0, ry = 0.0, rz = 0.0;
  Vec3 corner[4];
  for (int32_t c = 0; c < 4; ++c) {
    p.Q0 = pt[kCorners[c][0]], p.Q1 = pt[kCorners[c][1]], p.Q2 = pt[kCorners[c][2]];
    if (!Math().Plane3DFromPoints(rx, ry) || !Math().Plane3DRotation(rz) ||
        !Math().Plane3DOrigin())
      return 0;
    corner[c] = p.VERTEX;
  }

  // Top face, with the corner the program chose.
  int32_t top = TruncInt(GetVariable(n + 36)) - 1;
  if (top < 0 || top > 3) return 0;
  p.Q0 = pt[kCorners[top][0]], p.Q1 = pt[kCorners[top][1]], p.Q2 = pt[kCorners[top][2]];
  p.VERTEX = corner[top];
  if (!Math().Plane3DFromPoints(rx, ry) || !Math().Plane3DRotation(rz) || !WriteFaceFiles())
    return 0;
  SetOriginFromCorner(1, corner[top].x, corner[top].y, corner[top].z);
  SetActiveOrigin(2);
  Vec3 ntop = p.NORM;

  for (int32_t f = 0; f < 4; ++f) {
    int32_t choice = TruncInt(GetVariable(n + 37 + f)) - 1;
    if (choice < 0 || choice > 1) return 0;
    const FaceChoice& fc = kFaces[f][choice];
    p.Q0 = pt[fc.q0], p.Q1 = pt[fc.q1], p.Q2 = pt[fc.q2];
    p.VERTEX = corner[fc.corner];
    // EDGE2 of the top face along this side is the side's inward direction.
    if (!Math().Plane3DFromPoints(rx, ry) || !Math().Plane3DRotation(rz)) return 0;
    Vec3 normal, edge, a;
    Vec3Negate(p.EDGE2, &normal);
    Math().Plane3DAnglesFromNormal(normal.x, normal.y, normal.z);
    Vec3Sub(p.Q1, p.Q0, &edge);
    Vec3Reject(edge, ntop, &a);
    if (!Math().Plane3DRotationMatrix(a, normal, rz) || !WriteFaceFiles()) return 0;
    const Vec3& c = corner[fc.corner];
    SetOriginFromCorner(2 + f, c.x, c.y, c.z);
    if (f < 3) SetActiveOrigin(3 + f);
  }

  if (base > 0) {
    for (int32_t k = 0; k < 12; ++k) {
      SetActiveOrigin(base + k);
      const Vec3& c = corner[kCopyCorner[k]];
      SetOriginFromCorner(base + k, c.x, c.y, c.z);
    }
    static const char* const kPrefixes[2] = {"APP-ROT3D", "APP-PLANE3D"};
    for (const char* prefix : kPrefixes)
      for (int32_t k = 0; k < 12; ++k) {
        char from[MAX_PATH], to[MAX_PATH];
        FramePath(from, sizeof from, prefix, kCopySource[k]);
        FramePath(to, sizeof to, prefix, base + k);
        if (!CopyFileA(from, to, FALSE)) return 0;
      }
  }
  SetActiveOrigin(1);
  SaveActiveOrigin(1);
  return 1;
}
