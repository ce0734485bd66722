// G0 to G5: linear and circular moves of the block executor, and the modal cycle repetition.
#include <cmath>
#include <cstring>

#include "core/CNC.h"
#include "core/MATH_Module.h"
#include "iso/CycleTable.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"

namespace {

// The cycles that a positioning move runs again, through the cycle table (with the arguments of
// their definition).
const int32_t kModalCycles[] = {150, 181, 182, 183, 184, 185, 186, 187, 188, 191,
                                193, 194, 195, 196, 281, 282, 283, 284, 285, 286,
                                289, 291, 292, 293, 294, 295, 296, 299};

}  // namespace

int32_t IsoChannel::ExecuteMotionCode(double g, int32_t immediate) {
  (void)immediate;
  if (!(g >= 0.0 && g <= 5.0) || g != std::floor(g)) return -1;
  int32_t n = static_cast<int32_t>(g);
  // A work move followed in its block by an F group that is no feed does not run at all.
  if (n >= 1 && !m_FeedWordFault.empty() && m_Kind != CH_GRAPHIC && m_ExecutionActive == 1) {
    RefuseBlock(34, m_FeedWordFault.c_str());
    return EXEC_OK;
  }
  return n <= 1 ? ExecuteLinearMotion(n) : ExecuteArcMotion(n);
}

// The axis wait before a move in wait mode 3 (it returns as soon as the queue has room), and
// program mode entered again when it was suspended. 1 stopped, 3 program mode refused.
int32_t IsoChannel::WaitBeforeMove(int32_t axis, bool enterProgramMode) {
  if (axis >= 0 && WaitAxisMotionEnd(axis, 0)) return 1;
  int32_t m0 = GetMachineAxis(0);
  if (enterProgramMode && m0 >= 0 && !EnterProgramMode(m0, m_LookAheadParameter, 0))
    return EXEC_INVALID;
  return 0;
}

int32_t IsoChannel::ExecuteLinearMotion(int32_t g) {
  BlockWord* w = m_BlockWords;
  int32_t count = GetWordCount(w);
  double feed = g == 0 ? m_RapidFeed : m_ProgrammedFeed;
  double ramp = g == 0 ? m_RampValue : m_WorkRampValue;
  int32_t tool = GetToolAxis();
  bool cycle = m_ActiveCycle != 80;

  // Under a modal cycle the positioning never moves the tool axis: the cycle does.
  if (cycle && count > 2 && !m_ExecPos.inMacro && tool >= 0) {
    for (int32_t k = 1; k < count;) {
      if (ChannelAxisOfLetter(w[k].letter) != tool) {
        ++k;
        continue;
      }
      for (int32_t j = k; j + 1 < count; ++j) w[j] = w[j + 1];
      --count;
    }
    SetWordCount(w, count);
  }

  bool moves = count >= 2 && count <= 6;
  int32_t axes[5] = {-1, -1, -1, -1, -1};
  double targets[5] = {};
  if (moves) {
    for (int32_t k = 1; k < count; ++k) {
      axes[k - 1] = ChannelAxisOfLetter(w[k].letter);
      if (axes[k - 1] < 0) return EXEC_INVALID;
    }
  }

  int32_t m0 = GetMachineAxis(0);
  if (g == 0 && m_ProgramModeCode == 25 && m0 >= 0 && g_CNC.Axes().IsProgramModeSuspended(m0) &&
      !m_ExecPos.inMacro) {
    m_WaitMode = 3;
    int32_t r = WaitBeforeMove(moves ? axes[0] : -1, !cycle);
    if (r) return r;
  }

  if (moves) {
    int32_t n = count - 1;
    for (int32_t i = 0; i < n; ++i) {
      targets[i] = w[i + 1].value;
      if (!m_AbsoluteMode) targets[i] += GetAxisPosition(axes[i]);
    }
    if (m_WaitMode == 3) {
      int32_t r = WaitBeforeMove(axes[0], !cycle);
      if (r) return r;
    }
    MoveLine(n, axes, feed, ramp, ramp, targets);
    if (m_WaitMode != 3) WaitAxisMotionEnd(axes[0], 0);
  }
  return RepeatModalCycle();
}

