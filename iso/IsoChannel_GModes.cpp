// Preparatory codes that set the channel's modes: feeds and ramps, dwell, wait and program
// modes, the look-ahead planner, arc-centre mode, absolute or incremental coordinates, the piece
// counter, the time measurement and the cancel of modal cycles.
#include <cmath>

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

namespace {

// The count includes the code word itself at index 0, so a count of 1 means the code stands alone
// and the letter is ignored. With 2 words, the second must carry the given letter.
bool Shape(const BlockWord* w, int32_t count, uint8_t letter) {
  return GetWordCount(w) == count && (count == 1 || w[1].letter == letter);
}

// G27 L: tolerance (axis setting 12) and axis setting 8 per look-ahead level 1..10.
constexpr double kLevelTolerance[10] = {0.005, 0.01, 0.01,  0.01,  0.01,
                                        0.025, 0.025, 0.025, 0.05, 0.05};
// Indexed by level - 1, in step with the tolerances above: level 5 pairs 0.01 with 40.0.
constexpr double kLevelSetting8[10] = {10.0, 10.0, 20.0, 30.0, 40.0, 40.0, 50.0, 60.0, 60.0, 80.0};
// G26 L 1..5 and G26 J 0..5.
constexpr double kG26Tolerance[5] = {0.005, 0.01, 0.025, 0.05, 0.1};
constexpr double kG26Setting8[5] = {20.0, 30.0, 40.0, 60.0, 80.0};
// J is the index itself. J0 is a real choice that writes 0.0, which is why a missing J is held as
// -1 and not as 0.
constexpr double kG26JSetting8[6] = {0.0, 20.0, 30.0, 40.0, 60.0, 80.0};

}  // namespace

// 0, 1, 3 or 4 for a code of this family; -1 when the code is not one of them.
int32_t IsoChannel::ExecuteModeCode(double g) {
  BlockWord* w = m_BlockWords;
  int32_t n = TruncInt(g);
  // A code with a fraction belongs to no case here: 6.1 truncates to 6, differs from it and gives
  // -1.
  if (g != n) return -1;
  switch (n) {
    case 6: return ExecuteG6();
    case 7: return ExecuteG7();
    case 8:
      return EXEC_OK;  // corners are inserted by the block reader
    case 10:
      // An infinite or NaN feed is refused before it can reach m_RapidFeed.
      if (!Shape(w, 2, 'F') || !std::isfinite(w[1].value)) return EXEC_INVALID;
      m_RapidFeed = w[1].value;
      return EXEC_OK;
    case 12:
    case 13:
      if (!Shape(w, 2, 'V')) return EXEC_INVALID;
      (n == 12 ? m_RampValue : m_WorkRampValue) = TruncInt(w[1].value);
      return EXEC_OK;
    case 14:
      if (!Shape(w, 2, 'K')) return EXEC_INVALID;
      Dwell(TruncInt(w[1].value));
      return EXEC_OK;
    case 15: return ExecuteG15(w);
    case 16:
    case 17:
    case 18:
    case 19: return ExecutePlaneCode(n);
    case 20:
    case 21:
    case 22:
    case 23:
      if (!Shape(w, 1, 0)) return EXEC_INVALID;
      // Only G22 lets the motion end first; if that wait is broken off, the old wait mode stays in
      // force.
      if (n == 22 && WaitChannelMotionEnd()) return EXEC_STOPPED;
      // The code gives the mode directly: G20 sets 0, G23 sets 3.
      m_WaitMode = n - 20;
      return EXEC_OK;
    case 24:
    case 25:
      if (!Shape(w, 1, 0)) return EXEC_INVALID;
      m_ProgramModeCode = n;
      // G25 also brings the wait mode of G23; G24 leaves the wait mode as it was.
      if (n == 25) m_WaitMode = 3;
      return EXEC_OK;
    case 26: return ExecuteG26();
    case 27: return ExecuteG27();
    case 28:
    case 29: return ExecuteG28G29(w, n, 1);
    case 30: return ExecuteG30();
    case 31: return ExecuteG31();
    case 32: return ExecuteG32();
    case 34:
    case 35:
      m_IncrementalCentres = n - 34;
      return EXEC_OK;
    case 36:
    case 37: return ExecuteG36G37(n);
    case 38: return ExecuteG38();
    case 80: return ExecuteG80();
    case 90:
    case 91:
      if (!Shape(w, 1, 0)) return EXEC_INVALID;
      m_AbsoluteMode = n == 90 ? 1 : 0;
      return EXEC_OK;
    case 94: return ExecuteG94(w);
    case 95: return ExecuteG95(w);
    case 96: return ExecuteG96();
    case 1500: return ExecuteG1500();
    default: return -1;
  }
}

