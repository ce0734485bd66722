/*
 * Builds up a matrix by turning, scaling and shifting its rows in place, and takes points through
 * it. Each change acts on the result of those before, so the order of calls counts: a shift of 10
 * followed by Scale(2) ends as 20, the other way round it stays 10. SetRotation and SetMatrix
 * replace all twelve values and so drop what was built up. TransformPoint only reads the matrix.
 */
#include "ui/program/graphics/ViewTransform.h"

#include <cmath>
#include <cstring>

#include "ui/program/ProgramChannelMachine.h"

ViewTransform::ViewTransform(double mxx, double mxy, double mxz, double tx, double myx,
                             double myy, double myz, double ty, double mzx, double mzy,
                             double mzz, double tz)
    : m_M{mxx, mxy, mxz, tx, myx, myy, myz, ty, mzx, mzy, mzz, tz} {}

void ViewTransform::SetRotation(double mxx, double mxy, double mxz, double myx, double myy,
                                double myz, double mzx, double mzy, double mzz) {
  const double block[12] = {mxx, mxy, mxz, 0, myx, myy, myz, 0, mzx, mzy, mzz, 0};
  SetMatrix(block);
}

namespace {
// Rows a and b (four values each) become c*a + s*b and c*b - s*a, both from the old rows.
void TurnRows(double* a, double* b, double degrees) {
  const double angle = degrees * ViewTransform::kDegToRad;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (int i = 0; i < 4; ++i) {
    const double oldA = a[i];
    const double oldB = b[i];
    a[i] = c * oldA + s * oldB;
    b[i] = c * oldB - s * oldA;
  }
}
}  // namespace

void ViewTransform::RotateX(double degrees) { TurnRows(&m_M[4], &m_M[8], degrees); }
void ViewTransform::RotateY(double degrees) { TurnRows(&m_M[0], &m_M[8], degrees); }
// Row y goes in first, so a positive angle turns anticlockwise on the screen: from the identity,
// 90 degrees take (1, 0, 0) to (0, 1, 0).
void ViewTransform::RotateZ(double degrees) { TurnRows(&m_M[4], &m_M[0], degrees); }

void ViewTransform::Scale(double factor) {
  for (double& v : m_M) v *= factor;
}
void ViewTransform::ScaleX(double factor) {
  for (int i = 0; i < 4; ++i) m_M[i] *= factor;
}
void ViewTransform::ScaleY(double factor) {
  for (int i = 4; i < 8; ++i) m_M[i] *= factor;
}
void ViewTransform::ScaleZ(double factor) {
  for (int i = 8; i < 12; ++i) m_M[i] *= factor;
}

void ViewTransform::Translate(double dx, double dy, double dz) {
  m_M[3] += dx;
  m_M[7] += dy;
  m_M[11] += dz;
}

void ViewTransform::ResetTranslation() { m_M[3] = m_M[7] = m_M[11] = 0; }

void ViewTransform::TransformPoint(double& x, double& y, double& z, bool applyFrame) const {
  if (applyFrame && m_Frames) {
    // A known snapshot spares the lookup by record; snapshot 0 leaves the point as it is. The
    // initial selector, -2, matches no branch.
    if (m_FrameSelector >= 0 && m_FrameSnapshot >= 0) {
      if (m_FrameSnapshot > 0)
        m_Frames->TransformPointThroughSnapshot(3, &x, &y, &z, m_FrameSnapshot);
    } else if (m_FrameSelector >= 0) {
      m_Frames->TransformPointForDisplay(3, &x, &y, &z, m_FrameSelector);
    } else if (m_FrameSelector == -1) {
      m_Frames->TransformPointForDisplay(1, &x, &y, &z, -1);
    }
  }
  // Kept apart from x, y and z, since each row needs all three old values.
  double tx = m_M[0] * x + m_M[1] * y + m_M[2] * z + m_M[3];
  double ty = m_M[4] * x + m_M[5] * y + m_M[6] * z + m_M[7];
  double tz = m_M[8] * x + m_M[9] * y + m_M[10] * z + m_M[11];
  RoundCoordinate(tx);
  RoundCoordinate(ty);
  RoundCoordinate(tz);
  x = tx;
  y = ty;
  z = tz;
}

// 9.0e14 times 10000 is 9.0e18, just under the int64_t limit of about 9.22e18. The negated test
// also catches NaN, which fails every comparison.
void ViewTransform::RoundCoordinate(double& value) {
  // Beyond this a double holds no ten-thousandths, and the integer would overflow (or the value
  // is not a number at all): left as it is.
  if (!(std::fabs(value) < 9.0e14)) return;
  // The cast cuts towards zero, so the half takes the sign of the value: 1.23456 gives 1.2346,
  // -1.23456 gives -1.2346.
  if (value > 0)
    value = static_cast<double>(static_cast<int64_t>(value * 10000.0 + 0.5)) / 10000.0;
  else if (value < 0)
    value = static_cast<double>(static_cast<int64_t>(value * 10000.0 - 0.5)) / 10000.0;
}

// Reads twelve doubles from `block`, in the row order of m_M.
void ViewTransform::SetMatrix(const double* block) { std::memcpy(m_M, block, sizeof m_M); }

double* ViewTransform::GetMatrix(double* block) const {
  std::memcpy(block, m_M, sizeof m_M);
  return block;
}
