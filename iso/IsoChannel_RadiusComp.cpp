// Radius compensation, corrections, scale and origins: the G39 to G58 word groups.
#include <cmath>

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "iso/IsoChannel.h"

namespace {

// Codes that a group in immediate mode may not run.
bool RefusedImmediate(double g) {
  // The codes missing here (43 to 46, 50, 53 and 54) stay allowed in immediate mode.
  return g == 39.0 || g == 40.0 || g == 41.0 || g == 42.0 || g == 47.0 || g == 48.0 ||
         g == 49.0 || g == 51.0 || g == 55.0 || g == 56.0 || g == 57.0 || g == 58.0;
}

}  // namespace

// Returns -1 for a code that belongs to another handler, so -1 is not an error. A code of this
// group with the wrong words gives EXEC_INVALID.
int32_t IsoChannel::ExecuteCompensationCode(double g, int32_t immediate) {
  // The floor test keeps the later cast to an integer exact: 41.5 is passed on with -1 instead of
  // running as G41.
  bool mine = g == 39.0 || (g >= 40.0 && g <= 58.0 && g == std::floor(g) && g != 52.0);
  if (!mine) return -1;
  if (immediate && RefusedImmediate(g)) return EXEC_INVALID;
  int32_t count = GetWordCount(m_BlockWords);
  const BlockWord* w = m_BlockWords;
  switch (static_cast<int32_t>(g)) {
    case 39:
    case 41:
    case 42:
      if (m_ProfileCollection) return EXEC_INVALID;
      // The count includes the G word itself, so G39 needs exactly one A word after it and G41 or
      // G42 must stand alone.
      if (g == 39.0 ? (count != 2 || w[1].letter != 'A') : count != 1) return EXEC_INVALID;
      return CompensationOn(g, count);
    case 40:
      if (m_ProfileCollection || count != 1) return EXEC_INVALID;
      return CompensationOff();
    case 43:
    case 44:
    case 46:
      if (count != 1) return EXEC_INVALID;
      // G46 switches length compensation on as well but leaves the sign as the last G43 or G44 set
      // it.
      if (g == 43.0) m_ToolAxisSign = 1;
      if (g == 44.0) m_ToolAxisSign = -1;
      return LengthCompensationOn();
    // No count check is needed here because LengthCompensationOff makes it.
    case 45: return LengthCompensationOff();
    case 47: return SetCorrectorValues(count);
    case 48:
      if (count != 1) return EXEC_INVALID;
      LoadCorrectorTables();
      return EXEC_OK;
    case 49:
      if (count == 1) return LengthCompensationOff();
      if (count != 2 || w[1].letter != 'N') return EXEC_INVALID;
      // The graphic channel accepts the code but writes nothing. The tool file index is one below
      // the N word: N3 stores tables 3 and saves file 2.
      if (m_Kind != CH_GRAPHIC) {
        int32_t n = TruncInt(w[1].value);
        StoreCorrectorTables(n);
        g_CNC.SaveToolFile(n - 1);
      }
      return EXEC_OK;
    case 50:
      if (count != 1) return EXEC_INVALID;
      for (double& s : m_AxisScale) s = 1.0;
      return EXEC_OK;
    case 51: return SetScaleFactors(count);
    case 58: return AddAxisOffsets(count);
    default: return ExecuteOriginCode(static_cast<int32_t>(g), count, immediate);
  }
}

// G41, G42, G39: the profile from this block on is compensated ahead of its execution.
int32_t IsoChannel::CompensationOn(double g, int32_t /*count*/) {
  // While compensation is on, a further G39, G41 or G42 is accepted without effect; G40 must come
  // first.
  if (m_RadiusCompCode != 40) return 0;
  int32_t code = static_cast<int32_t>(g);
  // Start block of the profile, -1 when no first pass is open. In the graphic channel it tells the
  // first pass from the second.
  int32_t& startBlock = m_ModalWords[0];
  if (m_Kind == CH_GRAPHIC && startBlock == -1) {
    // First pass: the profile is drawn as programmed; G40 brings the run back here.
    m_CurrentPathRecord.flags |= 0x08;
    startBlock = m_ExecPos.block;
    int32_t tool = GetToolAxis();
    m_ProfileStartPosition[0] = m_CurrentPathRecord.end[m_PlaneAxis1 & 7];
    m_ProfileStartPosition[1] = m_CurrentPathRecord.end[m_PlaneAxis2 & 7];
    m_ProfileStartPosition[2] = tool >= 0 ? m_CurrentPathRecord.end[tool & 7] : 0.0;
    m_ProfileStartCode = m_CurrentPathRecord.motionKind;
    m_CurrentPathRecord.flags = static_cast<uint8_t>((m_CurrentPathRecord.flags | 0x04) & ~0x02);
    m_CurrentPathRecord.flags2 |= 0x01;
    m_RadiusCompCode = code;
    return 0;
  }
  m_RadiusCompCode = code;
  // Reached directly on a machine channel, and in the graphic channel only on the second pass,
  // when G40 has jumped back to this block.
  int32_t r = ProcessContour(m_ExecPos.block);
  if (r != 0) {
    // A positive result is a block index. Moving the position there lets the end of the run report
    // that block's line; a negative result leaves the position alone.
    if (r > 0) {
      EnterCriticalSection(&m_PositionLock);  // read by screens and a cycle start
      m_ExecPos.block = r;
      LeaveCriticalSection(&m_PositionLock);
    }
    m_RadiusCompCode = 40;
    return 2;
  }
  if (m_Kind == CH_GRAPHIC) {
    // Closes the two-pass cycle: the next G40 then ends the compensation instead of jumping back
    // again.
    startBlock = -1;
    m_CurrentPathRecord.flags = static_cast<uint8_t>((m_CurrentPathRecord.flags | 0x02) & ~0x04);
  }
  return 0;
}

