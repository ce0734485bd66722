// G81 drilling, G82 drilling with dwell, G85 reaming, G73 and G83 peck drilling: one skeleton
// (position, auxiliary functions, approach to R, the hole L times, return) with their few
// differences.
#include <cmath>

#include "core/params/GeneralParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/CannedCycleManager.h"
#include "cycles/common/CycleChannel.h"

bool CannedCycleManager::IsGraphic() const { return m_Kind == CH_GRAPHIC; }

// A step's wait: the end of the tool-axis motion, then the cycle start (single block stops).
int32_t CannedCycleManager::WaitStep(int32_t axis) {
  cyc::CycleChannel& ch = *m_Channel;
  if (ch.WaitAxisMotionEnd(axis, 1) != 0) {
    ch.Abort();
    return 1;
  }
  return ch.WaitCycleStart() != 0 ? 1 : 0;
}

int32_t CannedCycleManager::Rapid(int32_t axis, double target) {
  cyc::CycleChannel& ch = *m_Channel;
  const double ramp = static_cast<double>(ch.GetRapidRamp());
  ch.MoveAxis(axis, ch.GetRapidFeed(), ramp, ramp, target);
  return WaitStep(axis);
}

int32_t CannedCycleManager::Feed(int32_t axis, double target, double feed) {
  cyc::CycleChannel& ch = *m_Channel;
  const double ramp = static_cast<double>(ch.GetWorkRamp());
  ch.MoveAxis(axis, feed, ramp, ramp, target);
  return WaitStep(axis);
}

void CannedCycleManager::EndCycle() {
  cyc::CycleChannel& ch = *m_Channel;
  m_Params.planeValue1 = m_Params.planeValue2 = 0.0;
  ch.SetCycleScratchValue(0.0);
  ClearBlockFlags();
  m_Params.p[CP_L].value = 0.0;
  PathRecord& rec = *ch.GetPathRecord();
  rec.flags = static_cast<uint8_t>((rec.flags | 0x02) & ~(0x04 | 0x10 | 0x20 | 0x40));
}

int32_t CannedCycleManager::AbortEnd(int32_t p1, int32_t p2, int32_t tool) {
  cyc::CycleChannel& ch = *m_Channel;
  ch.StopAxis(p1);
  ch.StopAxis(p2);
  ch.StopAxis(tool);
  EndCycle();
  return 0;
}

