// G177/G77 (mirror) and G178/G78 (rotation): they move nothing, they set the channel's mirror
// and rotation states that every later move applies.
#include "cycles/common/CycleSteps.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/common/CycleChannel.h"

namespace {

// A rotary axis fed on a reference diameter (G7) never meets a mirror or a rotation.
bool AnyReferenceDiameter(const cyc::CycleChannel& ch) {
  for (int32_t a = 0; a < ch.GetAxisCount(); ++a)
    if (ch.GetRotaryAxisDiameter(a) != 0.0) return true;
  return false;
}

// The opening of G177 and G178: refused (3) beside a reference diameter; the G word alone
// switches the function off (`off`, 0). True: the call is answered with `result`.
bool Answered(cyc::CycleChannel& ch, void (cyc::CycleChannel::*off)(), int32_t& result) {
  result = 3;
  if (AnyReferenceDiameter(ch)) return true;
  if (GetWordCount(ch.GetBlockWords()) != 1) return false;
  (ch.*off)();
  result = 0;
  return true;
}

// `count` words, the first two of them axis letters.
int32_t CheckCountAndAxes(cyc::CycleChannel& ch, int32_t count) {
  const BlockWord* w = ch.GetBlockWords();
  if (GetWordCount(w) != count) return ch.SetCycleErrorParameter(0), 3;
  for (int32_t k = 1; k <= 2; ++k)
    if (!ch.IsAxisLetter(w[k].letter)) return ch.SetCycleErrorParameter(k), 3;
  return 0;
}

}  // namespace

int32_t Cycle_G177_SpecularContour(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  if (int32_t r = 0; Answered(ch, &cyc::CycleChannel::SetMirrorOff, r)) return r;
  BlockWord* w = ch.GetBlockWords();
  const bool letterForm = TruncInt(w[0].value) == 77;
  int32_t axisA = 0, axisB = 0, flagA = 0, flagB = 0, mode = 0;
  if (!letterForm) {
    if (int32_t r = CheckCountAndAxes(ch, 3)) return r;
    const int32_t d1 = ch.GetFractionDigit(w[0].value, 1);
    const int32_t d2 = ch.GetFractionDigit(w[0].value, 2);
    if (d1 != 1 || d2 < 1 || d2 > 4) return ch.SetCycleErrorParameter(0), 3;
    axisA = ch.GetPlaneAxis1();
    axisB = ch.GetPlaneAxis2();
    if (axisA < 0 || axisB < 0) return ch.SetCycleErrorParameter(0), 3;
    flagA = (d2 == 2 || d2 == 3) ? 1 : 0;
    flagB = (d2 == 3 || d2 == 4) ? 1 : 0;
    mode = 177;
  } else {
    if (int32_t r = CheckCountAndAxes(ch, 5)) return r;
    for (int32_t k = 3; k <= 4; ++k)
      if (w[k].letter != 'V') return ch.SetCycleErrorParameter(k), 3;
    axisA = ch.GetAxisIndexOfLetter(w[1].letter);
    axisB = ch.GetAxisIndexOfLetter(w[2].letter);
    flagA = TruncInt(w[3].value) != 0 ? 1 : 0;
    flagB = TruncInt(w[4].value) != 0 ? 1 : 0;
    mode = 77;
  }
  double positionA = w[1].value, positionB = w[2].value;
  if (ch.IsIncrementalMode()) {
    positionA += ch.GetAxisPosition(axisA);
    positionB += ch.GetAxisPosition(axisB);
  }
  ch.SetMirror(axisA, axisB, positionA, positionB, flagA, flagB, mode);
  return 0;
}

int32_t Cycle_G178_ProfileRotation(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  if (int32_t r = 0; Answered(ch, &cyc::CycleChannel::SetRotationOff, r)) return r;
  BlockWord* w = ch.GetBlockWords();
  const bool letterForm = TruncInt(w[0].value) == 78;
  if (!letterForm) {
    if (int32_t r = CheckCountAndAxes(ch, 4)) return r;
    if (w[3].letter != 'A') return ch.SetCycleErrorParameter(3), 3;
    if (ch.GetFractionDigit(w[0].value, 1) != 1) return 3;
  } else {
    if (GetWordCount(w) != 6) return ch.SetCycleErrorParameter(0), 3;
    // The letter form reports its letters as bad values.
    for (int32_t k = 1; k <= 5; ++k) {
      const bool ok = k == 3 ? w[k].letter == 'A' : ch.IsAxisLetter(w[k].letter) != 0;
      if (!ok) return ch.SetCycleErrorParameter(k), 4;
    }
  }
  // One reversed plane axis turns the sense of the angle.
  int32_t reversedA = 0, reversedB = 0;
  double unused = 0.0;
  ch.AdjustAngleToAxisDirections(&reversedA, &reversedB, &unused);
  if (reversedA) w[3].value = -w[3].value;
  // No centre and no angle: the angle of the active origin from the origin rotation file.
  bool allZero = true;
  for (int32_t k = 1; k <= (letterForm ? 5 : 3); ++k)
    if (w[k].value != 0.0) allZero = false;
  if (allZero) {
    const int32_t origin = ch.GetActiveOrigin();
    if (origin < 1 || origin > 250) return 4;
    if (ch.LoadOriginRotations() != 1) return 4;
    w[3].value = ch.GetOriginRotation(origin);
  }
  double angle = ch.GetRotationMode() == 0 ? 0.0 : ch.GetRotationAngle();
  int32_t axisA = 0, axisB = 0, mode = 0;
  double offsetA = 0.0, offsetB = 0.0, centreA = 0.0, centreB = 0.0;
  if (!letterForm) {
    axisA = ch.GetPlaneAxis1();
    axisB = ch.GetPlaneAxis2();
    if (axisA < 0 || axisB < 0) return ch.SetCycleErrorParameter(0), 3;
    centreA = w[1].value;
    centreB = w[2].value;
    mode = 178;
  } else {
    axisA = ch.GetAxisIndexOfLetter(w[1].letter);
    axisB = ch.GetAxisIndexOfLetter(w[2].letter);
    offsetA = w[1].value;
    offsetB = w[2].value;
    centreA = w[4].value;
    centreB = w[5].value;
    mode = 78;
  }
  angle += w[3].value;
  if (ch.IsIncrementalMode()) {
    centreA += ch.GetAxisPosition(axisA);
    centreB += ch.GetAxisPosition(axisB);
  }
  ch.SetRotation(axisA, axisB, offsetA, offsetB, angle, centreA, centreB, mode);
  return 0;
}
