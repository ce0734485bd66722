/*
 * Gives grid points a checked copy and two closeness tests, one per axis in exact 128-bit
 * arithmetic and one by squared distance in double.
 */
#include "geometry/boolean/LPoint.h"

#include "geometry/boolean/Bool_Engine_Error.h"

namespace {

__int128 Abs128(__int128 v) { return v < 0 ? -v : v; }

}  // namespace

LPoint::LPoint(const LPoint* other) {
  if (other == nullptr)
    throw Bool_Engine_Error("Cannot copy a NULL Point Object.\n\nCould not create a LPoint Object.",
                            "Fatal Creation Error", 0, 1);
  m_x = other->m_x;
  m_y = other->m_y;
}

bool LPoint::Equal(const LPoint& point, int64_t margin) const {
  // The cast widens before the subtraction, so coordinates at opposite ends of the 64-bit range
  // cannot overflow.
  __int128 dx = Abs128(static_cast<__int128>(m_x) - point.m_x);
  __int128 dy = Abs128(static_cast<__int128>(m_y) - point.m_y);
  return dx <= margin && dy <= margin;
}

bool LPoint::ShorterThan(const LPoint& point, int64_t margin) const {
  double dx = GridDiff(m_x, point.m_x);
  double dy = GridDiff(m_y, point.m_y);
  double m = static_cast<double>(margin);
  return dx * dx + dy * dy <= m * m;
}
