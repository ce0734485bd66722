// G81 drilling, G82 drilling with dwell, G85 reaming, G73 and G83 peck drilling: one skeleton
// (position, auxiliary functions, approach to R, the hole L times, return) with their few
// differences.
#include <cmath>

#include "core/CNC.h"
#include "cycles/drilling/CannedCycleManager.h"
#include "iso/IsoChannel.h"

namespace {

// The spindle-running outputs of the machine: M3 on bit 4, M4 on bit 0 of output byte 0.
bool SpindleRunning() { return (g_CNC.Plc().GetOutputByte(0) & 0x11) != 0; }

}  // namespace

bool CannedCycleManager::IsGraphic() const { return m_Kind == CH_GRAPHIC; }

// A step's wait: the end of the tool-axis motion, then the cycle start (single block stops).
int32_t CannedCycleManager::WaitStep(int32_t axis) {
  IsoChannel& ch = *m_Channel;
  if (ch.WaitAxisMotionEnd(axis, 1) != 0) {
    ch.Abort();
    return 1;
  }
  return ch.WaitCycleStart() != 0 ? 1 : 0;
}

int32_t CannedCycleManager::Rapid(int32_t axis, double target) {
  IsoChannel& ch = *m_Channel;
  const double ramp = static_cast<double>(ch.GetRapidRamp());
  ch.MoveAxis(axis, ch.GetRapidFeed(), ramp, ramp, target);
  return WaitStep(axis);
}

int32_t CannedCycleManager::Feed(int32_t axis, double target, double feed) {
  IsoChannel& ch = *m_Channel;
  const double ramp = static_cast<double>(ch.GetWorkRamp());
  ch.MoveAxis(axis, feed, ramp, ramp, target);
  return WaitStep(axis);
}

void CannedCycleManager::EndCycle() {
  IsoChannel& ch = *m_Channel;
  m_Params.planeValue1 = m_Params.planeValue2 = 0.0;
  ch.SetCycleScratchValue(0.0);
  ClearBlockFlags();
  m_Params.p[CP_L].value = 0.0;
  PathRecord& rec = *ch.GetPathRecord();
  rec.flags = static_cast<uint8_t>((rec.flags | 0x02) & ~(0x04 | 0x10 | 0x20 | 0x40));
}

int32_t CannedCycleManager::AbortEnd(int32_t p1, int32_t p2, int32_t tool) {
  IsoChannel& ch = *m_Channel;
  ch.StopAxis(p1);
  ch.StopAxis(p2);
  ch.StopAxis(tool);
  EndCycle();
  return 0;
}

// Coolant, spindle speed and spindle direction of the block; 1 when the cycle is to end by
// the abort end, with *refused set when the block is refused instead (M5).
int32_t CannedCycleManager::AuxFunctions(const Variant& v, int32_t* refused) {
  IsoChannel& ch = *m_Channel;
  *refused = 0;
  if (m_CoolantCode == 7 || m_CoolantCode == 8 || m_CoolantCode == 9) {
    int32_t r = m_CoolantCode == 9 ? ch.CoolantOff() : ch.CoolantOn(m_CoolantCode);
    if (r != 0) {
      ch.Abort();
      return 1;
    }
    if (ch.WaitCycleStart() != 0) return 1;
  }
  if (v.peck == 73) {
    if (m_ExecutedCode == 80) m_Work.spindleSpeed = ch.GetProgrammedSpindleSpeed();
    if (m_Params.p[CP_S].present) m_Work.spindleSpeed = m_Params.p[CP_S].value;
    ch.SetSpindleSpeed(TruncInt(m_Work.spindleSpeed));
    if (ch.WaitCycleStart() != 0) return 1;
  } else if (m_Params.p[CP_S].present) {
    ch.SetSpindleSpeed(TruncInt(m_Params.p[CP_S].value));
    if (ch.WaitCycleStart() != 0) return 1;
  }
  if (m_SpindleCode == 5) {
    *refused = 1;
    return 1;
  }
  if (m_SpindleCode == 3 || m_SpindleCode == 4) {
    if (ch.SpindleStart(m_SpindleCode == 3 ? 1 : -1) != 0) {
      ch.Abort();
      return 1;
    }
    if (ch.WaitCycleStart() != 0) return 1;
  }
  return 0;
}

