/*
 * Cuts one pocket level as a chain of half circles, each starting where the one before ended, so
 * the order and signs of the calls fix the geometry. RunLevel widens the radius by the step until
 * it is clamped to the wall radius, closes the circle there, leaves on an arc and lifts unless the
 * tool may stay down. The pocket values are shared with the caller and changed here: step, sense
 * and finishing state carry over to later levels. A non-zero wait ends the level at once.
 */
#include "cycles/drilling/CircPocketPath.h"

#include <cmath>

int32_t CircPocketPath::HalfCircle(double q, double cq, double feed, int32_t direction,
                                   int32_t third, double thirdEnd) {
  cyc::CycleChannel& ch = m_S.Channel();
  int32_t a1 = m_S.PlaneAxis1(), a2 = m_S.PlaneAxis2();
  ch.MoveArc(a1, a2, feed, ch.GetWorkRamp(), At(q), m_P.yc, At(cq), m_P.yc, direction, third,
             thirdEnd);
  return m_S.WaitAxes({a1, a2, m_S.ToolAxis()}, 0);
}

int32_t CircPocketPath::LeadIn(double rho, double level, int32_t leadThird) {
  // The arc starts at the pocket centre when big is set, else at rho - lead: rho 20 and lead 4 put
  // its centre at 18 and its start at 16.
  double centre = m_P.big ? rho / 2.0 : rho - m_P.lead / 2.0;
  double feed = leadThird >= 0 ? m_P.fz : m_P.feed;
  return HalfCircle(rho, centre, feed, m_P.Sense(), leadThird, level);
}

int32_t CircPocketPath::CloseAndLeave(double rho, double level, int32_t leadThird) {
  if (HalfCircle(rho, 0.0, m_P.feed, m_P.Sense(), -1, 0.0)) return cyc::STEP_STOPPED;
  double end = m_P.big ? 0.0 : rho - m_P.lead;
  double centre = m_P.big ? rho / 2.0 : rho - m_P.lead / 2.0;
  int32_t third = m_P.whole ? -1 : leadThird;
  return HalfCircle(end, centre, m_P.feed, m_P.Sense(), third, level - m_P.dir * m_P.approach);
}

int32_t CircPocketPath::RunLevel(double level, double previous, int32_t leadThird,
                                 bool lastLevel) {
  CircPocket& p = m_P;
  cyc::CycleChannel& ch = m_S.Channel();
  int32_t a1 = m_S.PlaneAxis1(), z = m_S.ToolAxis();
  bool helixPending = leadThird >= 0 && !p.WallsOnly();
  double rho = p.riTool, before = 0.0;
  bool first = true;
  for (;;) {
    rho += p.step;
    if (rho > p.rc) {
      rho = p.rc;
      // The helix below is step wide, so step must not pass the wall: with whole set, step 12 and
      // rc 10 it becomes 5.
      if (first) p.step = p.whole ? (p.step >= rho ? rho / 2.0 : p.step) : p.rc;
    }
    bool last = rho == p.rc;
    // The last half circle ended at -before: with before 5 and rho 8 the centre is 1.5 and the
    // arc's radius 6.5.
    double centre = first ? rho / 2.0 : (rho - before) / 2.0;
    m_S.BeginContour();
    if (p.WallsOnly() && first) {
      rho = p.rc;
      last = true;
      if (!p.big) {
        ch.MoveAxes2(a1, z, ch.GetRapidFeed(), ch.GetRapidRamp(), At(p.rc - p.lead),
                     level - p.dir * p.approach);
        if (m_S.WaitAxes({a1, z}, 1)) return cyc::STEP_STOPPED;
      }
      if (leadThird < 0) {
        double ramp = ch.GetWorkRamp();
        ch.MoveAxis(z, p.fz, ramp, ramp, level);
        if (m_S.WaitAxes({z}, 0)) return cyc::STEP_STOPPED;
      }
    }
    first = false;
    if (helixPending) {
      // Half the descent per half turn: level -10, previous -6 and dir -1 give -8.
      double middle = level - p.dir * std::fabs(level - previous) / 2.0;
      if (HalfCircle(-p.step, -p.step / 2.0, p.fz, -p.Sense(), z, middle) ||
          HalfCircle(0.0, -p.step / 2.0, p.fz, -p.Sense(), z, level))
        return cyc::STEP_STOPPED;
      helixPending = false;
    }
    if (p.WallsOnly()) {
      if (LeadIn(rho, level, leadThird)) return cyc::STEP_STOPPED;
    } else if (HalfCircle(rho, centre, p.feed, p.Sense(), -1, 0.0)) {
      return cyc::STEP_STOPPED;
    }
    if (HalfCircle(-rho, 0.0, p.feed, p.Sense(), -1, 0.0)) return cyc::STEP_STOPPED;
    if (!last) {
      m_S.EndContour();
      before = rho;
      continue;
    }
    if (CloseAndLeave(rho, level, leadThird)) return cyc::STEP_STOPPED;
    m_S.EndContour();
    // The finishing wall once more the other way, on the last finishing level only.
    if (p.finishing && p.wallTwice == 2 && !p.reversed && lastLevel) {
      // Negating k turns Sense() round, and ze 0 makes WallsOnly() true from here on; reversed
      // keeps this from happening twice.
      p.reversed = true;
      p.k = -p.k;
      p.ze = 0.0;
      m_S.BeginContour();
      if (LeadIn(rho, level, leadThird) || HalfCircle(-rho, 0.0, p.feed, p.Sense(), -1, 0.0) ||
          CloseAndLeave(rho, level, leadThird))
        return cyc::STEP_STOPPED;
      m_S.EndContour();
    }
    break;
  }
  m_StayedDown = (p.big && leadThird < 0) || p.whole;
  if (m_StayedDown) return cyc::STEP_OK;
  if (m_S.WaitAxes({m_S.PlaneAxis1(), m_S.PlaneAxis2(), z}, 1)) return cyc::STEP_STOPPED;
  double up = level - p.dir * p.approach;
  // Lifts before centring, because without big the leaving arc ends only lead away from the wall.
  if (m_S.Rapid(z, up) || m_S.Rapid(a1, p.xc)) return cyc::STEP_STOPPED;
  return m_S.Rapid(z, up);
}
