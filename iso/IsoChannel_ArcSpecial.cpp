// Arcs that the axes cannot take as one circular move: an arc on a rotary axis fed on its
// reference diameter, and a quarter of an ellipse. Both run as a series of short straight moves
// whose points lie on the curve.
#include <atomic>
#include <cmath>

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"

namespace {

constexpr double kPi = 3.1415927410125732;
constexpr double kTwoPi = 6.2831854820251465;

bool IsChannelAxis(int32_t a) { return a >= 0 && a < CHANNEL_AXES; }

// The short way from angle a0 to angle a1: +1 counter-clockwise, -1 clockwise, 0 when the angles
// are equal. One of the angles is moved by a turn so that the sweep runs straight from a0 to a1.
int32_t ShortWay(double& a0, double& a1) {
  if (a1 > a0) {
    if (a1 - a0 > kPi) {
      a1 -= kTwoPi;
      return -1;
    }
    return 1;
  }
  if (a1 < a0) {
    if (a0 - a1 > kPi) {
      a0 -= kTwoPi;
      return 1;
    }
    return -1;
  }
  return 0;
}

// Only an arc programmed the short way round is taken over (direction 1 clockwise, -1 counter-
// clockwise).
bool RunsTheShortWay(int32_t way, int32_t direction) { return way != 0 && way == -direction; }

// Steps the angle from a0 to a1, ending exactly on a1. Before each move the channel waits until
// axis a may take the next one (wait mode 3 meanwhile); an interrupted wait abandons the run. A
// wait in mode 3 returns as soon as the queue has room, also after an abort: the walk itself
// stops once the run is abandoned, so that a refused or aborted arc sends no further moves.
template <class Step, class Move, class Abandoned>
void WalkArc(IsoChannel& ch, std::atomic<int32_t>& waitMode, Abandoned abandoned, int32_t a, double a0,
             double a1, int32_t way, Step step, Move move) {
  int32_t savedWaitMode = waitMode;
  waitMode = 3;
  double theta = a0;
  while (theta != a1) {
    double next = theta + way * step(theta);
    // Past the end, no progress or no number: the end itself.
    if (!(way > 0 ? next < a1 : next > a1) || next == theta) next = a1;
    theta = next;
    if (ch.WaitAxisMotionEnd(a, 0)) {
      ch.Abort();
      break;
    }
    move(theta);
    if (abandoned()) break;
  }
  waitMode = savedWaitMode;
}

}  // namespace

int32_t IsoChannel::ArcOnDiameterAxes(int32_t a1, int32_t a2, double feed, double ramp,
                                      double end1, double end2, double c1, double c2,
                                      int32_t direction, int32_t third, double thirdEnd) {
  if (!IsChannelAxis(a1) || !IsChannelAxis(a2) || (third >= 0 && !IsChannelAxis(third))) return 0;
  if (!g_CNC.Axes().IsChannelMode()) return 0;
  if (m_RotaryDiameter[a1] == 0.0 && m_RotaryDiameter[a2] == 0.0) return 0;

  double s1 = GetAxisPosition(a1), s2 = GetAxisPosition(a2);
  double s3 = third >= 0 ? GetAxisPosition(third) : 0.0;
  // An axis programmed in degrees is worked out as the length on its diameter.
  bool converted = m_RotaryDiameter[a1] > 0.0 || m_RotaryDiameter[a2] > 0.0;
  if (converted) {
    s1 = RotaryToLinear(a1, s1);
    s2 = RotaryToLinear(a2, s2);
    end1 = RotaryToLinear(a1, end1);
    end2 = RotaryToLinear(a2, end2);
    c1 = RotaryToLinear(a1, c1);
    c2 = RotaryToLinear(a2, c2);
  }

  double r = std::hypot(s1 - c1, s2 - c2);
  double t = m_Kind == CH_GRAPHIC ? 1.0 : 0.01;
  double a0 = std::atan2(s2 - c2, s1 - c1), aEnd = std::atan2(end2 - c2, end1 - c1);
  int32_t way = ShortWay(a0, aEnd);
  if (!RunsTheShortWay(way, direction)) return 0;

  const double start = a0, sweep = aEnd - a0;
  auto step = [&](double th) {
    double s = std::sin(th), c = std::cos(th);
    return std::sqrt(t / (r * r * s * s + r * r * c * c));
  };
  auto move = [&](double th) {
    double p1 = c1 + r * std::cos(th), p2 = c2 + r * std::sin(th);
    if (converted) {
      p1 = LinearToRotary(a1, p1);
      p2 = LinearToRotary(a2, p2);
    }
    if (third >= 0)
      MoveAxes3(a1, a2, third, feed, ramp, p1, p2, s3 + (thirdEnd - s3) * (th - start) / sweep);
    else
      MoveAxes2(a1, a2, feed, ramp, p1, p2);
  };
  auto abandoned = [this] { return m_AbortRequest && !m_ExecPos.inMacro; };
  WalkArc(*this, m_WaitMode, abandoned, a1, a0, aEnd, way, step, move);
  return 1;
}

int32_t IsoChannel::EllipticArc(int32_t a1, int32_t a2, double feed, double ramp, double end1,
                                double end2, double c1, double c2, int32_t direction,
                                int32_t third, double thirdEnd) {
  (void)thirdEnd;
  if (!IsChannelAxis(a1) || !IsChannelAxis(a2) || third >= 0) return 0;

  double s1 = GetAxisPosition(a1), s2 = GetAxisPosition(a2);
  if (IsNearlyEqual(std::hypot(s1 - c1, s2 - c2), std::hypot(end1 - c1, end2 - c2))) return 0;
  // The start on one axis line through the centre, the end on the other.
  bool startOnAxis2Line = IsNearlyEqual(s1, c1) && !IsNearlyEqual(s2, c2) &&
                          !IsNearlyEqual(end1, c1) && IsNearlyEqual(end2, c2);
  bool startOnAxis1Line = !IsNearlyEqual(s1, c1) && IsNearlyEqual(s2, c2) &&
                          IsNearlyEqual(end1, c1) && !IsNearlyEqual(end2, c2);
  if (!startOnAxis2Line && !startOnAxis1Line) return 0;

  double t = m_Kind == CH_GRAPHIC ? 1.0 : 0.01;
  double a0 = std::atan2(s2 - c2, s1 - c1), aEnd = std::atan2(end2 - c2, end1 - c1);
  int32_t way = ShortWay(a0, aEnd);
  if (!RunsTheShortWay(way, direction)) return 0;

  // Semi-axes along axis 1 and axis 2.
  double A = startOnAxis1Line ? std::fabs(s1 - c1) : std::fabs(end1 - c1);
  double B = startOnAxis1Line ? std::fabs(end2 - c2) : std::fabs(s2 - c2);
  auto step = [&](double th) {
    double s = std::sin(th), c = std::cos(th);
    return std::sqrt(t / (B * B * s * s + A * A * c * c));
  };
  auto move = [&](double th) {
    MoveAxes2(a1, a2, feed, ramp, c1 + A * std::cos(th), c2 + B * std::sin(th));
  };
  auto abandoned = [this] { return m_AbortRequest && !m_ExecPos.inMacro; };
  WalkArc(*this, m_WaitMode, abandoned, a1, a0, aEnd, way, step, move);
  return 1;
}