int32_t CannedCycleManager::Cycle_G81() {
  return RunDrilling({81, false, false, false, false, true, false, 0});
}
int32_t CannedCycleManager::Cycle_G82() {
  return RunDrilling({82, true, false, true, false, true, true, 0});
}
int32_t CannedCycleManager::Cycle_G85() {
  return RunDrilling({85, false, false, false, true, false, false, 0});
}
int32_t CannedCycleManager::Cycle_G73() {
  return RunDrilling({73, false, true, false, false, true, true, 73});
}
int32_t CannedCycleManager::Cycle_G83() {
  return RunDrilling({83, false, true, false, false, true, true, 83});
}

int32_t CannedCycleManager::RunDrilling(const Variant& v) {
  IsoChannel& ch = *m_Channel;
  CannedParam* p = m_Params.p;
  double backOff = 0.0;
  if (v.peck != 0) {
    backOff = g_CNC.GetParam(PAR_GENERAL, 0, v.peck == 73 ? 224 : 225);
    if (backOff < 0.0) return 1;
  }
  const int32_t p1 = ch.GetPlaneAxis1(), p2 = ch.GetPlaneAxis2(), tool = ch.GetToolAxis();
  if (p1 < 0 || p2 < 0 || tool < 0) return 1;
  if (!m_Params.initialTaken) {
    m_Params.initialLevel = ch.GetAxisPosition(tool);
    m_Work.initialLevel = m_Params.initialLevel;
    m_Params.initialTaken = 1;
    m_Saved = m_Params;
  }
  CannedMoveRecord move = m_Params.move;
  if (!m_Saved.p[CP_TOOL].present || !m_Saved.p[CP_R].present) return 1;
  if ((p[CP_P].present && !v.allowP) || (p[CP_Q].present && !v.allowQ)) return 1;
  if (p[CP_I].present || p[CP_J].present || p[CP_K].present || p[CP_V].present ||
      p[CP_E].present)
    return 1;

  const bool first = m_ExecutedCode == 80;
  const bool again = m_ExecutedCode == v.code;
  double x, y;
  if (p[CP_PLANE1].present) {
    x = p[CP_PLANE1].value;
  } else {
    x = ch.GetAxisPosition(p1);
    if (first) m_Params.planeValue1 = 0.0;
  }
  if (p[CP_PLANE2].present) {
    y = p[CP_PLANE2].value;
  } else {
    y = ch.GetAxisPosition(p2);
    if (first) m_Params.planeValue2 = 0.0;
  }

  // The feed is the channel's until the cycle has its own; a feed of 0 is no feed to drill at.
  if (first || m_Work.feed <= 0.0) m_Work.feed = ch.GetProgrammedFeed();
  if (p[CP_F].present) {
    m_Work.feed = p[CP_F].value;
    ch.SetProgrammedFeed(p[CP_F].value);
  }
  if (!(m_Work.feed > 0.0)) return 1;
  if (v.allowP) {
    if (first) m_Work.dwellMs = m_Saved.p[CP_P].present ? std::fabs(m_Saved.p[CP_P].value) : 0.0;
    if (p[CP_P].present) m_Work.dwellMs = std::fabs(p[CP_P].value);
  }

  const bool incremental = ch.IsIncrementalMode() != 0;
  if (p[CP_R].present) {
    m_Work.rLevel = p[CP_R].value;
    if (incremental) {
      m_Work.rLevel = m_Work.initialLevel + p[CP_R].value;
      if (again) m_Work.bottomLevel = m_Work.rLevel + m_Work.incrementalDepth;
    }
  }
  if (p[CP_TOOL].present) {
    m_Work.bottomLevel = p[CP_TOOL].value;
    if (incremental) {
      m_Work.incrementalDepth = p[CP_TOOL].value;
      m_Work.bottomLevel = m_Work.rLevel + p[CP_TOOL].value;
    }
  }
  const double direction = m_Work.bottomLevel > m_Work.rLevel ? 1.0 : -1.0;
  if (v.peck != 0) {
    if (p[CP_Q].present) m_Work.peckDepth = std::fabs(p[CP_Q].value);
    if (m_Work.peckDepth == 0.0) m_Work.peckDepth = std::fabs(m_Work.bottomLevel - m_Work.rLevel);
  }

  if (incremental) {
    x = ch.GetAxisPosition(p1) + m_Params.planeValue1;
    y = ch.GetAxisPosition(p2) + m_Params.planeValue2;
    for (int32_t i = 0; i < move.count; ++i)
      move.value[i] = ch.GetAxisPosition(move.axis[i]) + move.value[i];
  }
  if (again) {
    x = ch.GetAxisPosition(p1);
    y = ch.GetAxisPosition(p2);
    for (int32_t i = 0; i < move.count; ++i) move.value[i] = ch.GetAxisPosition(move.axis[i]);
  }

  QueueBlock(x, y, p1, p2, tool, direction, 0);
  if (QueueMove(move, ch.GetRapidFeed(), static_cast<double>(ch.GetRapidRamp())) != 0)
    return AbortEnd(p1, p2, tool);
  if (ch.WaitCycleStart() != 0) return AbortEnd(p1, p2, tool);

  int32_t refused = 0;
  if (AuxFunctions(v, &refused) != 0) return refused ? 1 : AbortEnd(p1, p2, tool);
  g_CNC.WaitAxesCycle();
  if (!IsGraphic() && (v.checkAlways || ch.IsExecutionActive() == 1) && !SpindleRunning())
    return 1;

  double start = m_Work.rLevel;
  bool resume = false;
  if (v.restartApproach && ch.GetResumeRequest().flag == 1) {
    start = ch.GetResumeRequest().depth;
    ch.ClearResumeFlag();
    resume = true;
  }
  if (Rapid(tool, start) != 0) return AbortEnd(p1, p2, tool);
  if (p[CP_L].present && p[CP_L].value == 0.0) {
    EndCycle();
    return 0;
  }

  const bool hasL = p[CP_L].present != 0;
  const double absL = std::fabs(p[CP_L].value);
  for (int32_t count = 0;; ++count) {
    if (hasL || v.displayAlways) ch.SetCycleScratchValue(absL - count);
    if (DrillHole(v, tool, direction, backOff, &resume, start) != 0)
      return AbortEnd(p1, p2, tool);
    if (m_ReturnMode == 99 && Rapid(tool, m_Work.rLevel) != 0) return AbortEnd(p1, p2, tool);
    if (!hasL || count >= TruncInt(absL - 1.0)) break;
    if (m_ReturnMode == 98 && Rapid(tool, m_Work.initialLevel) != 0)
      return AbortEnd(p1, p2, tool);
    if (incremental) {
      x = ch.GetAxisPosition(p1) + m_Params.planeValue1;
      y = ch.GetAxisPosition(p2) + m_Params.planeValue2;
      QueueBlock(x, y, p1, p2, tool, direction, 0);
      if (m_Params.move.count > 0) {
        CannedMoveRecord next = m_Params.move;
        for (int32_t i = 0; i < next.count; ++i)
          next.value[i] = ch.GetAxisPosition(next.axis[i]) + next.value[i];
        if (QueueMove(next, ch.GetRapidFeed(), static_cast<double>(ch.GetRapidRamp())) != 0)
          return AbortEnd(p1, p2, tool);
        if (ch.WaitCycleStart() != 0) return AbortEnd(p1, p2, tool);
      }
    }
    if (m_ReturnMode == 98 && Rapid(tool, m_Work.rLevel) != 0) return AbortEnd(p1, p2, tool);
    Sleep(0);
  }
  if (m_ReturnMode == 98 && Rapid(tool, m_Work.initialLevel) != 0)
    return AbortEnd(p1, p2, tool);
  EndCycle();
  return 0;
}

