/*
 * Takes a driven-tool hole from its block words to the final retract, on the face and the side
 * alike, by planning moves for a cross axis and a drill axis and mapping X and Z onto them once.
 * CheckBlock must come first: the start values, the moves and the end use the axis numbers and the
 * repetition flag it stores. The words are then read, adjusted and checked, StartPath sets the
 * approach distance, and the positioning steps follow. Steps answer nonzero when movement stopped,
 * so they chain with || and a cycle leaves through Finish.
 */
#include "cycles/drilling/FrontLateralFrame.h"

#include <cmath>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"

namespace {
// GEN 88 bit 8: the tool changes where the axes stand, without retracting first.
constexpr int32_t kNoRetract = 256;
}  // namespace

FrontLateralFrame::FrontLateralFrame(const cyc::CycleSteps& st, int32_t number, bool side)
    : CycleSteps(st.Channel(), st.Machine()), repeatNumber(number), lateral(side) {}

int32_t FrontLateralFrame::CheckBlock(int32_t count, const char* letters, int32_t digits) {
  gen88 = TruncInt(gen::Get(gen::ISO_OPTIONS));
  if (int32_t r = CheckWords({count}, letters)) return r;
  if (CheckDigit(1, {1}) || CheckDigit(2, {1, 2, 3}) || CheckDigit(3, {1, 2, 3}) ||
      (digits >= 4 && CheckDigit(4, {1, 2})))
    return cyc::kFormatError;
  cyc::CycleChannel& ch = Channel();
  cross = ch.GetPlaneAxis1();
  drill = ch.GetPlaneAxis2();
  spindle = ch.GetPlaneExtraAxis();
  if (cross < 0 || drill < 0 || spindle < 0) return Fail(0, cyc::kFormatError);
  xAxis = lateral ? drill : cross;
  zAxis = lateral ? cross : drill;
  // True when this cycle is already the modal one; later steps then leave out the cross axis's
  // safety move and the spindle's turn to the angle.
  repeat = ch.GetActiveCycle() == repeatNumber;
  return 0;
}

bool FrontLateralFrame::MFunction(int32_t code) {
  if (Machine().MFunction(Kind(), code) == 0) return true;
  Channel().Abort();
  return false;
}

bool FrontLateralFrame::OpenHole(int32_t count, const char* letters, int32_t kAngle,
                                 int32_t& result) {
  result = CheckBlock(count, letters, 4);
  if (result != 0) return false;
  if (!MFunction(4)) {
    // Finish answers 0, so a refused machine function gives false with result 0: a caller must
    // branch on the returned bool, not on result.
    result = Finish();
    return false;
  }
  result = CheckSpindleAndToolAxis();
  if (result != 0) return false;
  ReadHole(kAngle);
  if (depth == 0.0) result = Fail(5, cyc::kBadValue);
  return result == 0;
}

int32_t FrontLateralFrame::CheckSpindleAndToolAxis() {
  if (!IsGraphic() && Channel().GetSpindleSelect() < 0) return Fail(0, cyc::kFormatError);
  if (Channel().GetToolAxis() != -1) return Fail(0, cyc::kFormatError);
  return 0;
}

void FrontLateralFrame::AdjustAngle(double* angle) {
  int32_t a = 0, b = 0;
  Channel().AdjustAngleToAxisDirections(&a, &b, angle);
}

void FrontLateralFrame::TakeStart(double* crossStart, double* angle) {
  cyc::CycleChannel& ch = Channel();
  if (ch.IsIncrementalMode()) {
    *crossStart += ch.GetAxisPosition(cross);
    *angle += ch.GetAxisPosition(spindle);
  }
  // Comes after G91 because it replaces that sum: with the cross axis at 40 and a start word of 5,
  // G91 gives 45, but a repetition gives 40.
  if (repeat) {
    *crossStart = ch.GetAxisPosition(cross);
    *angle = ch.GetAxisPosition(spindle);
  }
}

bool FrontLateralFrame::InDiameter(bool drillSide) const {
  int32_t m = Channel().GetMachineAxis(drillSide ? drill : cross);
  return axp::Get(m, axp::DIAMETER) != 0.0;
}

int32_t FrontLateralFrame::CheckToolAndCorrector(int32_t kt) {
  int32_t r = 0;
  if (tool <= 0) r = Fail(kt, cyc::kBadValue);
  if (corrector <= 0) r = Fail(kt + 1, cyc::kBadValue);
  return r;
}

void FrontLateralFrame::ReadHole(int32_t kAngle) {
  xi = Value(1);
  zi = Value(2);
  xs = Value(3);
  zs = Value(4);
  depth = Value(5);
  aa = Value(kAngle);
  incl = Value(kAngle + 1);
  dwellMs = TruncInt(Value(kAngle + 2) * 1000.0);
}