// The cycle is cancelled before the wait, so it stays cancelled even when the wait ends in
// EXEC_STOPPED. The spindle parameters are restored only after the motion has ended.
int32_t IsoChannel::ExecuteG80() {
  m_ActiveCycle = 80;
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  // Bit 2.4 says that a tapping cycle left the spindle in position mode.
  if (g_CNC.Plc().GetFlagBit(2, 4)) RestoreSpindleAxisParams(m_Kind);
  return EXEC_OK;
}

// ---- Look-ahead planner ----------------------------------------------------------------------

void IsoChannel::SetLookAheadLevel(int32_t level, int32_t apply) {
  // A level outside 1 to 10 changes nothing, which also keeps the table index in range.
  if (level < 1 || level > 10) return;
  m_LookAheadTolerance = kLevelTolerance[level - 1];
  // Without apply, or on the graphic channel, only the stored tolerance changes and no axis
  // parameter is written.
  if (apply != 1 || m_Kind == CH_GRAPHIC) return;
  g_CNC.WaitMs(500);
  int32_t m0 = GetMachineAxis(0);
  // The tolerance is written through the channel's first axis alone, while setting 8 goes to each
  // axis that has a machine axis.
  if (m0 >= 0) g_CNC.Axes().SetAxisParam(m0, axs::TOLERANCE, m_LookAheadTolerance);
  SetSetting8OnAllAxes(kLevelSetting8[level - 1]);
  g_CNC.WaitMs(500);
}

// Undoes what G26 and G27 wrote: tolerance and corner value come from the general parameters, both
// factors return to 1.0, and the smoothing time comes from each axis's own parameter.
void IsoChannel::RestorePlannerDefaults() {
  if (m_Kind == CH_GRAPHIC) return;
  for (int32_t a = 0; a < m_AxisCount; ++a) {
    int32_t m = GetMachineAxisOfLetter(GetAxisLetter(a));
    if (m < 0 || m >= CHANNEL_AXES) continue;
    AXES_Module& axes = g_CNC.Axes();
    axes.SetAxisParam(m, axs::TOLERANCE, gen::Get(gen::BLEND_TOLERANCE));
    axes.SetAxisParam(m, axs::CORNER_VALUE, gen::Get(gen::BLEND_ANGLE));
    axes.SetAxisParam(m, axs::ACCEL_SCALE, 1.0);
    axes.SetAxisParam(m, axs::CONTROL_FACTOR, 1.0);
    axes.SetAxisParam(m, axs::SMOOTHING_MS, axp::Get(m, axp::S_CURVE_MS));
  }
}

// An axis without a machine axis (negative index) is skipped; the others all get the same value.
void IsoChannel::SetSetting8OnAllAxes(double value) {
  for (int32_t a = 0; a < m_AxisCount; ++a) {
    int32_t m = GetMachineAxis(a);
    if (m >= 0) g_CNC.Axes().SetAxisParam(m, axs::SMOOTHING_MS, value);
  }
}

// G26: the planner's tolerance, ramps and filter on the channel's axes, or their defaults.
int32_t IsoChannel::ExecuteG26() {
  if (m_Kind == CH_GRAPHIC) return EXEC_OK;
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  g_CNC.WaitMs(500);
  const BlockWord* w = m_BlockWords;
  int32_t count = GetWordCount(w);
  if (count <= 1) {
    RestorePlannerDefaults();
  } else {
    // Words left out take these defaults, not the values in force: G26 K2 also puts tolerance,
    // corner value and R back to their defaults.
    double tolerance = gen::Get(gen::BLEND_TOLERANCE), k = 1.0, r = 1.0,
           a = gen::Get(gen::BLEND_ANGLE), lValue = 0.0;
    int32_t j = -1;
    uint8_t first = GetAxisLetter(0);
    for (int32_t i = 1; i < count; ++i) {
      double v = w[i].value;
      int32_t iv = TruncInt(v);
      // The tolerance is given under the letter of the channel's first axis. This test comes
      // first, so that letter wins over the ones below.
      if (w[i].letter == first) tolerance = v;
      else if (w[i].letter == 'K') k = v;
      else if (w[i].letter == 'R') r = v;
      else if (w[i].letter == 'A') a = v;
      else if (w[i].letter == 'J') j = (iv >= 0 && iv <= 5) ? iv : -1;
      else if (w[i].letter == 'L') {
        // L sets two values, and for the tolerance the later word wins: with first axis X, L3
        // X0.02 gives 0.02 and 40.0, but X0.02 L3 gives 0.025 and 40.0.
        if (iv >= 1 && iv <= 5) tolerance = kG26Tolerance[iv - 1], lValue = kG26Setting8[iv - 1];
      } else {
        // An unknown letter ends the code before any axis parameter is written.
        return EXEC_NOT_AVAILABLE;
      }
    }
    int32_t m0 = GetMachineAxis(0);
    if (m0 >= 0) {
      g_CNC.Axes().SetAxisParam(m0, axs::TOLERANCE, tolerance);
      g_CNC.Axes().SetAxisParam(m0, axs::CORNER_VALUE, a);
      g_CNC.Axes().SetAxisParam(m0, axs::ACCEL_SCALE, k);
      g_CNC.Axes().SetAxisParam(m0, axs::CONTROL_FACTOR, r);
    }
    // J goes before L. With neither in range, j is -1 and lValue is 0.0, and setting 8 is left
    // alone; no L entry is 0.0, so that value can stand for "no L".
    if (j >= 0 || lValue > 0.0) SetSetting8OnAllAxes(j >= 0 ? kG26JSetting8[j] : lValue);
  }
  g_CNC.WaitMs(500);
  return EXEC_OK;
}