// One hole from the approach level to the bottom: a single feed (with G82's dwell and G85's
// way back at the feed), or pecks. 1 when the cycle is to end by the abort end.
int32_t CannedCycleManager::DrillHole(const Variant& v, int32_t tool, double direction,
                                      double backOff, bool* resume, double start) {
  IsoChannel& ch = *m_Channel;
  if (v.peck == 0) {
    if (Feed(tool, m_Work.bottomLevel, m_Work.feed) != 0) return 1;
    if (v.allowP && !IsGraphic() && m_Work.dwellMs > 0.0) ch.Dwell(TruncInt(m_Work.dwellMs));
    if (v.feedBack && Feed(tool, m_Work.rLevel, m_Work.feed) != 0) return 1;
    return 0;
  }
  const double r = m_Work.rLevel, bottom = m_Work.bottomLevel, peck = m_Work.peckDepth;
  int32_t k = 1;
  if (*resume) {
    const bool beyond = direction < 0.0 ? start < r : start > r;
    if (beyond && peck != 0.0) k = TruncInt(std::fabs(start - r) / peck) + 1;
    *resume = false;
  }
  for (;; ++k) {
    double target = r + k * peck * direction;
    if (direction < 0.0 ? target <= bottom : target >= bottom) target = bottom;
    if (Feed(tool, target, m_Work.feed) != 0) return 1;
    if (target == bottom) break;
    if (v.peck == 83 && Rapid(tool, r) != 0) return 1;
    if (Rapid(tool, target - backOff * direction) != 0) return 1;
    Sleep(0);
  }
  return 0;
}