int32_t FrontLateralFrame::CheckAngleAndDwell(int32_t kIncl, int32_t kDwell) {
  // Written as a negation so that NaN is refused along with 90 and above.
  if (!(std::fabs(incl) < 90.0)) return Fail(kIncl, cyc::kBadValue);
  if (dwellMs < 0) return Fail(kDwell, cyc::kBadValue);
  return 0;
}

void FrontLateralFrame::ReadToolAndCorrector(int32_t kt) {
  tool = IntValue(kt);
  corrector = CorrectorOr(IntValue(kt + 1), tool);
}

// Needs the hole's words, T and D read beforehand. It changes incl, aa and the cross start in
// place, so a second call under G91 would add the axis positions twice.
int32_t FrontLateralFrame::TakeHole(int32_t kt) {
  AdjustAngle(&incl);
  TakeStart(lateral ? &zi : &xi, &aa);
  return CheckToolAndCorrector(kt);
}

void FrontLateralFrame::StartPath(bool outline) {
  // ApproachPoint uses this distance, which is 0 until here, so the path must be started before
  // any approach or exit move is worked out.
  approach = SafetyDistance();
  Channel().GetPathRecord()->flags |= cyc::kPathInCycle;
  if (outline) DrawOutline();
  MarkPathStart(false);
}

CyclePoint FrontLateralFrame::ApproachPoint() const {
  CyclePoint p{xi, zi};
  Cycle_InclinedPoint(approach, incl, xi, zi, depth, &p.x, &p.z, lateral ? 2 : 1);
  return p;
}

CyclePoint FrontLateralFrame::PointAt(double u) const {
  CyclePoint p{xi, zi};
  Cycle_PolarPoint(AxisAngle(), u, xi, zi, &p.x, &p.z, 1);
  return p;
}

void FrontLateralFrame::DrawOutline() {
  if (!IsGraphic()) return;
  cyc::CycleChannel& ch = Channel();
  const int32_t active = ch.GetActiveTool();
  ch.SelectCorrector(corrector);
  // Read after D is selected, because the compensation belongs to the selected corrector; the
  // active tool's corrector is put back at the end.
  const double radius = ch.GetRadiusCompensation(zAxis);
  CyclePoint p[6];
  // The start is both the first and the last point, so four corners take six records to close the
  // outline.
  p[0] = p[5] = {xi, zi};
  Cycle_RectangleCorners(radius, AxisAngle(), depth, xi, zi, &p[1], &p[2], &p[3], &p[4]);
  PathRecord* cur = ch.GetPathRecord();
  const PathRecord saved = *cur;
  *cur = cyc::OutlineOf(*cur, true);
  cur->flags2 = static_cast<uint8_t>(cur->flags2 | cyc::kPathNoDraw);
  for (int32_t i = 0; i < 6; ++i) {
    cur->motionKind = 1;
    cur->moveValue = ch.GetProgrammedFeed();
    cur->end[xAxis] = p[i].x;
    cur->end[zAxis] = p[i].z;
    // Scaling goes into a copy, so the channel's own record keeps the unscaled end points.
    PathRecord r = *cur;
    ch.ApplyAxisScale(zAxis, &r.end[zAxis]);
    ch.ApplyAxisScale(xAxis, &r.end[xAxis]);
    ch.AddPathRecord(r);
    // The first record only places the pen; the outline is drawn from there.
    if (i == 0) cur->flags2 = static_cast<uint8_t>(cur->flags2 & ~cyc::kPathNoDraw);
  }
  AddRestoredRecord(saved);
  ch.SelectCorrector(active);
}

int32_t FrontLateralFrame::Retract() {
  if (gen88 & kNoRetract) return cyc::STEP_OK;
  // The drill axis draws the tool back before the cross axis travels; the other order could drag
  // the tool sideways at hole height.
  if (ToDrillSafety()) return cyc::STEP_STOPPED;
  return repeat ? cyc::STEP_OK : ToCrossSafety();
}

int32_t FrontLateralFrame::ChangeToolHere() {
  if (tool == Channel().GetActiveTool()) return cyc::STEP_OK;
  if (!(gen88 & kNoRetract) && (Rapid(xAxis, xs) || Rapid(zAxis, zs))) return cyc::STEP_STOPPED;
  return ChangeTool(tool);
}