// G27: the axes' look-ahead program mode off (alone) or on at level L with parameter P.
int32_t IsoChannel::ExecuteG27() {
  const BlockWord* w = m_BlockWords;
  int32_t count = GetWordCount(w);
  if (count > 3) return EXEC_INVALID;
  if (m_Kind != CH_GRAPHIC && WaitChannelMotionEnd()) return EXEC_STOPPED;
  int32_t m0 = GetMachineAxis(0);
  if (count <= 1) {
    m_LookAheadCode = 0;
    if (m_Kind == CH_GRAPHIC) {
      m_LookAheadMode = 0;
      UpdateSimulation();
      return EXEC_OK;
    }
    // Outside execution only the channel's own look-ahead code is cleared; the axes are not
    // touched.
    if (!m_ExecutionActive) return EXEC_OK;
    g_CNC.WaitMs(500);
    RestorePlannerDefaults();
    return (m0 >= 0 && g_CNC.Axes().LeaveProgramMode(m0)) ? 0 : 3;
  }
  if (w[1].letter != 'L') return EXEC_INVALID;
  m_LookAheadLevel = TruncInt(w[1].value);
  m_LookAheadCode = 27;
  SetLookAheadLevel(m_LookAheadLevel, m_ExecutionActive);
  // From here the channel is in the same program and wait mode that G25 sets.
  m_ProgramModeCode = 25;
  m_WaitMode = 3;
  int32_t p = 0;
  if (count == 3) {
    if (w[2].letter != 'P') return EXEC_INVALID;
    // P is optional, counts as 0 when absent and must lie within 0 to 100.
    p = TruncInt(w[2].value);
    if (p < 0 || p > 100) return EXEC_INVALID;
  }
  m_LookAheadParameter = p;
  if (!m_ExecutionActive) return EXEC_OK;
  return (m0 >= 0 && EnterProgramMode(m0, p, 1)) ? 0 : 3;
}

// ---- Piece counter and time measurement ----------------------------------------------------------

// G32: counts a piece in GEN 108; with N it jumps to that label once GEN 107 pieces are done.
int32_t IsoChannel::ExecuteG32() {
  const BlockWord* w = m_BlockWords;
  int32_t count = GetWordCount(w);
  if (count > 2) return EXEC_INVALID;
  if (count == 2 && (w[1].letter != 'N' || RunsLineByLine())) return EXEC_INVALID;
  if (m_Kind == CH_GRAPHIC) return EXEC_OK;
  double limit = gen::Get(gen::PIECE_LIMIT);
  double counter = gen::Get(gen::PIECE_COUNT) + 1.0;
  // The piece is counted and saved before the label is looked up, so it stays counted even if the
  // jump then fails with EXEC_INVALID.
  g_CNC.SetParam(PAR_GENERAL, 0, gen::PIECE_COUNT, counter);
  g_CNC.SaveParamFile(PAR_GENERAL);
  g_CNC.ApplyParamFile(PAR_GENERAL);
  // With a limit of 5, pieces 1 to 4 carry on with the next block; the fifth and later ones jump,
  // as the counter is not reset here.
  if (count < 2 || counter < limit) return EXEC_OK;
  int32_t slot = m_ExecPos.slot;
  // The label is searched in the slot being executed: number to line, line to block, then the
  // jump.
  int32_t line = FindLineByNumber(slot, TruncInt(w[1].value));
  if (line < 0) return EXEC_INVALID;
  int32_t block = FindBlockOfLine(slot, line);
  if (block < 0) return EXEC_INVALID;
  JumpTo(block);
  return EXEC_OK;
}

// G38 V0 starts the time measurement, V1 stops it.
int32_t IsoChannel::ExecuteG38() {
  if (m_Kind == CH_PLC || m_Kind == CH_GRAPHIC) return EXEC_OK;
  if (!Shape(m_BlockWords, 2, 'V')) return EXEC_INVALID;
  double v = m_BlockWords[1].value;
  if (v == 0.0) {
    m_RunStartTime = g_CNC.GetTimeSeconds();
    // Clearing the end keeps an earlier stop time from being paired with the new start.
    m_RunEndTime = 0;
  } else if (v == 1.0) {
    // The start time is kept, so a second V1 moves the end and measures from the same start.
    m_RunEndTime = g_CNC.GetTimeSeconds();
  } else {
    return EXEC_INVALID;
  }
  return EXEC_OK;
}
