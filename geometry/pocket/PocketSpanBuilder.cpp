/*
 * Both adders call MoveTo first, which leaves the last contour ending at the span's start, so only
 * the end vertex remains to append. A set must be given before the first span.
 */
#include "geometry/pocket/PocketSpanBuilder.h"

void PocketSpanBuilder::MoveTo(const PocketPoint& p) {
  if (!m_set->empty() && !m_set->back().empty() && PocketPointsEqual(m_set->back().back().end, p))
    return;
  m_set->emplace_back();
  m_set->back().emplace_back(p, 0);
}

void PocketSpanBuilder::AddLine(const PocketPoint& from, const PocketPoint& to) {
  MoveTo(from);
  m_set->back().emplace_back(to, 0);
}

void PocketSpanBuilder::AddArc(const PocketPoint& from, const PocketPoint& to,
                               const PocketPoint& centre, bool ccw) {
  MoveTo(from);
  m_set->back().emplace_back(ccw ? 1 : -1, to, centre, 0);
}
