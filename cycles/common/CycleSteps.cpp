/*
 * Turns the checks, commands and moves of a cycle into calls on one channel, and a refused command
 * or failed wait into an abort plus STEP_STOPPED, which each caller passes up at once. Checks come
 * first, since a format error returns before anything is commanded. Moves then record their axes
 * in a bit mask and wait with a flag that depends on the contour state. End reads that mask and
 * the saved motion mode to stop the axes and restore the channel, so a cycle has to reach it after
 * a stop too.
 */
#include "cycles/common/CycleSteps.h"

#include <atomic>
#include <cmath>

#include "core/params/GeneralParams.h"

namespace cyc {

int32_t CoolantCodeOfDigit(int32_t digit) { return digit == 1 ? 8 : digit == 2 ? 7 : 0; }

int32_t SpindleDirectionOfDigit(int32_t digit) { return digit == 1 ? 1 : digit == 2 ? -1 : 0; }

// This pi is about 8.7e-8 too large, so 90 degrees gives 1.57079637 and its cosine is about
// -4.4e-8, not 0. Compare results with a tolerance.
double CycleRadians(double degrees) {
  constexpr double kSinglePi = 3.1415927410125732;
  return degrees * kSinglePi / 180.0;
}

namespace {

// Neither pointer is checked for null where it is read, so both installs must precede the first
// cycle. The machine is not owned here and must outlive every cycle.
std::atomic<CycleMachine*> s_Machine{nullptr};
std::atomic<CycleChannelMaker> s_ChannelMaker{nullptr};

}  // namespace

void InstallCycleMachine(CycleMachine& machine) { s_Machine.store(&machine); }

CycleMachine& InstalledCycleMachine() { return *s_Machine.load(); }

void InstallCycleChannelMaker(CycleChannelMaker make) { s_ChannelMaker.store(make); }

std::unique_ptr<CycleChannel> MakeCycleChannel(IsoChannel& ch) { return s_ChannelMaker.load()(ch); }

// Works on a copy, so the caller's record stays as it was. Flags 0x46, for example, become 0x76
// after the OR and 0x30 after the mask.
PathRecord OutlineOf(PathRecord r, bool clearDiameter) {
  r.flags = static_cast<uint8_t>((r.flags | kPathInCycle | kPathMark) &
                                 ~(kPathEndOfCycle | kPathBit2 | kPathMarkDepth));
  if (clearDiameter) r.toolDiameter = 0.0;
  return r;
}

CycleSteps::CycleSteps(CycleChannel& ch, CycleMachine& machine) : m_Ch(ch), m_Machine(machine) {}

// m_Own is declared before m_Ch in the class and is therefore initialised first; swapping the two
// members would bind m_Ch through an empty pointer.
CycleSteps::CycleSteps(IsoChannel& ch, CycleMachine& machine)
    : m_Own(MakeCycleChannel(ch)), m_Ch(*m_Own), m_Machine(machine) {}

int32_t CycleSteps::WordCount() const { return GetWordCount(m_Ch.GetBlockWords()); }

// An index outside the block reads as letter 0, which equals no letter a format string can name.
uint8_t CycleSteps::Letter(int32_t k) const {
  return k >= 0 && k < BLOCK_WORDS ? m_Ch.GetBlockWords()[k].letter : 0;
}

double CycleSteps::Value(int32_t k) const {
  return k >= 0 && k < BLOCK_WORDS ? m_Ch.GetBlockWords()[k].value : 0.0;
}

int32_t CycleSteps::IntValue(int32_t k) const { return TruncInt(Value(k)); }

int32_t CycleSteps::Digit(int32_t k) const { return m_Ch.GetFractionDigit(Value(0), k); }

int32_t CycleSteps::Fail(int32_t k, int32_t result) {
  m_Ch.SetCycleErrorParameter(k);
  return result;
}

int32_t CycleSteps::CheckCount(std::initializer_list<int32_t> accepted) {
  int32_t n = WordCount();
  for (int32_t a : accepted)
    if (a == n) return 0;
  return Fail(0, kFormatError);
}

int32_t CycleSteps::CheckWords(std::initializer_list<int32_t> accepted, const char* letters) {
  if (int32_t r = CheckCount(accepted)) return r;
  return CheckLetters(letters);
}

// Word k is compared with letters[k - 1], because word 0 is the G word. The loop ends with the
// string, so further words go unchecked unless CheckCount has limited their number.
int32_t CycleSteps::CheckLetters(const char* letters) {
  for (int32_t k = 1; letters[k - 1] != '\0'; ++k) {
    char want = letters[k - 1];
    uint8_t got = Letter(k);
    bool ok = want == '?' || (want == '*' ? m_Ch.IsAxisLetter(got) != 0
                                          : got == static_cast<uint8_t>(want));
    if (!ok) return Fail(k, kFormatError);
  }
  return 0;
}

int32_t CycleSteps::CheckDigit(int32_t k, std::initializer_list<int32_t> allowed) {
  int32_t d = Digit(k);
  for (int32_t a : allowed)
    if (a == d) return 0;
  return Fail(0, kFormatError);
}

// The three members are overwritten even when the check fails, so only a 0 result makes them
// usable as axis numbers.
int32_t CycleSteps::CheckAxes() {
  m_A1 = m_Ch.GetPlaneAxis1();
  m_A2 = m_Ch.GetPlaneAxis2();
  m_Tool = m_Ch.GetToolAxis();
  if (m_A1 < 0 || m_A2 < 0 || m_Tool < 0) return Fail(0, kFormatError);
  return 0;
}

double CycleSteps::FeedOr(double f) const { return f <= 0.0 ? m_Ch.GetProgrammedFeed() : f; }

// The test comes before the truncation: 0.5 counts as a given speed and yields 0.
int32_t CycleSteps::SpeedOr(double s) const {
  return s <= 0.0 ? m_Ch.GetProgrammedSpindleSpeed() : TruncInt(s);
}

// Asks the channel for the plane axes itself, so it does not depend on CheckAxes having filled the
// members. Outside incremental mode both values stay unchanged.
void CycleSteps::AddIncremental(double* p1, double* p2) {
  if (!m_Ch.IsIncrementalMode()) return;
  *p1 += m_Ch.GetAxisPosition(m_Ch.GetPlaneAxis1());
  *p2 += m_Ch.GetAxisPosition(m_Ch.GetPlaneAxis2());
}

double CycleSteps::SafetyDistance() const {
  return std::fabs(gen::Get(gen::RETURN_APPROACH));
}

// Higher bits are ignored: 16 still asks for the contour mode, 17 does not.
bool CycleSteps::ContourModeWanted() const {
  return (TruncInt(gen::Get(gen::AXIS_CLAMP_TYPE)) & 0xF) == 0;
}

int32_t CycleSteps::Hold() { return m_Ch.WaitCycleStart() ? STEP_STOPPED : STEP_OK; }

// A tool already active returns without a hold point. Coolant must be off before the change, and a
// refusal ends the sequence with the old tool in place. With tool 5, next 7 is passed on as 7, but
// next 5 as 0.
int32_t CycleSteps::ChangeTool(int32_t tool, int32_t next) {
  if (tool == m_Ch.GetActiveTool()) return STEP_OK;
  if (m_Ch.CoolantOff()) {
    m_Ch.Abort();
    return STEP_STOPPED;
  }
  if (Hold()) return STEP_STOPPED;
  m_Ch.SelectTool(tool, next != tool ? next : 0);
  return Hold();
}

int32_t CycleSteps::SpindleSpeed(int32_t s) {
  m_Ch.SetSpindleSpeed(s);
  return Hold();
}

// A digit without a code sends nothing yet still reaches the hold point, unlike in
// SentCoolantAndSpindle.
int32_t CycleSteps::Coolant(int32_t digit) {
  int32_t code = CoolantCodeOfDigit(digit);
  if (code != 0 && m_Ch.CoolantOn(code) != 0) {
    m_Ch.Abort();
    return STEP_STOPPED;
  }
  return Hold();
}

int32_t CycleSteps::Spindle(int32_t digit) { return StartSpindle(SpindleDirectionOfDigit(digit)); }

int32_t CycleSteps::StartSpindle(int32_t direction) {
  if (direction != 0 && m_Ch.SpindleStart(direction) != 0) {
    m_Ch.Abort();
    return STEP_STOPPED;
  }
  return Hold();
}

int32_t CycleSteps::CoolantByCode(int32_t mcode) {
  if (mcode != 7 && mcode != 8 && mcode != 9) return STEP_OK;
  if ((mcode == 9 ? m_Ch.CoolantOff() : m_Ch.CoolantOn(mcode)) != 0) {
    m_Ch.Abort();
    return STEP_STOPPED;
  }
  return Hold();
}

// The codes are tested here first because Coolant and Spindle would hold even with nothing to
// send.
int32_t CycleSteps::SentCoolantAndSpindle(int32_t coolantDigit, int32_t spindleDigit) {
  if (CoolantCodeOfDigit(coolantDigit) != 0 && Coolant(coolantDigit)) return STEP_STOPPED;
  if (SpindleDirectionOfDigit(spindleDigit) != 0 && Spindle(spindleDigit)) return STEP_STOPPED;
  return STEP_OK;
}

int32_t CycleSteps::SpeedCoolantSpindle(int32_t s, int32_t coolantDigit, int32_t spindleDigit) {
  if (SpindleSpeed(s)) return STEP_STOPPED;
  return SentCoolantAndSpindle(coolantDigit, spindleDigit);
}

// The corrector is selected only after the tool change has succeeded, and has no hold point of its
// own.
int32_t CycleSteps::ToolSequence(int32_t tool, int32_t d, int32_t s, int32_t coolantDigit,
                                 int32_t spindleDigit, int32_t next) {
  if (ChangeTool(tool, next)) return STEP_STOPPED;
  SelectCorrector(d);
  if (Coolant(coolantDigit)) return STEP_STOPPED;
  if (SpindleSpeed(s)) return STEP_STOPPED;
  return Spindle(spindleDigit);
}

// Axis 3 sets bit 0x8; repeats change nothing. The range test also keeps the shift below the
// mask's 32 bits.
void CycleSteps::UseAxis(int32_t axis) {
  if (axis >= 0 && axis < 32) m_UsedAxes |= 1u << axis;
}

// Axes are marked before the wait, so that End still stops them when the wait fails.
int32_t CycleSteps::AfterMove(std::initializer_list<int32_t> axes) {
  for (int32_t a : axes) UseAxis(a);
  return WaitAxes(axes, WaitFlag());
}

// The first failed wait aborts and leaves the remaining axes unwaited.
int32_t CycleSteps::WaitAxes(std::initializer_list<int32_t> axes, int32_t flag) {
  for (int32_t a : axes) {
    if (m_Ch.WaitAxisMotionEnd(a, flag)) {
      m_Ch.Abort();
      return STEP_STOPPED;
    }
  }
  return Hold();
}

int32_t CycleSteps::Rapid(int32_t axis, double target) {
  double ramp = m_Ch.GetRapidRamp();
  m_Ch.MoveAxis(axis, m_Ch.GetRapidFeed(), ramp, ramp, target);
  return AfterMove({axis});
}

int32_t CycleSteps::Rapid2(int32_t a1, int32_t a2, double t1, double t2) {
  m_Ch.MoveAxes2(a1, a2, m_Ch.GetRapidFeed(), m_Ch.GetRapidRamp(), t1, t2);
  return AfterMove({a1, a2});
}

int32_t CycleSteps::Work(int32_t axis, double feed, double target) {
  double ramp = m_Ch.GetWorkRamp();
  m_Ch.MoveAxis(axis, feed, ramp, ramp, target);
  return AfterMove({axis});
}

int32_t CycleSteps::Work2(int32_t a1, int32_t a2, double feed, double t1, double t2) {
  m_Ch.MoveAxes2(a1, a2, feed, m_Ch.GetWorkRamp(), t1, t2);
  return AfterMove({a1, a2});
}

int32_t CycleSteps::Arc(int32_t a1, int32_t a2, double feed, double e1, double e2, double c1,
                        double c2, int32_t direction, int32_t third, double thirdEnd) {
  m_Ch.MoveArc(a1, a2, feed, m_Ch.GetWorkRamp(), e1, e2, c1, c2, direction, third, thirdEnd);
  if (third >= 0) return AfterMove({a1, a2, third});
  return AfterMove({a1, a2});
}

void CycleSteps::Dwell(int32_t ms) { m_Ch.Dwell(ms); }

// m_InContour is set even when the mode stays as it is, because WaitFlag depends on it alone. The
// mode is saved once per CycleSteps, so later contours return to the same original mode.
void CycleSteps::BeginContour() {
  if (m_InContour) return;
  m_InContour = true;
  if (!ContourModeWanted()) return;
  if (!m_ModeSaved) {
    m_SavedMode = m_Ch.GetMotionMode();
    m_ModeSaved = true;
  }
  m_ModeChanged = true;
  m_Ch.SetMotionMode(3);
}

// m_ModeSaved stays set, so End restores the mode once more.
void CycleSteps::EndContour() {
  if (!m_InContour) return;
  if (m_ModeChanged) m_Ch.SetMotionMode(m_SavedMode);
  m_InContour = m_ModeChanged = false;
}

// Also covers a stop inside a contour, where EndContour was never reached. Path flags 0x70, for
// example, end as 0x02.
int32_t CycleSteps::End() {
  for (int32_t a = 0; a < 32; ++a)
    if (m_UsedAxes & (1u << a)) m_Ch.StopAxis(a);
  if (m_ModeSaved) m_Ch.SetMotionMode(m_SavedMode);
  m_InContour = m_ModeChanged = false;
  PathRecord* p = m_Ch.GetPathRecord();
  p->flags = static_cast<uint8_t>((p->flags | kPathEndOfCycle) &
                                  ~(kPathBit2 | kPathInCycle | kPathMark | kPathMarkDepth));
  m_Ch.SetCycleScratchValue(0.0);
  return kDone;
}

// The abort comes first because End answers kDone either way; only the channel's flag tells of the
// stop.
int32_t CycleSteps::Abort() {
  m_Ch.Abort();
  return End();
}

// Edits the channel's current record in place, where OutlineOf changes a copy.
void CycleSteps::MarkPathStart(bool clearDiameter) {
  PathRecord* p = m_Ch.GetPathRecord();
  p->flags = static_cast<uint8_t>((p->flags | kPathInCycle) &
                                  ~(kPathEndOfCycle | kPathBit2 | kPathMark | kPathMarkDepth));
  if (clearDiameter) p->toolDiameter = 0.0;
}

// Mirror, rotation and scale are applied in that order, and changing it can move the end point.
// The -1 and nullptr pairs fill unused axis places, and the mirrored sense is discarded.
void CycleSteps::AddOwnRecord(PathRecord r, std::initializer_list<int32_t> axes) {
  if (!IsGraphic()) return;
  int32_t a1 = m_Ch.GetPlaneAxis1(), a2 = m_Ch.GetPlaneAxis2();
  if (a1 >= 0 && a2 >= 0) {
    int32_t sense = 1;
    m_Ch.ApplyMirror(a1, &r.end[a1], a2, &r.end[a2], -1, nullptr, -1, nullptr, -1, nullptr,
                     &sense);
    m_Ch.ApplyRotation(a1, &r.end[a1], a2, &r.end[a2], -1, nullptr, -1, nullptr, -1, nullptr);
  }
  for (int32_t a : axes)
    if (a >= 0 && a < CHANNEL_AXES) m_Ch.ApplyAxisScale(a, &r.end[a]);
  m_Ch.AddPathRecord(r);
}

// Only the centre is transformed here; AddOwnRecord does the end point and the queuing.
// Transforming the end point here as well would apply everything twice.
void CycleSteps::AddOwnArcRecord(PathRecord r, std::initializer_list<int32_t> axes) {
  if (!IsGraphic()) return;
  const int32_t a1 = m_Ch.GetPlaneAxis1(), a2 = m_Ch.GetPlaneAxis2();
  if (a1 >= 0 && a2 >= 0) {
    int32_t sense = 1;
    m_Ch.ApplyMirror(a1, &r.centre[a1], a2, &r.centre[a2], -1, nullptr, -1, nullptr, -1, nullptr,
                     &sense);
    m_Ch.ApplyRotation(a1, &r.centre[a1], a2, &r.centre[a2], -1, nullptr, -1, nullptr, -1,
                       nullptr);
    m_Ch.ApplyAxisScale(a1, &r.centre[a1]);
    m_Ch.ApplyAxisScale(a2, &r.centre[a2]);
  }
  AddOwnRecord(r, axes);
}

void CycleSteps::AddRestoredRecord(const PathRecord& saved) {
  if (!IsGraphic()) return;
  PathRecord* p = m_Ch.GetPathRecord();
  *p = saved;
  p->flags2 = static_cast<uint8_t>(p->flags2 | kPathNoDraw);
  m_Ch.AddPathRecord(*p);
  // Gives the no-draw bit back its saved state after queuing: a saved 0 goes out as 1 and returns
  // to 0, a saved 1 stays 1.
  p->flags2 = static_cast<uint8_t>((p->flags2 & ~kPathNoDraw) | (saved.flags2 & kPathNoDraw));
}

void CycleSteps::AddMarkDescent(const PathRecord& r, std::initializer_list<int32_t> axes) {
  if (!IsGraphic()) return;
  AddOwnRecord(r, axes);
  m_Ch.AddDrillingMark();
}

// All three axes index the end array, so a missing one means no mark. The current record is copied
// first, both as the base of the mark and for restoring afterwards. Clearing the no-draw bit keeps
// the mark visible whatever the current record says. A radius of 4.0 gives diameter 8.0.
void CycleSteps::AddDrillingMark(double x, double y, double bottom, double feed) {
  if (!IsGraphic()) return;
  int32_t a1 = m_Ch.GetPlaneAxis1(), a2 = m_Ch.GetPlaneAxis2(), t = m_Ch.GetToolAxis();
  if (a1 < 0 || a2 < 0 || t < 0) return;
  PathRecord saved = *m_Ch.GetPathRecord();
  PathRecord r = saved;
  r.flags = static_cast<uint8_t>(r.flags | kPathMark | kPathMarkDepth);
  r.flags2 = static_cast<uint8_t>(r.flags2 & ~kPathNoDraw);
  r.motionKind = 1;
  r.moveValue = feed;
  r.toolDiameter = 2.0 * m_Ch.GetRadiusCompensation(a1);
  r.end[a1] = x;
  r.end[a2] = y;
  r.end[t] = bottom;
  AddMarkDescent(r, {a1, a2, t});
  AddRestoredRecord(saved);
}

}  // namespace cyc