// In the graphic channel the first G40 of a profile rewinds to its start and the second one ends
// it. On a machine channel only the modal code changes.
int32_t IsoChannel::CompensationOff() {
  int32_t& startBlock = m_ModalWords[0];
  if (m_RadiusCompCode != 40 && m_Kind == CH_GRAPHIC && startBlock != -1) {
    // End of the first pass: back to the start of the profile for the compensated one.
    int32_t a1 = m_PlaneAxis1 & 7, a2 = m_PlaneAxis2 & 7, tool = GetToolAxis();
    m_FirstPassEnd[0] = GetAxisPosition(a1);
    m_FirstPassEnd[1] = GetAxisPosition(a2);
    m_FirstPassEnd[2] = m_CurrentPathRecord.motionKind;
    EnterCriticalSection(&m_PositionLock);  // read by screens and a cycle start
    // RunOneGroup sees the changed block as a jump and restarts at its first word group without
    // stepping on, so the G41 or G42 is executed again.
    m_ExecPos.block = startBlock;
    LeaveCriticalSection(&m_PositionLock);
    // Axis records and path record both return to the start point, so the second pass begins where
    // the first one did.
    m_AxisRecords[a1].end = m_CurrentPathRecord.end[a1] = m_ProfileStartPosition[0];
    m_AxisRecords[a2].end = m_CurrentPathRecord.end[a2] = m_ProfileStartPosition[1];
    if (tool >= 0) m_AxisRecords[tool & 7].end = m_CurrentPathRecord.end[tool & 7] =
        m_ProfileStartPosition[2];
    m_CurrentPathRecord.motionKind = 0;
    m_CurrentPathRecord.flags = static_cast<uint8_t>((m_CurrentPathRecord.flags | 0x02) & ~0x04);
    m_CurrentPathRecord.flags2 |= 0x01;
    QueueCurrentPathRecord();
    // Only that record places the pen: the compensated approach that follows is drawn.
    m_CurrentPathRecord.flags2 &= static_cast<uint8_t>(~0x01);
    m_CurrentPathRecord.motionKind = static_cast<int32_t>(m_ProfileStartCode);
    // Blocks of the profile may have changed the modal motion code; the second pass must start
    // with the one in force at the first.
    m_MotionCode = static_cast<int32_t>(m_ProfileStartCode);
  } else if (m_RadiusCompCode != 40 && m_Kind == CH_GRAPHIC) {
    m_CurrentPathRecord.motionKind = 40;
    m_CurrentPathRecord.flags = static_cast<uint8_t>((m_CurrentPathRecord.flags | 0x02) & ~0x0C);
  }
  // Also needed after a rewind: with the code still on, the repeated G41 would return early and
  // the contour would not be processed.
  m_RadiusCompCode = 40;
  return 0;
}

int32_t IsoChannel::LengthCompensationOn() {
  if (GetWordCount(m_BlockWords) != 1) return EXEC_INVALID;
  m_LengthCompOn = 1;
  // The same corrector is selected again after the flag has changed, as EndRun does too.
  SetLengthCorrector(m_LengthCorrector);
  return 0;
}

int32_t IsoChannel::LengthCompensationOff() {
  if (GetWordCount(m_BlockWords) != 1) return EXEC_INVALID;
  m_LengthCompOn = 0;
  SetLengthCorrector(m_LengthCorrector);
  return 0;
}

