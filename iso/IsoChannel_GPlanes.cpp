// Preparatory codes of the working plane, the feed mode and the constant surface speed.
#include <cmath>

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"

namespace {


}  // namespace

// G16 to G19; a plane that was set counts as a plane change.
int32_t IsoChannel::ExecutePlaneCode(int32_t code) {
  BlockWord* w = m_BlockWords;
  int32_t r = code == 16 ? ExecuteG16(w) : code == 17 ? ExecuteG17(w)
            : code == 18 ? ExecuteG18(w) : ExecuteG19(w);
  if (r == 0) ++m_PlaneChangeCount;
  return r;
}

// The plane's code and path-record fields follow the new axes; the tool length moves with it.
void IsoChannel::FinishPlaneChange(int32_t code) {
  m_PlaneCode = code;
  m_CurrentPathRecord.planeAxis1 = m_PlaneAxis1;
  m_CurrentPathRecord.planeAxis2 = m_PlaneAxis2;
  m_CurrentPathRecord.toolAxis = GetToolAxis();
  m_CurrentPathRecord.planeExtraAxis = m_PlaneExtraAxis;
  SetLengthCorrector(m_LengthCorrector);
}

int32_t IsoChannel::SetStandardPlane(const BlockWord* w, int32_t code, uint8_t a1, uint8_t a2,
                                     uint8_t tool) {
  if (GetWordCount(w) != 1) return EXEC_INVALID;
  m_PlaneAxis1 = GetAxisIndexOfLetter(a1);
  m_PlaneAxis2 = GetAxisIndexOfLetter(a2);
  m_ToolAxis = GetAxisIndexOfLetter(tool);
  m_SecondLengthAxis = -1;
  m_ToolAxisSign = 1;
  FinishPlaneChange(code);
  return 0;
}

int32_t IsoChannel::ExecuteG17(BlockWord* w) { return SetStandardPlane(w, 17, 'X', 'Y', 'Z'); }
int32_t IsoChannel::ExecuteG18(BlockWord* w) { return SetStandardPlane(w, 18, 'Z', 'X', 'Y'); }
int32_t IsoChannel::ExecuteG19(BlockWord* w) { return SetStandardPlane(w, 19, 'Y', 'Z', 'X'); }

// The lathe plane Z, X: the tool length on X, the second length on Z, with an optional extra
// axis.
void IsoChannel::SetLathePlane(uint8_t first, uint8_t second, int32_t extra) {
  m_PlaneAxis1 = GetAxisIndexOfLetter(first);
  m_PlaneAxis2 = GetAxisIndexOfLetter(second);
  m_ToolAxis = m_PlaneAxis2;
  m_SecondLengthAxis = m_PlaneAxis1;
  m_PlaneExtraAxis = extra;
  m_ToolAxisSign = m_SecondLengthSign = 1;
}

// G16: the default lathe plane alone, a pair of letters, or three to five letters (plane,
// tool axis with its sign, second length axis, extra axis).
int32_t IsoChannel::ExecuteG16(BlockWord* w) {
  int32_t n = GetWordCount(w);
  // The extra axis is the one of GEN 63 (ISO 2: GEN 521).
  int32_t extra = m_AltPlaneAxis1 >= 0 && m_AltPlaneAxis1 < m_AxisCount ? m_AltPlaneAxis1 : -1;
  if (n == 1) {
    SetLathePlane('Z', 'X', -1);
  } else if (n == 3) {
    uint8_t l1 = w[1].letter, l2 = w[2].letter;
    if (ChannelAxisOfLetter(l1) < 0 || ChannelAxisOfLetter(l2) < 0) return EXEC_INVALID;
    if (l1 == 'Z' && l2 == 'X') SetLathePlane('Z', 'X', -1);
    else if (extra >= 0 && l1 == 'Z' && ChannelAxisOfLetter(l2) == extra) SetLathePlane('Z', 'X', extra);
    else if (extra >= 0 && l1 == 'X' && ChannelAxisOfLetter(l2) == extra) SetLathePlane('X', 'Z', extra);
    else
      return EXEC_INVALID;
  } else if (n >= 4 && n <= 6) {
    for (int32_t k = 1; k < n && k <= 5; ++k)
      if (ChannelAxisOfLetter(w[k].letter) < 0) return EXEC_INVALID;
    m_PlaneAxis1 = ChannelAxisOfLetter(w[1].letter);
    m_PlaneAxis2 = ChannelAxisOfLetter(w[2].letter);
    m_ToolAxis = ChannelAxisOfLetter(w[3].letter);
    m_ToolAxisSign = w[3].value < 0.0 ? -1 : 1;
    m_SecondLengthAxis = n >= 5 ? ChannelAxisOfLetter(w[4].letter) : -1;
    m_SecondLengthSign = 1;
    m_PlaneExtraAxis = n == 6 ? extra : -1;
  } else {
    return EXEC_INVALID;
  }
  FinishPlaneChange(16);
  return EXEC_OK;
}

int32_t IsoChannel::ExecuteG94(BlockWord* w) {
  if (GetWordCount(w) != 1) return EXEC_INVALID;
  SetFeedPerRevolution(0);
  return EXEC_OK;
}

// G95: feed per revolution; #5 is the spindle's travel per real-time cycle, #6 its following
// error.
int32_t IsoChannel::ExecuteG95(BlockWord* w) {
  if (GetWordCount(w) != 1) return EXEC_INVALID;
  int32_t axis = m_SpindleSelect >= 0 ? m_SpindleSelect : m_SpindleAxis;
  int32_t m = GetMachineAxis(axis);
  SetFeedPerRevolution(0);
  if (m >= 0) {
    double cycleMs = g_CNC.Plc().GetCycleTime();
    double travel = m_SpindleSpeed * axp::Get(m, axp::DEGREES_PER_REV) * cycleMs / 60000.0;
    SetVariable(5, std::fabs(travel));
    SetVariable(6, g_CNC.Axes().GetFollowingError(m));
  }
  SetFeedPerRevolution(1);
  return EXEC_OK;
}

// G15: constant surface speed. G15 S a X p X q S b; with GEN 88 bit 1 also G15 S a (b the
// spindle's maximum) and G15 S a S b.
int32_t IsoChannel::ExecuteG15(BlockWord* w) {
  int32_t n = GetWordCount(w);
  bool shortForms = gen::Bit(gen::ISO_OPTIONS, gen::kIsoFromTarget);
  int32_t axis = 0;
  double p = 0.0, q = 0.0;
  int32_t a = 0, b = 0;
  if (n == 5) {
    axis = ChannelAxisOfLetter(w[2].letter);
    if (w[1].letter != 'S' || w[4].letter != 'S' || axis < 0 ||
        ChannelAxisOfLetter(w[3].letter) < 0)
      return EXEC_INVALID;
    a = TruncInt(w[1].value), p = w[2].value, q = w[3].value, b = TruncInt(w[4].value);
  } else if (shortForms && n == 2 && w[1].letter == 'S') {
    int32_t spindle = m_SpindleSelect >= 0 ? m_SpindleSelect : m_SpindleAxis;
    int32_t m = GetMachineAxis(spindle);
    a = TruncInt(w[1].value);
    b = m >= 0 ? axp::Int(m, axp::SPINDLE_RPM_HIGH) : 0;
  } else if (shortForms && n == 3 && w[1].letter == 'S' && w[2].letter == 'S') {
    a = TruncInt(w[1].value), b = TruncInt(w[2].value);
  } else {
    return EXEC_INVALID;
  }
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  SetConstantSurfaceSpeed(a, axis, p, q, b);
  return EXEC_OK;
}