// Coolant, spindle speed and spindle direction of the block; 1 when the cycle is to end by
// the abort end, with *refused set when the block is refused instead (M5).
int32_t CannedCycleManager::AuxFunctions(const Variant& v, int32_t* refused) {
  cyc::CycleChannel& ch = *m_Channel;
  cyc::CycleSteps st(ch, m_Machine);
  *refused = 0;
  if (st.CoolantByCode(m_CoolantCode) != cyc::STEP_OK) return 1;
  if (v.peck == 73) {
    if (m_ExecutedCode == 80) m_Work.spindleSpeed = ch.GetProgrammedSpindleSpeed();
    if (m_Params.p[CP_S].present) m_Work.spindleSpeed = m_Params.p[CP_S].value;
    if (st.SpindleSpeed(TruncInt(m_Work.spindleSpeed)) != cyc::STEP_OK) return 1;
  } else if (m_Params.p[CP_S].present) {
    if (st.SpindleSpeed(TruncInt(m_Params.p[CP_S].value)) != cyc::STEP_OK) return 1;
  }
  if (m_SpindleCode == 5) {
    *refused = 1;
    return 1;
  }
  if (m_SpindleCode == 3 || m_SpindleCode == 4)
    return st.StartSpindle(m_SpindleCode == 3 ? 1 : -1) != cyc::STEP_OK ? 1 : 0;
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
int32_t CannedCycleManager::Cycle_G86() {
  return RunDrilling({86, false, false, false, false, false, false, 0});
}
int32_t CannedCycleManager::Cycle_G89() {
  return RunDrilling({89, true, false, false, true, false, false, 0});
}
int32_t CannedCycleManager::Cycle_G76() {
  return RunDrilling({76, true, true, false, false, false, true, 0, true, false});
}
int32_t CannedCycleManager::Cycle_G88() {
  return RunDrilling({88, true, true, false, false, false, true, 0, true, true});
}
int32_t CannedCycleManager::Cycle_G87() {
  Variant v{87, true, true, false, false, false, true, 0, true, false};
  v.back = true;
  return RunDrilling(v);
}
int32_t CannedCycleManager::Cycle_G73() {
  return RunDrilling({73, false, true, false, false, true, true, 73});
}
int32_t CannedCycleManager::Cycle_G83() {
  return RunDrilling({83, false, true, false, false, true, true, 83});
}

// A variant's block checks: the peck's back-off, the axes, the initial level taken once, the
// words the variant allows and its shift. 1 when the block is refused.
int32_t CannedCycleManager::CheckDrillingBlock(const Variant& v, DrillRun& r) {
  cyc::CycleChannel& ch = *m_Channel;
  CannedParam* p = m_Params.p;
  if (v.peck != 0) {
    r.backOff = gen::Get(v.peck == 73 ? gen::PECK_RETRACT_G73 : gen::PECK_CLEARANCE_G83);
    if (r.backOff < 0.0) return 1;
  }
  r.p1 = ch.GetPlaneAxis1();
  r.p2 = ch.GetPlaneAxis2();
  r.tool = ch.GetToolAxis();
  if (r.p1 < 0 || r.p2 < 0 || r.tool < 0) return 1;
  if (!m_Params.initialTaken) {
    m_Params.initialLevel = ch.GetAxisPosition(r.tool);
    m_Work.initialLevel = m_Params.initialLevel;
    m_Params.initialTaken = 1;
    m_Saved = m_Params;
  }
  r.move = m_Params.move;
  if (!m_Saved.p[CP_TOOL].present || !m_Saved.p[CP_R].present) return 1;
  if ((p[CP_P].present && !v.allowP) || (p[CP_Q].present && !v.allowQ)) return 1;
  if (v.back && m_ExecutedCode == 80 && !m_Saved.p[CP_Q].present && !m_Saved.p[CP_I].present &&
      !m_Saved.p[CP_J].present && !m_Saved.p[CP_K].present)
    return 1;  // back boring cannot pass the bore without a shift
  if (v.shift) {
    const int32_t shifts = m_Saved.p[CP_Q].present + m_Saved.p[CP_I].present +
                           m_Saved.p[CP_J].present + m_Saved.p[CP_K].present;
    if (shifts > 1 || (p[CP_Q].present && ch.GetPlaneCode() != 17)) return 1;
    if (p[CP_V].present || p[CP_E].present) return 1;
    if (ChooseShift(v) != 0) return 1;
    if (v.back && m_Work.shiftAmount == 0.0) return 1;
  } else if (p[CP_I].present || p[CP_J].present || p[CP_K].present || p[CP_V].present ||
             p[CP_E].present) {
    return 1;
  }
  return 0;
}

// The hole's position, feed, dwell, levels and peck depth; 1 when there is no feed to drill at.
int32_t CannedCycleManager::ReadDrillingWords(const Variant& v, DrillRun& r) {
  cyc::CycleChannel& ch = *m_Channel;
  CannedParam* p = m_Params.p;
  const bool first = m_ExecutedCode == 80;
  const bool again = m_ExecutedCode == v.code;
  if (p[CP_PLANE1].present) {
    r.x = p[CP_PLANE1].value;
  } else {
    r.x = ch.GetAxisPosition(r.p1);
    if (first) m_Params.planeValue1 = 0.0;
  }
  if (p[CP_PLANE2].present) {
    r.y = p[CP_PLANE2].value;
  } else {
    r.y = ch.GetAxisPosition(r.p2);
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

  r.incremental = ch.IsIncrementalMode() != 0;
  ReadLevels(r.incremental, again);
  r.direction = m_Work.bottomLevel > m_Work.rLevel ? 1.0 : -1.0;
  if (v.peck != 0) {
    if (p[CP_Q].present) m_Work.peckDepth = std::fabs(p[CP_Q].value);
    if (m_Work.peckDepth == 0.0) m_Work.peckDepth = std::fabs(m_Work.bottomLevel - m_Work.rLevel);
  }

  if (r.incremental) {
    r.x = ch.GetAxisPosition(r.p1) + m_Params.planeValue1;
    r.y = ch.GetAxisPosition(r.p2) + m_Params.planeValue2;
    for (int32_t i = 0; i < r.move.count; ++i)
      r.move.value[i] = ch.GetAxisPosition(r.move.axis[i]) + r.move.value[i];
  }
  if (again) {
    r.x = ch.GetAxisPosition(r.p1);
    r.y = ch.GetAxisPosition(r.p2);
    for (int32_t i = 0; i < r.move.count; ++i)
      r.move.value[i] = ch.GetAxisPosition(r.move.axis[i]);
  }
  return 0;
}

// Positioning, the block's auxiliary functions, the spindle check and the approach to R (or to
// the resumed depth). kDrillGoOn, or the cycle's result.
int32_t CannedCycleManager::StartDrilling(const Variant& v, DrillRun& r) {
  cyc::CycleChannel& ch = *m_Channel;
  QueueBlock(r.x, r.y, r.p1, r.p2, r.tool, r.direction, 0);
  if (QueueMove(r.move, ch.GetRapidFeed(), static_cast<double>(ch.GetRapidRamp())) != 0)
    return AbortEnd(r.p1, r.p2, r.tool);
  if (ch.WaitCycleStart() != 0) return AbortEnd(r.p1, r.p2, r.tool);

  int32_t refused = 0;
  if (AuxFunctions(v, &refused) != 0) return refused ? 1 : AbortEnd(r.p1, r.p2, r.tool);
  m_Machine.WaitRealTimeCycle();
  // G86 restarts the spindle after the hole the way it turned before it.
  if (!IsGraphic() && (v.checkAlways || ch.IsExecutionActive() == 1)) {
    if (m_Machine.SpindleRunningDirection() == 0) return 1;
    if (v.code == 86 || v.shift) r.restart = m_Machine.SpindleRunningDirection() == 1 ? 1 : -1;
  }

  r.start = m_Work.rLevel;
  if (v.restartApproach && ch.GetResumeRequest().flag == 1) {
    r.start = ch.GetResumeRequest().depth;
    ch.ClearResumeFlag();
    r.resume = true;
  }
  if (Rapid(r.tool, r.start) != 0) return AbortEnd(r.p1, r.p2, r.tool);
  if (m_Params.p[CP_L].present && m_Params.p[CP_L].value == 0.0) {
    EndCycle();
    return 0;
  }
  return kDrillGoOn;
}

// Back onto the bore axis, then the orientation released (only a shift needed it).
int32_t CannedCycleManager::ShiftBack(int32_t tool) {
  if (ShiftMove(tool, -1.0) != 0) return 1;
  if (!IsGraphic() && m_Work.shiftAmount != 0.0 && m_Machine.MFunction(m_Kind, 2) != 0) {
    m_Channel->Abort();
    return 1;
  }
  return 0;
}

int32_t CannedCycleManager::RestartSpindle(int32_t restart) {
  if (restart == 0) return 0;
  cyc::CycleSteps st(*m_Channel, m_Machine);
  return st.StartSpindle(restart);
}

// In G91 the next repeat of the hole moves on by the block's distances, at rapid; 1 when the
// cycle is to end by the abort end.
int32_t CannedCycleManager::NextIncrementalHole(DrillRun& r) {
  cyc::CycleChannel& ch = *m_Channel;
  r.x = ch.GetAxisPosition(r.p1) + m_Params.planeValue1;
  r.y = ch.GetAxisPosition(r.p2) + m_Params.planeValue2;
  QueueBlock(r.x, r.y, r.p1, r.p2, r.tool, r.direction, 0);
  if (m_Params.move.count > 0) {
    CannedMoveRecord next = m_Params.move;
    for (int32_t i = 0; i < next.count; ++i)
      next.value[i] = ch.GetAxisPosition(next.axis[i]) + next.value[i];
    if (QueueMove(next, ch.GetRapidFeed(), static_cast<double>(ch.GetRapidRamp())) != 0)
      return 1;
    if (ch.WaitCycleStart() != 0) return 1;
  }
  return 0;
}

// The hole L times with the returns between them, then the last return.
int32_t CannedCycleManager::DrillHoles(const Variant& v, DrillRun& r) {
  cyc::CycleChannel& ch = *m_Channel;
  const CannedParam* p = m_Params.p;
  const bool hasL = p[CP_L].present != 0;
  const double absL = std::fabs(p[CP_L].value);
  const int32_t p1 = r.p1, p2 = r.p2, tool = r.tool;
  for (int32_t count = 0;; ++count) {
    if (hasL || v.displayAlways) ch.SetCycleScratchValue(absL - count);
    if (DrillHole(v, tool, r.direction, r.backOff, &r.resume, r.start) != 0)
      return AbortEnd(p1, p2, tool);
    if (m_ReturnMode == 99 && Rapid(tool, m_Work.rLevel) != 0) return AbortEnd(p1, p2, tool);
    if (!hasL || count >= TruncInt(absL - 1.0)) break;
    if (m_ReturnMode == 98 && Rapid(tool, m_Work.initialLevel) != 0)
      return AbortEnd(p1, p2, tool);
    if (v.shift && ShiftBack(tool) != 0) return AbortEnd(p1, p2, tool);
    if (RestartSpindle(r.restart) != 0) return AbortEnd(p1, p2, tool);
    if (r.incremental && NextIncrementalHole(r) != 0) return AbortEnd(p1, p2, tool);
    if (m_ReturnMode == 98 && Rapid(tool, m_Work.rLevel) != 0) return AbortEnd(p1, p2, tool);
    Sleep(0);
  }
  if (m_ReturnMode == 98 && Rapid(tool, m_Work.initialLevel) != 0)
    return AbortEnd(p1, p2, tool);
  if (v.shift && ShiftBack(tool) != 0) return AbortEnd(p1, p2, tool);
  if (RestartSpindle(r.restart) != 0) return AbortEnd(p1, p2, tool);
  EndCycle();
  return 0;
}

int32_t CannedCycleManager::RunDrilling(const Variant& v) {
  DrillRun r;
  if (CheckDrillingBlock(v, r) != 0 || ReadDrillingWords(v, r) != 0) return 1;
  if (v.back) return BackBoring(r);
  const int32_t started = StartDrilling(v, r);
  if (started != kDrillGoOn) return started;
  return DrillHoles(v, r);
}

// G86 at the bottom: the spindle stopped, and the tool held there until it stands still. Only
// a spindle on a machine axis 0 to 7 has a speed to poll; without one the stop sequence alone
// ends the wait. 1 when the cycle is to end by the abort end.
void CannedCycleManager::ReadLevels(bool incremental, bool again) {
  const CannedParam* p = m_Params.p;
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
}

int32_t CannedCycleManager::StopSpindleAtBottom() {
  cyc::CycleChannel& ch = *m_Channel;
  const int32_t spindle = ch.GetSpindleAxis();
  const int32_t machine = spindle >= 0 ? ch.GetMachineAxis(spindle) : -1;
  if (ch.SpindleStop() != 0) {
    ch.Abort();
    return 1;
  }
  if (ch.WaitCycleStart() != 0) return 1;
  if (machine < 0 || machine > 7) return 0;
  while (m_Machine.AxisRpm(machine) != 0) {
    if (ch.WaitCycleStart() != 0) return 1;
    Sleep(0);
  }
  return 0;
}

// G76 and G88: the plane axis and the distance by which the tool leaves the wall. Q along the
// first plane axis; I, J or K along the plane axis whose centre letter it is; a repeat without
// one keeps the shift of the hole before. 1 when the word names neither plane axis.
int32_t CannedCycleManager::ChooseShift(const Variant& v) {
  cyc::CycleChannel& ch = *m_Channel;
  const CannedParam* p = m_Params.p;
  const int32_t p1 = ch.GetPlaneAxis1(), p2 = ch.GetPlaneAxis2();
  if (m_ExecutedCode == 80 && !v.back) {
    m_Work.shiftAxis = p1;
    m_Work.shiftAmount = v.hold ? p[CP_Q].value : 0.0;
  }
  if (p[CP_Q].present) {
    m_Work.shiftAxis = p1;
    m_Work.shiftAmount = p[CP_Q].value;
    return 0;
  }
  const struct {
    int32_t index;
    uint8_t letter;
  } centres[] = {{CP_I, 'I'}, {CP_J, 'J'}, {CP_K, 'K'}};
  for (const auto& c : centres) {
    if (!p[c.index].present) continue;
    m_Work.shiftAmount = p[c.index].value;
    if (ch.GetCentreLetter(p1) == c.letter) m_Work.shiftAxis = p1;
    else if (ch.GetCentreLetter(p2) == c.letter) m_Work.shiftAxis = p2;
    else return 1;
    return 0;
  }
  return 0;
}

// The shift axis at rapid by the shift (sign +1) or back (sign -1); the wait is the tool axis's.
int32_t CannedCycleManager::ShiftMove(int32_t tool, double sign) {
  cyc::CycleChannel& ch = *m_Channel;
  const int32_t axis = m_Work.shiftAxis;
  const double ramp = static_cast<double>(ch.GetRapidRamp());
  ch.MoveAxis(axis, ch.GetRapidFeed(), ramp, ramp,
              ch.GetAxisPosition(axis) + sign * m_Work.shiftAmount);
  return WaitStep(tool);
}

// At the bottom of G76 and G88 on the machine: the dwell, the spindle stopped, then the
// oriented stop (G76, when there is a shift) or the cycle stop that holds G88 there until the
// operator's cycle start. 1 when the cycle is to end by the abort end.
int32_t CannedCycleManager::BottomOfShiftCycle(const Variant& v) {
  if (IsGraphic()) return 0;
  cyc::CycleChannel& ch = *m_Channel;
  if (m_Work.dwellMs > 0.0) ch.Dwell(TruncInt(m_Work.dwellMs));
  for (int32_t stops = v.hold ? 2 : 1; stops > 0; --stops) {
    if (ch.SpindleStop() != 0) {
      ch.Abort();
      return 1;
    }
    if (ch.WaitCycleStart() != 0) return 1;
  }
  if (v.hold) {
    m_Machine.PostCycleStop(m_Kind);
    return 0;
  }
  if (m_Work.shiftAmount != 0.0 && m_Machine.MFunction(m_Kind, 1) != 0) {
    ch.Abort();
    return 1;
  }
  return 0;
}

// One hole from the approach level to the bottom: a single feed (with G82's dwell and G85's
// way back at the feed), or pecks. 1 when the cycle is to end by the abort end.
int32_t CannedCycleManager::DrillHole(const Variant& v, int32_t tool, double direction,
                                      double backOff, bool* resume, double start) {
  cyc::CycleChannel& ch = *m_Channel;
  if (v.peck == 0) {
    if (Feed(tool, m_Work.bottomLevel, m_Work.feed) != 0) return 1;
    if (v.allowP && !v.shift && !IsGraphic() && m_Work.dwellMs > 0.0)
      ch.Dwell(TruncInt(m_Work.dwellMs));
    if (v.code == 86 && !IsGraphic() && StopSpindleAtBottom() != 0) return 1;
    if (v.shift && (BottomOfShiftCycle(v) != 0 || ShiftMove(tool, 1.0) != 0)) return 1;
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

// G87, back boring: with the spindle oriented and the tool shifted off the bore axis it passes
// the bore to the R level below the work, shifts back, starts the spindle and cuts towards the
// bottom level; then oriented and shifted again it returns to the initial level, shifts back
// and starts the spindle. The return mode plays no part.
int32_t CannedCycleManager::BackBoring(DrillRun& r) {
  const int32_t p1 = r.p1, p2 = r.p2, tool = r.tool;
  cyc::CycleChannel& ch = *m_Channel;
  const CannedParam* p = m_Params.p;
  if (m_SpindleCode == 5) return 1;
  // The direction to start the spindle in: the outputs, M3 or M4 of the block, or the hole
  // before; the machine refuses a hole with none.
  int32_t memory = m_ExecutedCode == 87 ? m_Work.spindleMemory : 0;
  m_Machine.WaitRealTimeCycle();
  if (!IsGraphic()) {
    const int32_t running = m_Machine.SpindleRunningDirection();
    if (running == 1) memory = 3;
    else if (running == -1) memory = 4;
  }
  if (m_SpindleCode == 3) memory = 3;
  if (m_SpindleCode == 4) memory = 4;
  if (!IsGraphic() && memory == 0) return 1;
  m_Work.spindleMemory = memory;

  QueueBlock(r.x, r.y, p1, p2, tool, r.direction, 0);
  if (QueueMove(r.move, ch.GetRapidFeed(), static_cast<double>(ch.GetRapidRamp())) != 0)
    return AbortEnd(p1, p2, tool);
  if (ch.WaitCycleStart() != 0) return AbortEnd(p1, p2, tool);
  cyc::CycleSteps st(ch, m_Machine);
  if (st.CoolantByCode(m_CoolantCode) != cyc::STEP_OK) return AbortEnd(p1, p2, tool);
  if (p[CP_S].present && st.SpindleSpeed(TruncInt(p[CP_S].value)) != cyc::STEP_OK)
    return AbortEnd(p1, p2, tool);
  if (p[CP_L].present && p[CP_L].value == 0.0) {
    EndCycle();
    return 0;
  }

  auto fail = [&] {
    ch.Abort();
    return 1;
  };
  // Spindle stopped and, for a shift, oriented; on the graphic channel nothing of it.
  auto stopAndOrient = [&] {
    if (IsGraphic()) return 0;
    if (ch.SpindleStop() != 0) return fail();
    if (ch.WaitCycleStart() != 0) return 1;
    if (m_Work.shiftAmount != 0.0 && m_Machine.MFunction(m_Kind, 1) != 0) return fail();
    return 0;
  };
  auto releaseAndStart = [&] {
    if (!IsGraphic() && m_Work.shiftAmount != 0.0 && m_Machine.MFunction(m_Kind, 2) != 0)
      return fail();
    if (memory == 3 || memory == 4) return st.StartSpindle(memory == 3 ? 1 : -1);
    return 0;
  };
  const double absL = std::fabs(p[CP_L].value);
  for (int32_t count = 0;; ++count) {
    ch.SetCycleScratchValue(absL - count);
    if (stopAndOrient() || ShiftMove(tool, 1.0) || Rapid(tool, m_Work.rLevel) ||
        ShiftMove(tool, -1.0) || releaseAndStart() || Feed(tool, m_Work.bottomLevel, m_Work.feed))
      return AbortEnd(p1, p2, tool);
    if (!IsGraphic() && m_Work.dwellMs > 0.0) ch.Dwell(TruncInt(m_Work.dwellMs));
    if (stopAndOrient() || ShiftMove(tool, 1.0) || Rapid(tool, m_Work.initialLevel) ||
        ShiftMove(tool, -1.0) || releaseAndStart())
      return AbortEnd(p1, p2, tool);
    if (!p[CP_L].present || count >= TruncInt(absL - 1.0)) break;
    if (r.incremental && NextIncrementalHole(r) != 0) return AbortEnd(p1, p2, tool);
    Sleep(0);
  }
  EndCycle();
  return 0;
}