// G47: L or R set the length or radius of the corrector in force, axis axis R add wear.
int32_t IsoChannel::SetCorrectorValues(int32_t count) {
  const BlockWord* w = m_BlockWords;
  // Both numbers count from 1 and the tables from 0. Corrector 3 with base 10 gives 12, which is
  // table entry 11.
  int32_t h = m_LengthCorrector + m_CorrectorBase - 1, d = m_Corrector + m_CorrectorBase - 1;
  if (count == 2 && w[1].letter == 'L') {
    if (m_LengthCorrector <= 0 || h < 1 || h > CORRECTORS) return EXEC_INVALID;
    m_CorrectorLength1[h - 1] = w[1].value;
    m_CurrentPathRecord.toolLength = w[1].value;
    return 0;
  }
  if (count == 2 && w[1].letter == 'R') {
    if (m_Corrector <= 0 || d < 1 || d > CORRECTORS) return EXEC_INVALID;
    m_CorrectorRadius[d - 1] = w[1].value;
    m_CurrentPathRecord.toolDiameter = 2.0 * w[1].value;
    return 0;
  }
  if (count == 4 && ChannelAxisOfLetter(w[1].letter) >= 0 &&
      ChannelAxisOfLetter(w[2].letter) >= 0 && w[3].letter == 'R') {
    // Without both correctors selected, wear is accepted and dropped, whereas the L and R forms
    // refuse.
    if (m_LengthCorrector < 1 || m_Corrector < 1) return 0;
    if (h < 1 || h > CORRECTORS || d < 1 || d > CORRECTORS) return EXEC_INVALID;
    // Both indexes are checked before the first addition, so a refusal changes nothing. The order
    // of the words decides, not their letters: the first goes to length 1, the second to length 2.
    m_CorrectorLength1[h - 1] += w[1].value;
    m_CorrectorLength2[h - 1] += w[2].value;
    m_CorrectorRadius[d - 1] += w[3].value;
    return 0;
  }
  return EXEC_INVALID;
}

// G51: a scale factor per axis; a diameter axis is programmed as a diameter.
int32_t IsoChannel::SetScaleFactors(int32_t count) {
  if (count < 2) return EXEC_INVALID;
  for (int32_t k = 1; k < count; ++k) {
    BlockWord& w = m_BlockWords[k];
    int32_t axis = ChannelAxisOfLetter(w.letter);
    if (axis < 0 || axis >= CHANNEL_AXES) return EXEC_INVALID;
    int32_t m = GetMachineAxis(axis);
    // On a diameter axis a word of 0.5 becomes a scale of 1.0. The doubling is done in the block
    // word itself.
    if (m >= 0 && axp::Get(m, axp::DIAMETER) == 1.0) w.value *= 2.0;
    m_AxisScale[axis] = w.value;
  }
  return 0;
}

// G58: alone clears the offsets, with axis words adds to them.
int32_t IsoChannel::AddAxisOffsets(int32_t count) {
  // Must exist before the first offset changes; it stays in scope until every return, the refusals
  // included.
  ConversionChange change(*this);
  if (count == 1) {
    for (double& o : m_AxisOffset) o = 0.0;
    return 0;
  }
  for (int32_t k = 1; k < count; ++k) {
    int32_t axis = ChannelAxisOfLetter(m_BlockWords[k].letter);
    if (axis < 0 || axis >= CHANNEL_AXES) return EXEC_INVALID;
    // Offsets accumulate: 10 programmed twice on an axis leaves 20 until a G58 alone clears it.
    m_AxisOffset[axis] += m_BlockWords[k].value;
  }
  return 0;
}

// G53 to G57: work origins.
int32_t IsoChannel::ExecuteOriginCode(int32_t n, int32_t count, int32_t /*immediate*/) {
  const BlockWord* w = m_BlockWords;
  switch (n) {
    case 53:
      if (count != 1) return EXEC_INVALID;
      SetActiveOrigin(0);
      m_CurrentPathRecord.origin = 0;
      return EXEC_OK;
    case 54: {
      // G54 without an O word selects origin 1.
      double o = 1.0;
      if (count == 2 && w[1].letter == 'O') o = w[1].value;
      else if (count != 1)
        return EXEC_INVALID;
      // Written as a negated range so that a NaN is refused too, before the conversion to an
      // integer.
      if (!(o >= 0.0 && o <= 250.0)) return EXEC_INVALID;
      int32_t origin = TruncInt(o);
      SetActiveOrigin(origin);
      m_CurrentPathRecord.origin = origin;
      // Only G54 saves its choice; G53 and G56 change the active origin without this call.
      SaveActiveOrigin(origin);
      return EXEC_OK;
    }
    case 55:
      if (count != 1) return EXEC_INVALID;
      // There is one saved origin, so a second G55 replaces the first and pairs of G55 and G56 do
      // not nest.
      m_SavedOrigin = m_ActiveOrigin;
      return EXEC_OK;
    case 56:
      if (count != 1) return EXEC_INVALID;
      SetActiveOrigin(m_SavedOrigin);
      m_CurrentPathRecord.origin = m_SavedOrigin;
      return EXEC_OK;
    case 57: {
      // During a block search the code is skipped before its words are even checked.
      if (m_ExecutionActive == 0) return EXEC_OK;
      if (count != 3 || w[1].letter != 'O') return EXEC_INVALID;
      int32_t axis = ChannelAxisOfLetter(w[2].letter);
      if (axis < 0 || axis >= CHANNEL_AXES) return EXEC_INVALID;
      if (!(w[1].value >= 1.0 && w[1].value <= 250.0)) return EXEC_INVALID;
      // The graphic channel checks the words like a machine channel but leaves the origins
      // untouched.
      if (m_Kind == CH_GRAPHIC) return EXEC_OK;
      SetOriginFromPosition(TruncInt(w[1].value), axis, w[2].value);
      return EXEC_OK;
    }
    default:
      return EXEC_INVALID;
  }
}
