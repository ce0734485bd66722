// G272 grinding/turning contour: the profile collected from a profile program is offset by the
// tool radius (and the allowance while roughing); roughing in straight passes that end on the
// contour or in passes along the whole contour shifted towards it, then one finishing pass.
#include <cmath>

#include "cycles/common/CycleSteps.h"
#include "cycles/turning/ContourHelpers.h"
#include "cycles/turning/TurningCycleEntries.h"
#include "cycles/turning/TurningFrame.h"

namespace {

// Checks the block and the collected profile, then runs a roughing and a finishing phase around
// one contour list held by the channel. Each phase rebuilds that list with its own offset, stores
// the start point, limits and remaining offsets in members, and hands over to straight passes,
// shifted passes or the finishing run, which read them. The profile must therefore be reduced to a
// start point and feed moves before the outline or a phase uses it. In the pass methods 0 means go
// on and -1 a refused move or wait.
constexpr const char* kForm = "PaaaaSaTDFSaTDFSa";

class ProfileContour : LatheCycle {
 public:
  explicit ProfileContour(const cyc::CycleSteps& st) : LatheCycle(st) {}
  int32_t Run();

 private:
  int32_t Validate();
  int32_t PrepareProfile();
  int32_t Outline();
  void QueueElements(const ProfileElementList& list, PathRecord* rec);
  // A phase: 0 go on, -1 the cycle ends through the end sequence, else a late fault's result.
  int32_t Phase(bool finishing);
  int32_t Straight(bool alongZ);
  int32_t Shifted(bool inX);
  int32_t ContourPass(double feed);
  // The pass line's first meeting with the contour; false when no element meets it.
  bool Search(bool alongZ, double level, double* end) const;
  bool RapidWorkRamp(int32_t axis, double target);
  // For faults found once a phase is running: the end sequence comes before the fault is recorded,
  // whereas Validate and PrepareProfile fail directly.
  int32_t Late(int32_t index, int32_t result) {
    m_F.End();
    return m_F.Fail(index, result);
  }