// After a G0 or G1 the active modal cycle runs again at the new position, on the block that
// defined it; a move of the tool axis alone does not run it.
int32_t IsoChannel::RepeatModalCycle() {
  if (m_ActiveCycle == 80) return 0;
  const BlockWord* w = m_BlockWords;
  int32_t tool = GetToolAxis();
  if (GetWordCount(w) == 2 && tool >= 0 && ChannelAxisOfLetter(w[1].letter) == tool) return 0;
  if (m_ExecPos.inMacro) return 0;
  std::memcpy(m_BlockWords, m_ModalBlockWords, sizeof m_BlockWords);
  if (m_ExecutionActive != 1) return 0;
  // As the dispatcher does: the cycle starts from where the positioning has brought the axes.
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  for (int32_t number : kModalCycles) {
    if (number != m_ActiveCycle) continue;
    CycleRun run = GetCycleRun(number);
    return run ? run(*this) : EXEC_NOT_AVAILABLE;  // a cycle no library filled: "function not available"
  }
  return EXEC_INVALID;
}

// G2/G3 with the centre, G4/G5 with the radius; each optionally helical.
int32_t IsoChannel::ExecuteArcMotion(int32_t g) {
  const BlockWord* w = m_BlockWords;
  int32_t count = GetWordCount(w);
  bool byCentre = g == 2 || g == 3;
  int32_t plain = byCentre ? 5 : 4;  // count without the helical axis
  if (count != plain && count != plain + 1) return EXEC_INVALID;
  int32_t a1 = ChannelAxisOfLetter(w[1].letter), a2 = ChannelAxisOfLetter(w[2].letter);
  if (a1 < 0 || a2 < 0) return EXEC_INVALID;
  if (byCentre ? (!IsCentreLetter(w[3].letter) || !IsCentreLetter(w[4].letter))
               : w[3].letter != 'R')
    return EXEC_INVALID;
  int32_t third = -1;
  double thirdEnd = 0.0;
  if (count == plain + 1) {
    third = ChannelAxisOfLetter(w[plain].letter);
    if (third < 0) return EXEC_INVALID;
    thirdEnd = w[plain].value;
  }
  double e1 = w[1].value, e2 = w[2].value, c1 = 0.0, c2 = 0.0;
  if (byCentre) {
    c1 = w[3].value;
    c2 = w[4].value;
  } else {
    double s1 = 0.0, s2 = 0.0;
    if (m_AbsoluteMode) {
      bool transformed = m_MirrorState[0] || m_RotationState[0];
      s1 = transformed ? m_AxisRecords[a1].end : GetAxisPosition(a1);
      s2 = transformed ? m_AxisRecords[a2].end : GetAxisPosition(a2);
    }
    if (std::fabs(s1 - e1) < 0.009) s1 = e1;
    if (std::fabs(s2 - e2) < 0.009) s2 = e2;
    MATH_Module::ArcCenterFromRadius(s1, s2, e1, e2, w[3].value, g == 4 ? 1.0 : -1.0, c1, c2);
  }
  if (!m_AbsoluteMode) {
    double p1 = GetAxisPosition(a1), p2 = GetAxisPosition(a2);
    e1 += p1;
    e2 += p2;
    c1 += p1;
    c2 += p2;
    if (third >= 0) thirdEnd += GetAxisPosition(third);
  }
  if (m_WaitMode == 3) {
    int32_t r = WaitBeforeMove(a1, true);
    if (r) return r;
  }
  int32_t direction = (g == 2 || g == 4) ? 1 : -1;
  MoveArc(a1, a2, m_ProgrammedFeed, m_WorkRampValue, e1, e2, c1, c2, direction, third, thirdEnd);
  if (m_WaitMode != 3) WaitAxisMotionEnd(a1, 0);
  return EXEC_OK;
}
