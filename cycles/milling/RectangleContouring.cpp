// G162 rectangle contouring: the outside of a rectangle with sharp, rounded or chamfered
// corners, in depth levels of concentric contours from the stock boundary inwards, then the
// finishing band down to the final size. It follows the turning cycles' frame, in a milling
// plane with a tool axis of its own.
#include <cmath>

#include "core/math/MathPi.h"
#include "core/params/AxisParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/turning/TurningFrame.h"

namespace {

// Xc Yc L W Xem Yem R Zs Zi Zf dZ Fz | T D F S | dX | T D F S | Xe Ze
constexpr const char* kForm = "aaaaaaRaaaaFTDFSaTDFSaa";

// Run checks the words, fixes the directions and then does up to two phases. SetUpPhase works out
// sizes, depths and steps for the phase's tool, Levels goes down and steps inwards, and Contour
// cuts one closed pass.
class RectangleContouring {
 public:
  explicit RectangleContouring(const cyc::CycleSteps& st) : m_F(st), m_Ch(st.Channel()) {}
  int32_t Run();

 private:
  int32_t Validate();
  void Directions();
  void QueueOutline();
  // 0 ready, 1 the cycle ends, 4 a size or side step out of range (index stored).
  int32_t SetUpPhase(bool& finishing);
  bool Levels(bool finishing);
  bool Contour(double z, double a, double b);
  // A contour move of both plane axes, or a corner arc (direction != 0).
  bool To(double x, double y, double feed, int32_t direction = 0, double cx = 0.0,
          double cy = 0.0);
  bool WaitPlane(int32_t exact);
  bool Rapid2(double x, double y);

