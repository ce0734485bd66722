// Mirror and rotation of programmed coordinates, and the letter tests of the executor.
#include <cmath>

#include "iso/IsoChannel.h"

namespace {

constexpr double kPi = 3.1415927410125732;

struct Pair {
  int32_t axis;
  double* value;
};

// The first pair that carries the axis, or none.
double* FindValue(const Pair* pairs, int32_t axis) {
  for (int32_t k = 0; k < 5; ++k)
    if (pairs[k].axis == axis && pairs[k].value != nullptr) return pairs[k].value;
  return nullptr;
}

}  // namespace

void IsoChannel::SetMirror(int32_t axisA, int32_t axisB, double positionA, double positionB,
                           int32_t reverseA, int32_t reverseB, int32_t mode) {
  m_MirrorState[1] = axisA;
  m_MirrorState[2] = axisB;
  m_MirrorState[3] = (reverseA ? 1 : 0) | (reverseB ? 2 : 0);
  m_MirrorPosition[0] = positionA;
  m_MirrorPosition[1] = positionB;
  m_MirrorState[0] = mode;
}

void IsoChannel::SetRotation(int32_t axisA, int32_t axisB, double offsetA, double offsetB,
                             double angle, double centreA, double centreB, int32_t mode) {
  m_RotationState[1] = axisA;
  m_RotationState[2] = axisB;
  m_RotationOffset[0] = offsetA;
  m_RotationOffset[1] = offsetB;
  m_RotationAngle = angle;
  m_RotationCentre[0] = centreA;
  m_RotationCentre[1] = centreB;
  m_RotationState[0] = mode;
}

// A mirror axis that no pair names counts as 0.0 and is not written; the sense turns over when
// exactly one of the two axes is reflected.
void IsoChannel::ApplyMirror(int32_t a1, double* v1, int32_t a2, double* v2, int32_t a3,
                             double* v3, int32_t a4, double* v4, int32_t a5, double* v5,
                             int32_t* sense) {
  if (!m_MirrorState[0]) return;
  const Pair pairs[5] = {{a1, v1}, {a2, v2}, {a3, v3}, {a4, v4}, {a5, v5}};
  double* pa = FindValue(pairs, m_MirrorState[1]);
  double* pb = FindValue(pairs, m_MirrorState[2]);
  double a = pa ? *pa : 0.0, b = pb ? *pb : 0.0;
  double sa = (m_MirrorState[3] & 1) ? -1.0 : 1.0;
  double sb = (m_MirrorState[3] & 2) ? -1.0 : 1.0;
  a = sa * (a - m_MirrorPosition[0]) + m_MirrorPosition[0];
  b = sb * (b - m_MirrorPosition[1]) + m_MirrorPosition[1];
  if (sa * sb == -1.0 && sense != nullptr) *sense = -*sense;
  if (pa) *pa = a;
  if (pb) *pb = b;
}

// The offsets first, then the turn about the centre; a point on the centre keeps the offsets.
void IsoChannel::ApplyRotation(int32_t a1, double* v1, int32_t a2, double* v2, int32_t a3,
                               double* v3, int32_t a4, double* v4, int32_t a5, double* v5) {
  if (!m_RotationState[0]) return;
  const Pair pairs[5] = {{a1, v1}, {a2, v2}, {a3, v3}, {a4, v4}, {a5, v5}};
  double* pa = FindValue(pairs, m_RotationState[1]);
  double* pb = FindValue(pairs, m_RotationState[2]);
  double theta = m_RotationAngle * kPi / 180.0;
  double a = (pa ? *pa : 0.0) + m_RotationOffset[0];
  double b = (pb ? *pb : 0.0) + m_RotationOffset[1];
  double ca = m_RotationCentre[0], cb = m_RotationCentre[1];
  if (a != ca || b != cb) {
    double phi = std::atan2(b - cb, a - ca);
    double rho = std::sqrt((a - ca) * (a - ca) + (b - cb) * (b - cb));
    a = rho * std::cos(phi + theta) + ca;
    b = rho * std::sin(phi + theta) + cb;
  }
  if (pa) *pa = a;
  if (pb) *pb = b;
}

int32_t IsoChannel::IsAxisLetter(uint8_t letter) const {
  if (letter == 0) return 0;
  for (int32_t i = 0; i < CHANNEL_AXES; ++i)
    if (m_AxisLetters[i] == letter) return 1;
  return 0;
}

int32_t IsoChannel::IsCentreLetter(uint8_t letter) {
  return (letter == 'I' || letter == 'J' || letter == 'K' || letter == 'Q') ? 1 : 0;
}