  int32_t m_Type = 1, m_Pass = 1, m_Side = 41;
  // With type 1 these are the start point's coordinates; with type 2 they are the allowance to cut
  // away in X or Z, and one of them must be zero.
  double m_Xi = 0.0, m_Zi = 0.0;
  double m_Step = 0.0, m_Allowance = 0.0, m_Sx = 1.0, m_Sz = 1.0;
  const ToolGroup* m_Tool = nullptr;
  // The phase: the profile start, start point, limits and offsets.
  double m_Z0 = 0.0, m_X0 = 0.0, m_Zst = 0.0, m_Xst = 0.0, m_Zlim = 0.0, m_Xlim = 0.0;
  // Distance the shifted passes still have to remove, zero with type 1. Shifted counts it down in
  // place, so Phase loads it again.
  double m_ZOff = 0.0, m_XOff = 0.0;
};

int32_t ProfileContour::Run() {
  int32_t r = 0;
  if (!Checked(Validate(), r)) return r;
  if (int32_t p = PrepareProfile()) return p;
  m_Ch.GetPathRecord()->flags |= kPathInCycle;
  if (m_F.IsGraphic()) {
    if (int32_t o = Outline()) return o;
  }
  m_F.SetCycleFlags();
  if (!RunUsablePhases([this](bool finishing) { return Phase(finishing); }, r)) return r;
  m_F.SetRemaining(0.0);
  if (!m_F.Wait(m_F.X(), 1) || !RapidWorkRamp(m_F.X(), m_Xs) || !RapidWorkRamp(m_F.Z(), m_Zs))
    return m_F.End();
  return m_F.End();
}

int32_t ProfileContour::Validate() {
  // One more than the letters in kForm, because word 0 stands before them. The first T is the
  // eighth letter and so word 8, the second is word 13.
  if (m_F.WordCount() != 18) return m_F.Fail(0, 3);
  if (int32_t r = m_F.CheckForm(kForm, {"12", "12", "12", "12", "123", "123"})) return r;
  const TurningFrame& f = m_F;
  m_Type = f.Digit(1);
  m_Pass = f.Digit(3);
  m_Xi = f.Value(2);
  m_Zi = f.Value(3);
  m_Xs = f.Value(4);
  m_Zs = f.Value(5);
  if (m_Type == 2 && m_Xi < 0.0) return m_F.Fail(2, 4);
  if (m_Type == 2 && m_Zi < 0.0) return m_F.Fail(3, 4);
  if (int32_t r = m_F.ReadSpeedLimit(6, &m_SMax, &m_Reference)) return r;
  if (int32_t r = m_F.ReadPhases(12, &m_Rough, &m_Step, &m_Finish, &m_Allowance)) return r;
  // Transverse steps are doubled; longitudinal ones on a diameter axis when GEN 88 asks.
  m_Step = m_Pass == 2 ? m_Step * 2.0 : f.PassDepth(f.X(), m_Step);
  // The allowance must lie on the axis the passes step along: X for pass 1, Z for pass 2. Both
  // zero is accepted and gives one pass on the contour itself.
  if (m_Type == 2) {
    if (m_Xi != 0.0 && m_Zi != 0.0) return m_F.Fail(2, 4);
    if (m_Xi != 0.0 && m_Pass == 2) return m_F.Fail(2, 4);
    if (m_Zi != 0.0 && m_Pass == 1) return m_F.Fail(3, 4);
  }
  // The signs point from the start towards the contour. Digits 2 and 4 both at 1 give -1 in X, 1
  // in Z and side 41; digits 1 and 2 give -1 twice and side 42.
  m_Sx = f.Digit(2) == 1 ? -1.0 : 1.0;
  m_Sz = f.Digit(4) == 1 ? 1.0 : -1.0;
  m_Side = f.Digit(2) == f.Digit(4) ? 41 : 42;
  return m_F.CheckGroups(m_Rough, 8, m_Finish, 13);
}

// The profile starts at its last leading rapid (or its first move) and holds feed moves only.
// A rapid further on would leave a gap that the next feed move cuts across: refused.
int32_t ProfileContour::PrepareProfile() {
  ProfileElementList& profile = m_Ch.GetProfileElements();
  ContourElement e;
  // Dropping element 0 while element 1 is a rapid makes the last leading rapid the new element 0:
  // kinds 0, 0, 0, 1, 3 shrink to 0, 1, 3. The channel's own list is edited, so Outline draws the
  // shortened profile.
  while (profile.Count() >= 2 && profile.Get(1, &e) && e.kind == 0) {
    if (!profile.Remove(0)) return m_F.Fail(1, 3);
  }
  if (profile.Count() < 2) return m_F.Fail(1, 3);
  for (int32_t k = 1; k < profile.Count(); ++k) {
    if (!profile.Get(k, &e) || e.kind == 0) return m_F.Fail(1, 3);
  }
  if (!profile.Get(0, &e)) return m_F.Fail(1, 3);
  m_Z0 = e.end[m_F.Z()];
  m_X0 = e.end[m_F.X()];
  return 0;
}

void ProfileContour::QueueElements(const ProfileElementList& list, PathRecord* rec) {
  for (int32_t k = 0; k < list.Count(); ++k) {
    ContourElement e;
    if (!list.Get(k, &e)) continue;
    rec->motionKind = e.kind;
    for (int32_t a = 0; a < CHANNEL_AXES; ++a) {
      double end = e.end[a], centre = e.centre[a];
      m_Ch.ApplyAxisScale(a, &end);
      m_Ch.ApplyAxisScale(a, &centre);
      rec->end[a] = end;
      rec->centre[a] = centre;
    }
    if (k == 0) rec->flags2 |= 1;
    else rec->flags2 &= static_cast<uint8_t>(~1);
    m_Ch.AddPathRecord(*rec);
  }
}

// The profile and the contour offset by the allowance, drawn before any move.
int32_t ProfileContour::Outline() {
  PathRecord* rec = m_Ch.GetPathRecord();
  // The channel's record is edited in place, so the copy is put back on both ways out; otherwise
  // the outline flag and zero tool diameter would stay on later records.
  const PathRecord saved = *rec;
  rec->flags = static_cast<uint8_t>(
      (rec->flags & ~(kPathCycleEnded | kPathBit04 | kPathBit40)) | kPathInCycle | kPathOutline);
  rec->toolDiameter = 0.0;
  rec->moveValue = m_Ch.GetProgrammedFeed();
  QueueElements(m_Ch.GetProfileElements(), rec);
  if (m_Ch.BuildCycleContour(m_F.Z(), m_F.X(), m_Side, m_Allowance) == 0) {
    *rec = saved;
    return m_F.Fail(1, 2);
  }
  rec->flags |= kPathOutline;
  QueueElements(m_Ch.GetContourList(), rec);
  *rec = saved;
  rec->flags2 |= 1;
  m_Ch.AddPathRecord(*rec);
  rec->flags2 = saved.flags2;
  return 0;
}

bool ProfileContour::RapidWorkRamp(int32_t axis, double target) {
  double ramp = m_Ch.GetWorkRamp();
  m_Ch.MoveAxis(axis, m_Ch.GetRapidFeed(), ramp, ramp, target);
  return m_F.Wait(axis, 1) && m_F.WaitStart();
}

int32_t ProfileContour::Phase(bool finishing) {
  m_Tool = finishing ? &m_Finish : &m_Rough;
  const bool retract = !finishing || m_Finish.T != m_Rough.T;
  if (!m_F.TakePhaseTool(*m_Tool, m_Finish, retract, m_Xs, m_Zs, m_F.Digit(2))) return -1;
  if (!m_F.ApproachSafety(m_Xs, m_Zs)) return -1;
  // Roughing adds the allowance to the tool radius: with 0.8 and 0.3 the contour lies 1.1 from the
  // profile while roughing and 0.8 while finishing.
  double r = m_Ch.GetRadiusCompensation(m_F.X()) + (finishing ? 0.0 : m_Allowance);
  if (m_Ch.BuildCycleContour(m_F.Z(), m_F.X(), m_Side, r) == 0) return Late(1, 2);
  ProfileElementList& contour = m_Ch.GetContourList();
  ContourElement first, last;
  if (!contour.Get(0, &first) || !contour.Get(contour.Count() - 1, &last)) return Late(1, 3);
  if (m_Type == 1) {
    // The start point may not lie past the profile's start in the cutting direction; equality
    // passes. With digit 2 at 1 and m_X0 at 40, an m_Xi of 50 is accepted and 39 refused.
    if (m_F.Digit(2) == 1 ? m_Xi < m_X0 : m_Xi > m_X0) return Late(2, 4);
    if (m_F.Digit(4) == 1 ? m_Zi > m_Z0 : m_Zi < m_Z0) return Late(3, 4);
    m_Zst = m_Zi;
    m_Xst = m_Xi;
    m_ZOff = m_XOff = 0.0;
    // Passes along Z step in X as far as the contour's first point, passes along X step in Z as
    // far as its last, so the limits come from opposite ends.
    m_Zlim = last.end[m_F.Z()];
    m_Xlim = first.end[m_F.X()];
  } else {
    m_Zst = m_Zlim = first.end[m_F.Z()];
    m_Xst = m_Xlim = first.end[m_F.X()];
    m_ZOff = m_Zi;
    m_XOff = m_Xi;
  }
  if (!m_F.SpindleAndCoolant(m_F.SpeedOf(*m_Tool), m_SMax, m_Reference, m_F.Digit(6),
                             m_F.Digit(5)))
    return -1;
  double c = m_F.Safety();
  if (!m_F.Rapid(m_F.Z(), m_Zst - (c + m_ZOff) * m_Sz) ||
      !m_F.Rapid(m_F.X(), m_Xst - (c + m_XOff) * m_Sx))
    return -1;
  if (finishing) {
    m_F.SetRemaining(0.0);
    // Transverse passes finish at the contour's last point, so the contour is run backwards, as
    // Straight does after roughing. This reverses the shared list itself.
    if (m_Type == 1 && m_Pass == 2) ReverseContour(contour);
    return ContourPass(m_F.FeedOf(m_Finish));
  }
  return m_Type == 1 ? Straight(m_Pass == 1) : Shifted(m_Pass == 1);
}

int32_t ProfileContour::ContourPass(double feed) {
  ContourPassSettings s;
  s.xAxis = m_F.X();
  s.zAxis = m_F.Z();
  s.cX = s.cZ = m_F.Safety();
  s.sX = m_Sx;
  s.sZ = m_Sz;
  s.passDirectionDigit = m_Pass;
  s.typeDigit = m_Type;
  s.feed = feed;
  int32_t r = FollowContour(m_Ch, s);
  if (r == 0 || r == -1) return r;
  m_F.End();
  return r;
}

bool ProfileContour::Search(bool alongZ, double level, double* end) const {
  using P = cyc::CycleChannel::PlanePoint;
  const ProfileElementList& contour = m_Ch.GetContourList();
  int32_t z = m_F.Z(), x = m_F.X();
  ContourPoint from = alongZ ? ContourPoint{m_Zst, level} : ContourPoint{level, m_Xst};
  P l0 = alongZ ? P{m_Zst, level} : P{level, m_Xst};
  P l1 = alongZ ? P{m_Zlim, level} : P{level, m_Xlim};
  ContourElement prev;
  if (!contour.Get(0, &prev)) return false;
  for (int32_t k = 1; k < contour.Count(); ++k) {
    ContourElement e;
    if (!contour.Get(k, &e)) return false;
    ContourPoint a{prev.end[z], prev.end[x]}, b{e.end[z], e.end[x]};
    prev = e;
    if (e.kind == 1) {
      double pz = 0.0, px = 0.0;
      // Code 40 with radius 0 asks for the plain crossing; the contour already contains the tool
      // offset, and a radius here would count it twice. The crossing may fall outside the element,
      // hence the segment check.
      if (m_Ch.RadiusCompLineCorner(40, 0.0, {a.z, a.x}, {b.z, b.x}, l0, l1, pz, px) == 0 &&
          PointOnSegment(a, b, {pz, px})) {
        *end = alongZ ? pz : px;
        return true;
      }
    } else if (e.kind == 2 || e.kind == 3) {
      // The level is checked against the arc's span before the two crossings are solved. If either
      // has no solution, the search goes on with the next element.
      if (!CoordinateInSpan(from, a, b, alongZ ? 1 : 2)) continue;
      P c{e.centre[z], e.centre[x]};
      double dir = e.kind == 2 ? 1.0 : -1.0;
      ContourPoint p1, p2;
      if (m_Ch.RadiusCompArcCorner(1, 40, 0.0, l0, l1, {a.z, a.x}, {b.z, b.x}, c, dir, p1.z,
                                          p1.x) != 0 ||
          m_Ch.RadiusCompArcCorner(2, 40, 0.0, l0, l1, {a.z, a.x}, {b.z, b.x}, c, dir, p2.z,
                                          p2.x) != 0)
        continue;
      int32_t pick =
          ChooseArcIntersection(p1, p2, alongZ ? 1 : 2, m_F.Digit(4), e.kind, m_F.Digit(2));
      const ContourPoint& p = pick == 1 ? p1 : p2;
      *end = alongZ ? p.z : p.x;
      return true;
    }
  }
  return false;
}

// Type 1: straight passes at levels stepping from the start towards the contour's start (along
// Z) or end (along X); each pass ends where it meets the contour.
int32_t ProfileContour::Straight(bool alongZ) {
  double c = m_F.Safety(), feed = m_F.FeedOf(m_Rough);
  int32_t lvAxis = alongZ ? m_F.X() : m_F.Z(), runAxis = alongZ ? m_F.Z() : m_F.X();
  double s = alongZ ? m_Sx : m_Sz, sRun = alongZ ? m_Sz : m_Sx;
  double start = alongZ ? m_Xst : m_Zst, limit = alongZ ? m_Xlim : m_Zlim;
  double runStart = alongZ ? m_Zst : m_Xst;
  // When Search finds no crossing, end keeps the previous pass's value; before the first hit it is
  // the contour limit on the running axis.
  double level = start, end = alongZ ? m_Zlim : m_Xlim;
  for (;;) {
    level += m_Step * s;
    // The last step is cut short to land exactly on the limit, which the equality test below
    // relies on. From 50 to 41 with step 4 and sign -1 the levels are 46, 42 and 41.
    if (Beyond(level, limit, s)) level = limit;
    if (!m_F.Work(lvAxis, level, feed, 1)) return -1;
    m_F.SetRemaining(std::fabs(level - limit));
    double found = 0.0;
    if (Search(alongZ, level, &found)) end = found;
    m_F.SetRemaining(0.0);
    if (!m_F.Work(runAxis, end, feed, 1)) return -1;
    if (m_F.Digit(7) != 2) {
      double rapid = m_Ch.GetRapidFeed(), rr = m_Ch.GetRapidRamp();
      // Lifts off diagonally, one step across and the safety distance back along the pass. From
      // level 46, step 4 and sign -1 the tool goes to 50; from Z -30, safety 2 and m_Sz -1 it goes
      // to Z -28.
      double back = level - m_Step * s, runBack = end - c * sRun;
      if (alongZ) m_Ch.MoveAxes2(m_F.Z(), m_F.X(), rapid, rr, runBack, back);
      else m_Ch.MoveAxes2(m_F.Z(), m_F.X(), rapid, rr, back, runBack);
      if (!m_F.Wait(m_F.Z(), 1) || !m_F.Wait(m_F.X(), 1) || !m_F.WaitStart()) return -1;
    }
    if (!m_F.Rapid(runAxis, runStart - c * sRun)) return -1;
    if (level != limit) continue;
    if (m_F.Digit(8) == 2) {
      // Passes along X have just ended at the Z of the contour's last point, so the run along the
      // contour starts from that end.
      if (!alongZ) ReverseContour(m_Ch.GetContourList());
      if (int32_t r = ContourPass(feed)) return r;
    }
    if (!m_F.Wait(m_F.X(), 1) || !RapidWorkRamp(m_F.X(), m_Xst - c * m_Sx) ||
        !RapidWorkRamp(m_F.Z(), m_Zst - c * m_Sz))
      return -1;
    return 0;
  }
}

// Type 2: passes along the whole contour, shifted towards it by the allowance, which shrinks by
// the step from pass to pass; the last pass runs on the contour itself.
int32_t ProfileContour::Shifted(bool inX) {
  double c = m_F.Safety(), feed = m_F.FeedOf(m_Rough);
  int32_t z = m_F.Z(), x = m_F.X();
  if (inX) {
    if (!m_F.Rapid(z, m_Zst - c * m_Sz) || !m_F.Rapid(x, m_Xst - (m_XOff + c) * m_Sx)) return -1;
  } else if (!m_F.Rapid(z, m_Zst - (c + m_ZOff) * m_Sz)) {
    return -1;
  }
  for (;;) {
    if (!inX && !m_F.Rapid(x, m_Xst - c * m_Sx)) return -1;
    double& off = inX ? m_XOff : m_ZOff;
    double s = inX ? m_Sx : m_Sz, st = inX ? m_Xst : m_Zst, lim = inX ? m_Xlim : m_Zlim;
    // An allowance of 5 with step 2 gives offsets 3, 1 and then -1, which is past the limit and
    // becomes 0: three passes. off is a reference, so the member carries the count between passes.
    off -= m_Step;
    double level = st - off * s;
    if (Beyond(level, lim, s)) {
      level = lim;
      off = 0.0;
    }
    m_F.BeginPass();
    // The shift points away from the work: offset 3 with m_Sx -1 gives dx 3. Ends and centres get
    // the same shift, so arcs keep their radius.
    double dx = inX ? -off * m_Sx : 0.0, dz = inX ? 0.0 : -off * m_Sz;
    if (!m_F.Work(x, m_Xlim + dx, feed, 0) || !m_F.Work(z, m_Zlim + dz, feed, 0)) return -1;
    m_F.SetRemaining(std::fabs(off));
    const ProfileElementList& contour = m_Ch.GetContourList();
    double wr = m_Ch.GetWorkRamp();
    for (int32_t k = 1; k < contour.Count(); ++k) {
      ContourElement e;
      if (!contour.Get(k, &e)) return Late(1, 3);
      if (e.kind == 1) {
        m_Ch.MoveAxes2(z, x, feed, wr, e.end[z] + dz, e.end[x] + dx);
      } else if (e.kind == 2 || e.kind == 3) {
        m_Ch.MoveArc(z, x, feed, wr, e.end[z] + dz, e.end[x] + dx, e.centre[z] + dz,
                     e.centre[x] + dx, e.kind == 2 ? 1 : -1, -1, 0.0);
      } else {
        continue;
      }
      if (!m_F.Wait(z, 0) || !m_F.Wait(x, 0) || !m_F.WaitStart()) return -1;
    }
    m_F.EndPass();
    // X leaves first, then Z returns to the full starting clearance, taken from m_Zi because
    // m_ZOff has already been reduced.
    if (!m_F.Wait(x, 1) || !m_F.Rapid(x, m_Xs) || !m_F.Rapid(z, m_Zst - (m_Zi + c) * m_Sz))
      return -1;
    if (level == lim) return 0;
  }
}

}  // namespace

int32_t Cycle_G272_GrindingTurningContour(cyc::CycleSteps& st) { return ProfileContour(st).Run(); }