  TurningFrame m_F;
  cyc::CycleChannel& m_Ch;
  int32_t m_P1 = -1, m_P2 = -1, m_T = -1;
  double m_Xc = 0.0, m_Yc = 0.0, m_L = 0.0, m_W = 0.0, m_Xem = 0.0, m_Yem = 0.0, m_R = 0.0;
  double m_Zs = 0.0, m_Zi = 0.0, m_Zf = 0.0, m_DZ = 0.0, m_Fz = 0.0, m_DX = 0.0;
  double m_Xe = 0.0, m_Ze = 0.0;
  ToolGroup m_Rough, m_Finish;
  // m_S is the sign of the cutting direction along the tool axis, m_S0 and m_S1 those of the first
  // and second plane axis; m_E is the clearance kept before a level.
  double m_S = 1.0, m_S0 = 1.0, m_S1 = 1.0, m_E = 0.0;
  // The phase.
  const ToolGroup* m_Tool = nullptr;
  // Half sizes of the final tool centre path, start and end depth, and the tool radius on each
  // plane axis.
  double m_At = 0.0, m_Bt = 0.0, m_Z0 = 0.0, m_ZE = 0.0, m_R1 = 0.0, m_R2 = 0.0;
  double m_C = 0.0, m_TX = 0.0, m_TY = 0.0, m_StepX = 0.0, m_StepY = 0.0, m_Feed = 0.0;
  double m_ApproachY = 0.0;
};

int32_t RectangleContouring::Run() {
  if (int32_t r = Validate()) return r;
  // In incremental mode the centre is given from where the axes stand now.
  if (m_Ch.IsIncrementalMode()) {
    m_Xc += m_Ch.GetAxisPosition(m_P1);
    m_Yc += m_Ch.GetAxisPosition(m_P2);
  }
  m_S = m_Zf > m_Zi ? 1.0 : -1.0;
  Directions();
  if (m_F.IsGraphic()) QueueOutline();
  m_F.SetCycleFlags();
  m_F.ReadGeneral();
  m_E = m_F.Safety();
  bool finishing = !m_Rough.Usable();
  for (;;) {
    // The flag goes by reference because a resume can switch from roughing to finishing inside.
    // The test after Levels then sees it and does not run finishing twice.
    int32_t r = SetUpPhase(finishing);
    if (r == 1) return m_F.End();
    if (r != 0) {
      // A size or side step out of range after the tool change: end cleanly, then report.
      m_F.End();
      return r;
    }
    if (!Levels(finishing)) return m_F.End();
    if (finishing || !m_Finish.Usable()) break;
    finishing = true;
  }
  if (!m_F.Rapid(m_T, m_Zs)) return m_F.End();
  return m_F.End();
}

int32_t RectangleContouring::Validate() {
  if (m_F.WordCount() != 24) return m_F.Fail(0, 3);
  if (int32_t k = m_F.WrongLetter(kForm)) return m_F.Fail(k, 3);
  if (m_F.WrongDigit({"1", "123", "123", "123", "12", "12"})) return m_F.Fail(0, 3);
  m_F.HasPlaneAxes();
  // The frame's names belong to turning; here its Z and X stand for the two plane axes.
  m_P1 = m_F.Z();  // the frame's first plane axis
  m_P2 = m_F.X();  // and its second
  m_T = m_Ch.GetToolAxis();
  if (m_P1 < 0 || m_P2 < 0 || m_T < 0) return m_F.Fail(0, 3);
  m_F.SetToolAxis(m_T);
  const TurningFrame& f = m_F;
  m_Xc = f.Value(1);
  m_Yc = f.Value(2);
  m_L = f.Value(3);
  if (m_L <= 0.0) return m_F.Fail(3, 4);
  m_W = f.Value(4);
  if (m_W <= 0.0) return m_F.Fail(4, 4);
  m_Xem = f.Value(5);
  if (m_Xem <= 0.0) return m_F.Fail(5, 4);
  m_Yem = f.Value(6);
  if (m_Yem <= 0.0) return m_F.Fail(6, 4);
  m_R = f.Value(7);
  if (f.Digit(2) != 1 && m_R <= 0.0) return m_F.Fail(7, 4);
  // Sharp corners ignore the R word. It is zeroed because the outline and the corner distance
  // still use it.
  if (f.Digit(2) == 1) m_R = 0.0;
  m_Zs = f.Value(8);
  m_Zi = f.Value(9);
  m_Zf = f.Value(10);
  m_DZ = f.Value(11);
  if (m_DZ <= 0.0) return m_F.Fail(11, 4);
  m_Fz = f.Value(12);
  if (int32_t r = m_F.ReadPhases(17, &m_Rough, &m_DX, &m_Finish, &m_Xe, true)) return r;
  m_Ze = f.Value(23);
  if (m_Ze < 0.0) return m_F.Fail(23, 4);
  return m_F.CheckGroups(m_Rough, 13, m_Finish, 18);
}

// The sense of travel by digit 5 and the directions of the plane axes.
void RectangleContouring::Directions() {
  m_S0 = m_F.Digit(5) == 1 ? -1.0 : 1.0;
  m_S1 = 1.0;
  int32_t flagA = 0, flagB = 0;
  double angle = 0.0;
  m_Ch.AdjustAngleToAxisDirections(&flagA, &flagB, &angle);
  if (flagA) m_S0 = -m_S0;
  int32_t m2 = m_Ch.GetMachineAxis(m_P2);
  // A reversed second axis flips both signs, which turns the path by half a turn and leaves its
  // sense alone, since the arc direction is their product. The first axis's flag flips one sign
  // and so reverses the sense.
  if (m2 >= 0 && m2 < 8 && axp::Get(m2, axp::DIRECTION) != 1.0) {
    m_S0 = -m_S0;
    m_S1 = -m_S1;
  }
}

// The finished rectangle at Zi, through mirror, rotation and scale; rounded corners as arcs.
void RectangleContouring::QueueOutline() {
  PathRecord* rec = m_Ch.GetPathRecord();
  // The channel's own record is used as the work area, so it is saved here and put back at the
  // end.
  const PathRecord saved = *rec;
  rec->flags = static_cast<uint8_t>((rec->flags & ~(kPathCycleEnded | kPathBit04 | kPathBit40)) |
                                    kPathInCycle | kPathOutline);
  rec->toolDiameter = 0.0;
  const double x0 = m_Xc - m_L / 2.0, x1 = m_Xc + m_L / 2.0;
  const double y0 = m_Yc - m_W / 2.0, y1 = m_Yc + m_W / 2.0, r = m_R;
  const bool rounded = m_F.Digit(2) == 2, corners = m_F.Digit(2) != 1;
  // Mirror, rotation and scale are applied in this order to end points and, in the corner step, to
  // arc centres alike; otherwise the arcs would not fit their ends.
  auto place = [&](double x, double y, bool side) {
    int32_t sense = 1;
    m_Ch.ApplyMirror(m_P1, &x, m_P2, &y, -1, nullptr, -1, nullptr, -1, nullptr, &sense);
    m_Ch.ApplyRotation(m_P1, &x, m_P2, &y, -1, nullptr, -1, nullptr, -1, nullptr);
    m_Ch.ApplyAxisScale(m_P1, &x);
    m_Ch.ApplyAxisScale(m_P2, &y);
    rec->end[m_P1] = x;
    rec->end[m_P2] = y;
    if (side) {
      double z = m_Zi;
      m_Ch.ApplyAxisScale(m_T, &z);
      rec->end[m_T] = z;
    }
  };
  auto side = [&](double x, double y) {
    place(x, y, true);
    rec->motionKind = 1;
    rec->moveValue = m_Ch.GetProgrammedFeed();
    m_Ch.AddPathRecord(*rec);
  };
  auto corner = [&](double x, double y, double cx, double cy) {
    if (!corners) return;
    place(x, y, false);
    rec->motionKind = 1;
    if (rounded) {
      int32_t sense = 1;
      m_Ch.ApplyMirror(m_P1, &cx, m_P2, &cy, -1, nullptr, -1, nullptr, -1, nullptr, &sense);
      m_Ch.ApplyRotation(m_P1, &cx, m_P2, &cy, -1, nullptr, -1, nullptr, -1, nullptr);
      m_Ch.ApplyAxisScale(m_P1, &cx);
      m_Ch.ApplyAxisScale(m_P2, &cy);
      rec->motionKind = 2;
      rec->planeAxis1 = m_P1;
      rec->planeAxis2 = m_P2;
      rec->toolAxis = -1;
      rec->centre[m_P1] = cx;
      rec->centre[m_P2] = cy;
    }
    m_Ch.AddPathRecord(*rec);
  };
  // Starts in the middle of one side and goes round clockwise in program coordinates. With centre
  // 0,0, L 100, W 60 and R 10 the first points are (0,-30), (-40,-30) and the arc to (-50,-20)
  // about (-40,-20).
  place(m_Xc, y0, true);
  rec->flags2 |= 1;
  m_Ch.AddPathRecord(*rec);
  rec->flags2 &= static_cast<uint8_t>(~1);
  side(x0 + r, y0);
  corner(x0, y0 + r, x0 + r, y0 + r);
  side(x0, y1 - r);
  corner(x0 + r, y1, x0 + r, y1 - r);
  side(x1 - r, y1);
  corner(x1, y1 - r, x1 - r, y1 - r);
  side(x1, y0 + r);
  corner(x1 - r, y0, x1 - r, y0 + r);
  side(m_Xc, y0);
  *rec = saved;
  // The restored record is added as a starting point too, so that the path goes on from the
  // position before the outline.
  rec->flags2 |= 1;
  m_Ch.AddPathRecord(*rec);
  rec->flags2 = saved.flags2;
}

int32_t RectangleContouring::SetUpPhase(bool& finishing) {
  m_Tool = finishing ? &m_Finish : &m_Rough;
  // The wall allowance counts on both sides: L 100 with Xe 0.5 is roughed to 101.
  double lt = finishing ? m_L : m_L + 2.0 * m_Xe;
  double wt = finishing ? m_W : m_W + 2.0 * m_Xe;
  m_Z0 = m_Zi;
  m_ZE = m_Zf - m_S * m_Ze;
  if (finishing) {
    m_ZE = m_Zf;
    // With a floor allowance, finishing starts at its top. Without one it starts one dZ before the
    // depth, so the first level is already the last: Zf -20 and dZ 5 give -15.
    m_Z0 = m_Ze != 0.0 ? m_Zf - m_S * m_Ze : m_Zf - m_S * m_DZ;
  }
  if (m_Tool->T <= 0 || m_Tool->D <= 0) return 1;
  if (m_Ch.GetResumeRequest().flag == 1) {
    double level = m_Ch.GetResumeRequest().depth;
    // The depth lies past the roughing range. The flag is left set so that the second call takes
    // the depth over and clears it.
    if (!finishing && (level - m_ZE) * m_S > 0.0) {
      finishing = true;  // set up finishing with the flag still set
      return SetUpPhase(finishing);
    }
    if (finishing && (level - m_ZE) * m_S > 0.0) level = m_ZE;
    m_Z0 = level;
    m_Ch.ClearResumeFlag();
  }
  // The tool change takes place where the tool stands.
  if (m_Tool->T != m_Ch.GetActiveTool()) {
    // The coolant goes off before the tool change and comes on again with the spindle further
    // down.
    if (m_Ch.CoolantOff() != 0) {
      m_Ch.Abort();
      return 1;
    }
    if (!m_F.WaitStart()) return 1;
    int32_t next = m_Finish.T != 0 && m_Finish.T != m_Tool->T ? m_Finish.T : 0;
    m_Ch.SelectTool(m_Tool->T, next);
    if (!m_F.WaitStart()) return 1;
  }
  // The corrector must be selected before its radii are read, as the sizes below depend on them.
  m_Ch.SelectCorrector(m_Tool->D);
  m_R1 = m_Ch.GetRadiusCompensation(m_P1);
  m_R2 = m_Ch.GetRadiusCompensation(m_P2);
  lt += 2.0 * m_R1;
  if (lt < 0.0) return m_F.Fail(3, 4);
  wt += 2.0 * m_R2;
  if (wt < 0.0) return m_F.Fail(4, 4);
  // A side step wider than the tool would leave material between two contours.
  if (m_DX > 2.0 * m_R1) return m_F.Fail(17, 4);
  m_At = lt / 2.0;
  m_Bt = wt / 2.0;
  // Radius of a rounded corner on the tool centre path: the corner's own radius plus the tool's.
  m_C = m_R1 + m_R;
  m_TX = m_TY = 0.0;
  if (m_F.Digit(2) == 3) {
    // tan(pi/8), pi in single precision: the chamfer's legs kept a tool radius away.
    const double k = std::tan(MATH_PI / 8.0);
    m_TX = m_R1 * k;
    m_TY = m_R2 * k;
  }
  double step = m_DX != 0.0 ? m_DX : 2.0 * (0.8 * m_R1);
  if (step <= 0.0) return m_F.Fail(17, 4);
  m_StepX = m_StepY = step;
  // The side with less stock gets a smaller step, so both run out after the same number of
  // contours. Xem 10, Yem 20 and step 8 give 4 and 8.
  if (m_Yem > m_Xem) m_StepX = m_Xem / m_Yem * step;
  if (m_Yem < m_Xem) m_StepY = m_Yem / m_Xem * step;
  if (m_Fz <= 0.0) m_Fz = m_Ch.GetProgrammedFeed();
  m_Feed = m_F.FeedOf(*m_Tool);
  m_Ch.SetSpindleSpeed(m_F.SpeedOf(*m_Tool));
  if (!m_F.WaitStart() || !m_F.CoolantAndSpindle(m_F.Digit(4), m_F.Digit(3))) return 1;
  // One tool diameter outside the stock boundary. With W 60, Yem 20 and radius 5 it is 10 + 30 +
  // 10 = 50 from the centre.
  m_ApproachY = m_Yc - (2.0 * m_R1 + m_W / 2.0 + m_Yem / 2.0) * m_S1;
  // First up, then across, then down to the clearance before the start depth; the order keeps the
  // rapid in the plane above the work.
  if (!m_F.Rapid(m_T, m_Zs) || !Rapid2(m_Xc, m_ApproachY) || !m_F.Rapid(m_T, m_Z0 - m_S * m_E))
    return 1;
  return 0;
}

bool RectangleContouring::Levels(bool finishing) {
  double z = m_Z0;
  for (;;) {
    // Every level starts again from the stock boundary; Xem and Yem are totals, half on each side.
    double a = m_At + m_Xem / 2.0, b = m_Bt + m_Yem / 2.0;
    z += m_S * m_DZ;
    // Set to the end depth itself, which the equality test at the bottom of the loop relies on.
    // From 0 with dZ 8 and end -20 the levels are -8, -16 and -20.
    if ((z - m_ZE) * m_S > 0.0) z = m_ZE;
    m_F.SetRemaining(std::fabs(z - m_ZE));
    for (bool last = false; !last;) {
      a -= m_StepX;
      b -= m_StepY;
      // With no floor allowance just the walls are left, so one contour at the final size is
      // enough.
      if (finishing && m_Ze == 0.0) {
        a = m_At;
        b = m_Bt;
        if (!m_F.Rapid(m_T, m_Z0)) return false;
      }
      // As soon as one side reaches its final size both are set to it, so the last contour is
      // exact. Half size 55 with Xem 20 and step 8 gives 57, then 55.
      if (m_At >= a || m_Bt >= b) {
        a = m_At;
        b = m_Bt;
        last = true;
      }
      if (!Contour(z, a, b)) return false;
    }
    // Back outside the stock before the next level goes down.
    if (!m_F.Rapid(m_P2, m_ApproachY)) return false;
    if (z == m_ZE) return true;
  }
}

bool RectangleContouring::WaitPlane(int32_t exact) {
  return m_F.Wait(m_P1, exact) && m_F.Wait(m_P2, exact);
}

bool RectangleContouring::Rapid2(double x, double y) {
  m_Ch.MoveAxes2(m_P1, m_P2, m_Ch.GetRapidFeed(), m_Ch.GetRapidRamp(), x, y);
  return WaitPlane(1) && m_F.WaitStart();
}

// Waits with 0, unlike Rapid2, which waits with 1. A direction of 0 means a straight move.
bool RectangleContouring::To(double x, double y, double feed, int32_t direction, double cx,
                             double cy) {
  double ramp = m_Ch.GetWorkRamp();
  if (direction == 0) m_Ch.MoveAxes2(m_P1, m_P2, feed, ramp, x, y);
  else m_Ch.MoveArc(m_P1, m_P2, feed, ramp, x, y, cx, cy, direction, -1, 0.0);
  return WaitPlane(0) && m_F.WaitStart();
}

// The pass starts one tool radius past the middle of a side and ends one radius beyond it on the
// other hand, so two radii are cut twice and no mark is left uncut at the joint.
bool RectangleContouring::Contour(double z, double a, double b) {
  const double xc = m_Xc, yc = m_Yc, s0 = m_S0, s1 = m_S1, c = m_C, f = m_Feed;
  const bool sharp = m_F.Digit(2) == 1, rounded = m_F.Digit(2) == 2;
  const bool arcEntry = m_F.Digit(6) == 2;
  // 1 is clockwise. The lead arcs turn against the corners, so they meet the side as tangents from
  // outside.
  const int32_t cornerDir = static_cast<int32_t>(s0 * s1), leadDir = -cornerDir;
  const double ramp = m_Ch.GetWorkRamp();
  m_F.BeginPass();
  // The arc entry needs one more radius of room along the side, as its quarter circle starts
  // there.
  m_Ch.MoveAxis(m_P1, m_Ch.GetRapidFeed(), m_Ch.GetRapidRamp(), m_Ch.GetRapidRamp(),
                xc + (arcEntry ? 2.0 : 1.0) * m_R1 * s0);
  if (!m_F.Wait(m_P1, 0) || !m_F.WaitStart()) return false;
  if (!arcEntry) {
    // The tool goes down while still outside the contour and then feeds in to it.
    if (!m_F.Work(m_T, z, m_Fz, 0) || !m_F.Work(m_P2, yc - b * s1, f, 0)) return false;
  } else {
    if (!m_F.Work(m_P2, yc - (m_R2 + b) * s1, f, 0)) return false;
    // A quarter circle that also descends to z. With centre 0,0, radius 5, b 35 and both signs 1
    // it runs from (10,-40) about (5,-40) to (5,-35).
    m_Ch.MoveArc(m_P1, m_P2, m_Fz, ramp, xc + m_R1 * s0, yc - b * s1, xc + m_R1 * s0,
                 yc - (m_R2 + b) * s1, leadDir, m_T, z);
    if (!WaitPlane(0) || !m_F.Wait(m_T, 0) || !m_F.WaitStart()) return false;
  }
  // Corner: rounded as an arc, chamfered as a straight move; sharp corners have none.
  auto corner = [&](double x, double y, double cx, double cy) {
    if (sharp) return true;
    return To(x, y, f, rounded ? cornerDir : 0, cx, cy);
  };
  // Where the straight sides end, measured from the centre. For a chamfer with L 100, R 10 and
  // tool radius 5 it is 55 - 15 + 2.07 = 42.07; for a rounded corner it is 40.
  const double ia = sharp ? a : a - c + m_TX, ib = sharp ? b : b - c + m_TY;
  if (!To(xc - ia * s0, yc - b * s1, f) ||
      !corner(xc - a * s0, yc - ib * s1, xc - (a - c) * s0, yc - (b - c) * s1) ||
      !To(xc - a * s0, yc + ib * s1, f) ||
      !corner(xc - ia * s0, yc + b * s1, xc - (a - c) * s0, yc + (b - c) * s1) ||
      !To(xc + ia * s0, yc + b * s1, f) ||
      !corner(xc + a * s0, yc + ib * s1, xc + (a - c) * s0, yc + (b - c) * s1) ||
      !To(xc + a * s0, yc - ib * s1, f) ||
      !corner(xc + ia * s0, yc - b * s1, xc + (a - c) * s0, yc - (b - c) * s1) ||
      !To(xc - m_R1 * s0, yc - b * s1, f))
    return false;
  // The lift goes to the clearance above this level, not to Zs, so the next contour starts with a
  // short way down.
  double up = z - m_S * m_E;
  if (!arcEntry) {
    if (!m_F.Work(m_P2, yc - (m_R2 + b) * s1, f, 1) || !m_F.Wait(m_T, 1) || !m_F.Rapid(m_T, up))
      return false;
  } else {
    // The mirror image of the entry: it leaves the side as a tangent and rises at the same time.
    m_Ch.MoveArc(m_P1, m_P2, f, ramp, xc - 2.0 * m_R1 * s0, yc - (m_R2 + b) * s1,
                 xc - m_R1 * s0, yc - (m_R2 + b) * s1, leadDir, m_T, up);
    if (!WaitPlane(1) || !m_F.Wait(m_T, 1) || !m_F.WaitStart()) return false;
  }
  m_F.EndPass();
  return true;
}

}  // namespace

int32_t Cycle_G162_RectangleContouring(cyc::CycleSteps& st) {
  return RectangleContouring(st).Run();
}
