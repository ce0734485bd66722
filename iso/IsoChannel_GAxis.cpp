// Preparatory codes that act on single axes: couplings, reference diameters, stops, waits for a
// position, modulo reduction and the timed two-axis move.
#include <cmath>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"

namespace {


}  // namespace

// The channel axis of word k when its letter is one of the channel's axes, else -1.
int32_t IsoChannel::WordAxis(int32_t k) const {
  return ChannelAxisOfLetter(m_BlockWords[k].letter);
}

// G6: electronic gearing of the slave axis of word 1; a numerator of 0 ends the coupling.
int32_t IsoChannel::ExecuteG6() {
  const BlockWord* w = m_BlockWords;
  int32_t count = GetWordCount(w);
  if (count < 2 || count > 5) return EXEC_INVALID;
  int32_t slave = count >= 2 ? WordAxis(1) : -1;
  if (slave < 0) return EXEC_INVALID;
  int32_t slot = gen::Int(gen::HANDWHEEL_SLOT), master = gen::Int(gen::HANDWHEEL_SOURCE);
  double numerator = gen::Get(gen::HANDWHEEL_MULTIPLIER) * w[1].value,
         denominator = gen::Get(gen::HANDWHEEL_DIVISOR);
  if (count >= 4) {
    if (WordAxis(2) < 0 || w[3].letter != 'N') return EXEC_INVALID;
    numerator = w[1].value;
    denominator = w[2].value;
    master = TruncInt(w[3].value);
  }
  if (count == 3 || count == 5) {
    if (w[count - 1].letter != 'V') return EXEC_INVALID;
    slot = TruncInt(w[count - 1].value);
  }
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  if (m_Kind == CH_GRAPHIC) return EXEC_OK;
  int32_t m = GetMachineAxis(slave);
  if (numerator != 0.0) {
    if (!g_CNC.Axes().StartAxisCoupling(slot, m, master, numerator, denominator))
      return EXEC_STOPPED;
    g_CNC.Plc().SetFlagBit(0, 3, 1);
  } else {
    g_CNC.Plc().SetFlagBit(0, 3, 0);
    g_CNC.Axes().StopAxisCoupling(slot, m);
  }
  return EXEC_OK;
}

// G7: reference diameter of a rotary axis (its feed is read on that circumference).
int32_t IsoChannel::ExecuteG7() {
  if (GetWordCount(m_BlockWords) != 2) return EXEC_INVALID;
  int32_t axis = WordAxis(1);
  if (axis < 0 || m_MirrorState[0] || m_RotationState[0]) return EXEC_INVALID;
  SetRotaryAxisDiameter(axis, m_BlockWords[1].value);
  return EXEC_OK;
}

// G30: stops the axis; its programmed position becomes where it stopped.
int32_t IsoChannel::ExecuteG30() {
  if (!m_ExecutionActive || m_Kind == CH_GRAPHIC) return EXEC_OK;
  if (GetWordCount(m_BlockWords) != 2) return EXEC_INVALID;
  int32_t axis = WordAxis(1);
  if (axis < 0) return EXEC_INVALID;
  g_CNC.Axes().StopAxis(GetMachineAxis(axis));
  WaitAxisMotionEnd(axis, 1);
  m_AxisRecords[axis].end = GetTargetPosition(axis);
  return EXEC_OK;
}

// G31: stops the auxiliary axis (GEN 166); a non-zero value unclamps it afterwards.
int32_t IsoChannel::ExecuteG31() {
  if (GetWordCount(m_BlockWords) != 2) return EXEC_INVALID;
  int32_t axis = WordAxis(1);
  if (axis < 0) return EXEC_INVALID;
  m_AuxStopIndex = axis;
  m_AuxStopMode = m_BlockWords[1].value != 0.0 ? 1 : 0;
  if (!m_ExecutionActive || m_Kind == CH_GRAPHIC) return EXEC_OK;
  if (axis == gen::Int(gen::TABLE_AXIS) && StopAuxAxis(m_AuxStopMode)) return EXEC_STOPPED;
  return EXEC_OK;
}

// G36 waits until the axis is at or below the value, G37 at or above it.
int32_t IsoChannel::ExecuteG36G37(int32_t code) {
  if (GetWordCount(m_BlockWords) != 2) return EXEC_INVALID;
  int32_t axis = WordAxis(1);
  if (axis < 0) return EXEC_INVALID;
  double limit = m_BlockWords[1].value;
  if (!m_AbsoluteMode) limit += GetAxisPosition(axis);
  int32_t m = GetMachineAxis(axis);
  for (;;) {
    double actual = GetTargetPosition(axis) - g_CNC.Axes().GetFollowingError(m);
    if (code == 36 ? actual <= limit : actual >= limit) return EXEC_OK;
    ServiceStep();
    if ((m_Kind != CH_GRAPHIC && (g_CNC.IsEmergency() || IsAxisLimitReached())) ||
        CNC::IsStopRequested()) {
      Abort();
      return EXEC_OK;
    }
    if (m_AbortRequest && !m_ExecPos.inMacro) return EXEC_OK;
    WaitForWork(1);
  }
}

// G96: reduces the axis position by the modulus.
int32_t IsoChannel::ExecuteG96() {
  if (!m_ExecutionActive) return EXEC_OK;
  if (GetWordCount(m_BlockWords) != 2) return EXEC_INVALID;
  int32_t axis = WordAxis(1);
  if (axis < 0) return EXEC_INVALID;
  if (m_Kind == CH_GRAPHIC) {
    m_CurrentPathRecord.end[axis] = 0.0;
    return EXEC_OK;
  }
  WaitChannelMotionEnd();
  WrapAxisPosition(axis, m_BlockWords[1].value);
  return EXEC_OK;
}

// G1500: two axis words stop the timed two-axis move, six words start it.
int32_t IsoChannel::ExecuteG1500() {
  if (!g_CNC.Axes().IsChannelMode()) return EXEC_NOT_AVAILABLE;
  const BlockWord* w = m_BlockWords;
  int32_t count = GetWordCount(w);
  if (count == 3) {
    if (WordAxis(1) < 0 || WordAxis(2) < 0) return EXEC_INVALID;
    if (m_Kind == CH_GRAPHIC) return EXEC_OK;
    if (WaitChannelMotionEnd()) return EXEC_STOPPED;
    g_CNC.Axes().StopTimedTwoAxisMove(GetMachineAxis(WordAxis(1)));
    return EXEC_OK;
  }
  if (count != 6) return EXEC_INVALID;
  for (int32_t k = 1; k < 6; ++k)
    if (WordAxis(k) < 0) return EXEC_INVALID;
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  if (m_Kind == CH_GRAPHIC) return EXEC_OK;
  int32_t first = WordAxis(1);
  double distance = w[1].value;
  if (m_AbsoluteMode) distance -= GetAxisPosition(first);
  int32_t ok = g_CNC.Axes().StartTimedTwoAxisMove(GetMachineAxis(first),
                                                  GetMachineAxis(WordAxis(2)), distance,
                                                  w[3].value, w[4].value, w[2].value, w[5].value);
  return ok ? 0 : 4;
}
