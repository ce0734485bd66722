/*
 * Prepares a modal drilling cycle up to the point above the hole where its own strokes begin.
 * OpenHole checks the block and decides whether it drills at all; ReadToolAndCorrector must then
 * fill T and D before StartHole places, draws and approaches the hole. The heights and the
 * direction set by PlaceHole are shared by the drawing, the restart and the approach.
 */
#include "cycles/drilling/ModalCycleFrame.h"

#include <string>

ModalCycleFrame::ModalCycleFrame(const cyc::CycleSteps& st, int32_t g)
    : CycleSteps(st.Channel(), st.Machine()), gNumber(g) {}

bool ModalCycleFrame::OpenHole(std::initializer_list<int32_t> counts, const char* letters,
                               std::initializer_list<std::initializer_list<int32_t>> digits,
                               CycleOperation op, int32_t& result) {
  result = CheckCount(counts);
  // The letters describe the longest form and are cut to the block's length: 14 words compare the
  // first 13. No allowed count may exceed the number of letters plus one.
  if (result == 0) result = CheckLetters(std::string(letters, size_t(WordCount() - 1)).c_str());
  int32_t k = 1;
  for (std::initializer_list<int32_t> allowed : digits) {
    if (result != 0) return false;
    if (CheckDigit(k++, allowed)) result = cyc::kFormatError;
  }
  // After the loop k is one past the listed digits, so three lists make digit 4 the mode digit. A
  // skipped block answers false with result 0, which is not an error.
  if (result != 0 || SkipsOwnBlock(Digit(k))) return false;
  Channel().CountOperation(op);
  result = CheckAxes();
  return result == 0;
}

bool ModalCycleFrame::SkipsOwnBlock(int32_t modeDigit) const {
  return modeDigit == 2 && Channel().GetActiveCycle() != gNumber;
}

bool ModalCycleFrame::ReadDwell(int32_t k, int32_t* ms) {
  *ms = TruncInt(Value(k) * 1000.0);
  if (*ms >= 0) return true;
  Fail(k, cyc::kBadValue);
  return false;
}

int32_t ModalCycleFrame::ReadToolAndCorrector(int32_t kt, bool notPositiveTakesT) {
  tool = IntValue(kt);
  corrector =
      notPositiveTakesT && IntValue(kt + 1) <= 0 ? tool : CorrectorOr(IntValue(kt + 1), tool);
  if (tool <= 0) Fail(kt, cyc::kBadValue);
  if (corrector <= 0) Fail(kt + 1, cyc::kBadValue);
  return tool <= 0 || corrector <= 0 ? cyc::kBadValue : 0;
}

void ModalCycleFrame::PlaceHole(int32_t shortForm) {
  cyc::CycleChannel& ch = Channel();
  xc = Value(1);
  yc = Value(2);
  zs = Value(3);
  zi = Value(4);
  zf = Value(5);
  if (shortForm == 0) AddIncremental(&xc, &yc);
  // A repetition drills where the axes stand, overriding both the words and any incremental sum.
  if (ch.GetActiveCycle() == gNumber) {
    xc = ch.GetAxisPosition(PlaneAxis1());
    yc = ch.GetAxisPosition(PlaneAxis2());
  }
  // From 0 down to -20 dir is -1; equal heights also give -1.
  dir = zf > zi ? 1.0 : -1.0;
  approach = SafetyDistance();
  zstart = zi;
  for (int32_t a : {PlaneAxis1(), PlaneAxis2(), ToolAxis()}) UseAxis(a);
}

void ModalCycleFrame::TakeRestartHeight() {
  cyc::CycleChannel& ch = Channel();
  const ResumeRequest& r = ch.GetResumeRequest();
  if (r.flag != 1) return;
  // Drilling from 0 to -20, a restart depth of -12 becomes zstart, while -25 lies past the bottom
  // and is ignored. The request is cleared in both cases.
  bool within = dir < 0 ? r.depth >= zf : r.depth <= zf;
  if (within) zstart = r.depth;
  ch.ClearResumeFlag();
}

void ModalCycleFrame::DrawHole() {
  if (!IsGraphic()) return;
  cyc::CycleChannel& ch = Channel();
  int32_t a1 = PlaneAxis1(), a2 = PlaneAxis2(), t = ToolAxis();
  int32_t activeTool = ch.GetActiveTool();
  ch.SelectCorrector(corrector);
  PathRecord saved = *ch.GetPathRecord();
  PathRecord top = cyc::OutlineOf(saved, true);
  top.flags2 = static_cast<uint8_t>(top.flags2 | cyc::kPathNoDraw);
  top.end[a1] = xc;
  top.end[a2] = yc;
  top.end[t] = zi;
  AddOwnRecord(top, {a1, a2, t});
  PathRecord bottom = top;
  bottom.flags2 = static_cast<uint8_t>(bottom.flags2 & ~cyc::kPathNoDraw);
  bottom.flags = static_cast<uint8_t>(bottom.flags | cyc::kPathMarkDepth);
  bottom.toolDiameter = 2.0 * ch.GetRadiusCompensation(a1);
  bottom.motionKind = 1;
  bottom.moveValue = ch.GetProgrammedFeed();
  bottom.end[t] = zf;
  AddMarkDescent(bottom, {a1, a2, t});
  AddRestoredRecord(saved);
  ch.SelectCorrector(activeTool);
}

int32_t ModalCycleFrame::ToolAndSpindle(int32_t spindleDigit, int32_t coolantDigit) {
  return ToolSequence(tool, corrector, speed, coolantDigit, spindleDigit);
}

// The order matters: PlaceHole resets zstart to zi, so the restart height must come after it. The
// hole is drawn from zi to zf whatever the restart height.
int32_t ModalCycleFrame::StartHole(int32_t shortForm, int32_t k, int32_t spindleDigit,
                                   int32_t coolantDigit) {
  feed = FeedOr(Value(k));
  speed = SpeedOr(Value(k + 1));
  PlaceHole(shortForm);
  DrawHole();
  MarkPathStart(false);
  TakeRestartHeight();
  return ToolAndSpindle(spindleDigit, coolantDigit) || Approach() ? cyc::STEP_STOPPED
                                                                   : cyc::STEP_OK;
}

int32_t ModalCycleFrame::Approach() {
  if (Rapid(ToolAxis(), zs)) return cyc::STEP_STOPPED;
  if (Rapid2(PlaneAxis1(), PlaneAxis2(), xc, yc)) return cyc::STEP_STOPPED;
  // Stops short of zstart against the drilling direction: with dir -1 and an approach of 2, a
  // start of 0 gives 2 and a restart at -12 gives -10.
  return Rapid(ToolAxis(), zstart - dir * approach);
}
