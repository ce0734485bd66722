// The arc command of a channel: a circular move of two axes, optionally with a third moving
// linearly along (a helix).
#include <algorithm>
#include <cmath>

#include "core/CNC.h"
#include "core/MATH_Module.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"

namespace {

AXES_Module& Axes() { return g_CNC.Axes(); }

bool SamePoint(double a, double b) {
  return MATH_Module::RoundDecimals(a, 4) == MATH_Module::RoundDecimals(b, 4);
}

}  // namespace

void IsoChannel::MoveArc(int32_t a1, int32_t a2, double feed, double ramp, double end1,
                         double end2, double c1, double c2, int32_t direction, int32_t third,
                         double thirdEnd) {
  auto inRange = [](int32_t a) { return a >= 0 && a < CHANNEL_AXES; };
  if (!inRange(a1) || !inRange(a2) || (third != -1 && !inRange(third))) return;
  if (!std::isfinite(end1) || !std::isfinite(end2) || !std::isfinite(c1) || !std::isfinite(c2) ||
      (third >= 0 && !std::isfinite(thirdEnd)))
    return;

  if (m_ExecutionActive == 0) {
    m_SearchPosition[a1] = end1;
    m_SearchPosition[a2] = end2;
    m_SearchPending[a1] = m_SearchPending[a2] = 1;
    if (third >= 0) {
      m_SearchPosition[third] = thirdEnd;
      m_SearchPending[third] = 1;
    }
    return;
  }
  if (!std::isfinite(feed)) {
    RefuseFeed(feed);
    return;
  }
  if (feed != m_RapidFeed && RefuseFeed(feed)) return;
  // Arcs on diameter axes and elliptic quarters run as straight moves.
  if (ArcOnDiameterAxes(a1, a2, feed, ramp, end1, end2, c1, c2, direction, third, thirdEnd) == 1)
    return;
  if (EllipticArc(a1, a2, feed, ramp, end1, end2, c1, c2, direction, third, thirdEnd) == 1) return;
  RecordCommandedFeed(feed);
  if (WaitSpindleAtSpeed(feed)) return;

  feed = FeedPerRevolution(feed);
  if (feed != m_RapidFeed && RefuseFeed(feed)) return;  // per revolution without a speed
  int32_t k1 = GetMachineAxis(a1), k2 = GetMachineAxis(a2);
  int32_t k3 = third >= 0 ? GetMachineAxis(third) : -1;
  if (feed == m_RapidFeed) {
    if (k1 >= 0) feed = std::min(feed, MaxAxisSpeed(k1));
    if (k2 >= 0) feed = std::min(feed, MaxAxisSpeed(k2));
  }

  // The start is where the run stands before this arc's end is stored.
  double s1 = GetAxisPosition(a1), s2 = GetAxisPosition(a2), s3 = 0.0;
  m_AxisRecords[a1].end = end1;
  m_AxisRecords[a2].end = end2;
  if (third >= 0) {
    s3 = GetAxisPosition(third);
    m_AxisRecords[third].end = thirdEnd;
  }
  int32_t kind = direction == -1 ? 3 : 2;
  if (m_ProfileCollection) {
    m_ContourElement.kind = kind;
    m_ContourElement.end[a1] = end1;
    m_ContourElement.end[a2] = end2;
    m_ContourElement.centre[a1] = c1;
    m_ContourElement.centre[a2] = c2;
    m_Profile.Add(m_ContourElement);
  }

  // The third axis is neither mirrored nor rotated.
  ApplyMirror(a1, &end1, a2, &end2, -1, nullptr, -1, nullptr, -1, nullptr, nullptr);
  ApplyMirror(a1, &c1, a2, &c2, -1, nullptr, -1, nullptr, -1, nullptr, &direction);
  ApplyMirror(a1, &s1, a2, &s2, -1, nullptr, -1, nullptr, -1, nullptr, nullptr);
  ApplyRotation(a1, &end1, a2, &end2, -1, nullptr, -1, nullptr, -1, nullptr);
  ApplyRotation(a1, &c1, a2, &c2, -1, nullptr, -1, nullptr, -1, nullptr);
  ApplyRotation(a1, &s1, a2, &s2, -1, nullptr, -1, nullptr, -1, nullptr);
  ApplyAxisScale(a1, &end1);
  ApplyAxisScale(a1, &c1);
  ApplyAxisScale(a2, &end2);
  ApplyAxisScale(a2, &c2);
  ApplyAxisScale(a1, &s1);
  ApplyAxisScale(a2, &s2);
  if (third >= 0) {
    ApplyAxisScale(third, &thirdEnd);
    ApplyAxisScale(third, &s3);
  }

  if (m_Kind == CH_GRAPHIC && !m_ProfileCollection) {
    // The record's plane fields are the plane's again once the arc is queued.
    int32_t p1 = m_CurrentPathRecord.planeAxis1, p2 = m_CurrentPathRecord.planeAxis2;
    int32_t p3 = m_CurrentPathRecord.toolAxis;
    m_CurrentPathRecord.motionKind = direction == -1 ? 3 : 2;
    m_CurrentPathRecord.planeAxis1 = a1;
    m_CurrentPathRecord.planeAxis2 = a2;
    m_CurrentPathRecord.toolAxis = third;
    m_CurrentPathRecord.end[a1] = end1;
    m_CurrentPathRecord.end[a2] = end2;
    if (third >= 0) m_CurrentPathRecord.end[third] = thirdEnd;
    m_CurrentPathRecord.centre[a1] = c1;
    m_CurrentPathRecord.centre[a2] = c2;
    m_CurrentPathRecord.moveValue = feed;
    UpdateSimulation();
    QueueCurrentPathRecord();
    m_CurrentPathRecord.flags2 &= static_cast<uint8_t>(~1);
    m_CurrentPathRecord.planeAxis1 = p1;
    m_CurrentPathRecord.planeAxis2 = p2;
    m_CurrentPathRecord.toolAxis = p3;
  } else if (!m_ProfileCollection) {
    int32_t tool = GetToolAxis();
    if (tool >= 0 && (a1 == tool || a2 == tool)) direction *= m_ToolAxisSign < 0 ? -1 : 1;
    const int32_t tag = m_CurrentPathRecord.sourceLine;
    const int32_t work = m_CurrentPathRecord.motionKind != 0 ? 1 : 0;
    const double mc1 = ProgramToMachinePosition(a1, c1), mc2 = ProgramToMachinePosition(a2, c2);
    // One arc request of the axes object, with the ISO side's decisions in it.
    auto sendArc = [&](double e1, double e2, double t3) {
      AxesMoveRequest m = AxesMoveRequest::Arc(k1, k2, e1, e2, mc1, mc2, direction, k3, t3, feed,
                                               ramp, tag, work);
      IsoModule::PrepareAxesMove(m);
      return Axes().Move(m);
    };
    int32_t r = 0;
    m_LineCut = LimitCut{};
    for (int32_t& a : m_LineCutAxes) a = -1;  // a refused arc names no axis
    if (k1 >= 0 && k2 >= 0 && (third < 0 || k3 >= 0)) {
      r = 1;
      // A full circle goes as two halves: the axes take no arc that ends where it starts.
      if (SamePoint(end1, s1) && SamePoint(end2, s2)) {
        int32_t savedWaitMode = m_WaitMode;
        m_WaitMode = 3;
        double m3 = s3 + (thirdEnd - s3) / 2.0;
        r = sendArc(ProgramToMachinePosition(a1, 2.0 * c1 - end1),
                    ProgramToMachinePosition(a2, 2.0 * c2 - end2),
                    third >= 0 ? ProgramToMachinePosition(third, m3) : 0.0);
        if (WaitAxisMotionEnd(a1, 0)) {
          Abort();
          return;
        }
        m_WaitMode = savedWaitMode;
      }
      if (r == 1)
        r = sendArc(ProgramToMachinePosition(a1, end1), ProgramToMachinePosition(a2, end2),
                    third >= 0 ? ProgramToMachinePosition(third, thirdEnd) : 0.0);
    }
    // An arc that runs takes this channel's W035 away, as a line does.
    if (r == 0) RefuseMove();
    else ClearLimitWarning();
  }
  m_DisplayedFeedPerMinute = feed;
}