// On a repetition a face cycle moves only Z to Zs. A side cycle leaves Z where it stands and moves
// X to Xs, with the extra first X move only if X is below Xs and firstOnlyOnce is false. Without a
// repetition, that first move takes X outward before Z travels.
int32_t FrontLateralFrame::SafetyPositions(bool firstOnlyOnce) {
  const bool xIsCross = !lateral;
  const bool skipFirst = repeat && (xIsCross || firstOnlyOnce);
  if (!skipFirst && Channel().GetTargetPosition(xAxis) < xs && Rapid(xAxis, xs))
    return cyc::STEP_STOPPED;
  if (!(repeat && !xIsCross) && Rapid(zAxis, zs)) return cyc::STEP_STOPPED;
  if (!(repeat && xIsCross) && Rapid(xAxis, xs)) return cyc::STEP_STOPPED;
  return cyc::STEP_OK;
}

int32_t FrontLateralFrame::Speed(int32_t s) {
  Channel().SetConstantSurfaceSpeed(0, 0, 0.0, 0.0, 0);
  return SpindleSpeed(s);
}

int32_t FrontLateralFrame::SpeedCoolantSpindle(int32_t spindleDigit, int32_t coolantDigit) {
  if (Speed(speed) || Coolant(coolantDigit)) return cyc::STEP_STOPPED;
  return Spindle(spindleDigit);
}

int32_t FrontLateralFrame::PositionOver(double angle) {
  if (!repeat && ToCrossSafety()) return cyc::STEP_STOPPED;
  if (ToDrillSafety()) return cyc::STEP_STOPPED;
  if (!repeat && Rapid(spindle, angle)) return cyc::STEP_STOPPED;
  return cyc::STEP_OK;
}

// Digit 4 is checked only when CheckBlock was given four digits, as OpenHole does.
bool FrontLateralFrame::HoleMFunction() { return MFunction(Digit(4) == 1 ? 6 : 5); }

// The point is split by axis role: a face cycle moves X then Z, a side cycle Z then X, so the tool
// travels across before it goes down to the hole.
int32_t FrontLateralFrame::Approach() {
  const CyclePoint p = ApproachPoint();
  if (Rapid(cross, lateral ? p.z : p.x)) return cyc::STEP_STOPPED;
  return Rapid(drill, lateral ? p.x : p.z);
}

int32_t FrontLateralFrame::ToTool() {
  if (Retract() || ChangeToolHere()) return cyc::STEP_STOPPED;
  // Selected even when the tool stays, since a block may name the same T with another D.
  SelectCorrector(corrector);
  return cyc::STEP_OK;
}

void FrontLateralFrame::TakeFeeds(int32_t kf) {
  feed = FeedOr(Value(kf));
  speed = SpeedOr(Value(kf + 1));
  // An exit feed of 0 or less means leaving at the rapid feed rate, still as a working move
  // through Cut.
  exitFeed = Value(kf + 2) <= 0.0 ? Channel().GetRapidFeed() : Value(kf + 2);
}

int32_t FrontLateralFrame::OverTheHole(bool tapping) {
  // The || chain keeps this order and ends at the first stop. HoleMFunction answers true on
  // success, unlike the steps, hence the negation.
  if (SafetyPositions(tapping) || Speed(speed) || Coolant(Digit(3)) ||
      (!tapping && Spindle(Digit(2))) || PositionOver(aa) || !HoleMFunction())
    return cyc::STEP_STOPPED;
  return Approach();
}

int32_t FrontLateralFrame::LeaveAndFinish() {
  // The drill axis retracts only if the exit move completed; its own result is not needed, because
  // Finish follows either way.
  if (Cut(exitFeed, ApproachPoint()) == cyc::STEP_OK) ToDrillSafety();
  return Finish();
}

int32_t FrontLateralFrame::Cut(double f, CyclePoint p) { return Work2(zAxis, xAxis, f, p.z, p.x); }

int32_t FrontLateralFrame::RapidCut(CyclePoint p) { return Rapid2(zAxis, xAxis, p.z, p.x); }

int32_t FrontLateralFrame::Finish() {
  cyc::CycleChannel& ch = Channel();
  // Axis numbers are -1 until CheckBlock has read them, so unset ones are passed over.
  for (int32_t a : {zAxis, xAxis, spindle})
    if (a >= 0) ch.StopAxis(a);
  PathRecord* p = ch.GetPathRecord();
  p->flags = static_cast<uint8_t>((p->flags | cyc::kPathEndOfCycle) &
                                  ~(cyc::kPathBit2 | cyc::kPathInCycle | cyc::kPathMark |
                                    cyc::kPathMarkDepth));
  ch.SetCycleScratchValue(0.0);
  return cyc::kDone;
}

// Answers kDone like a normal end; the result alone does not tell the two apart.
int32_t FrontLateralFrame::AbortAndFinish() {
  Channel().Abort();
  return Finish();
}
