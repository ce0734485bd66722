// Time estimate of the graphic channel's simulation, and the elapsed and remaining times of a run.
#include <cmath>

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"

namespace {

constexpr double kTwoPi = 6.2831854820251465;

// Length of an arc about its centre; an arc that ends where it starts is a full circle.
double ArcLength(const PathRecord& p, const double* start) {
  int32_t a1 = p.planeAxis1, a2 = p.planeAxis2;
  if (a1 < 0 || a1 >= CHANNEL_AXES || a2 < 0 || a2 >= CHANNEL_AXES) return 0.0;
  double r = std::hypot(p.end[a1] - p.centre[a1], p.end[a2] - p.centre[a2]);
  double a0 = std::atan2(start[a2] - p.centre[a2], start[a1] - p.centre[a1]);
  double a = std::atan2(p.end[a2] - p.centre[a2], p.end[a1] - p.centre[a1]);
  if (a == a0) return kTwoPi * r;
  if (p.motionKind == 2 && a > a0) a -= kTwoPi;
  if (p.motionKind == 3 && a < a0) a += kTwoPi;
  return std::fabs(a - a0) * r;
}

double StraightLength(const PathRecord& p, const double* start) {
  auto over = [&](int32_t n) {
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) sum += (p.end[i] - start[i]) * (p.end[i] - start[i]);
    return std::sqrt(sum);
  };
  if (!g_CNC.Axes().IsChannelMode()) return over(CHANNEL_AXES);
  double length = over(3);
  return length < 1e-06 ? over(CHANNEL_AXES) : length;
}

// The override percent of the selector that the machine axis follows.
double AxisOverride(int32_t machineAxis) {
  if (machineAxis < 0) return 100.0;
  return g_CNC.GetOverride(axp::Int(machineAxis, axp::IN_POSITION));
}

}  // namespace

// After every move: timed at once, or queued for the look-ahead estimate, which is timed as a
// whole once the look-ahead mode ends.
void IsoChannel::UpdateSimulation() {
  if (m_Kind != CH_GRAPHIC) return;
  if (m_LookAheadMode) {
    if (!m_PrevLookAheadMode) StartLookAheadEstimate();
    QueueLookAheadMove();
  } else if (m_PrevLookAheadMode) {
    FlushLookAheadEstimate();
  } else {
    EstimateMoveTime();
  }
  m_PrevLookAheadMode = m_LookAheadMode;
}

// The time of the move just recorded, at its feed.
void IsoChannel::EstimateMoveTime() {
  const PathRecord& p = m_CurrentPathRecord;
  double f = p.moveValue / 60.0;
  double time = 0.0;
  if (CountsForEstimate(p) && f != 0.0) {
    if (p.motionKind == 0 || p.motionKind == 1) time = StraightLength(p, m_SimPrevPosition) / f;
    else if (p.motionKind == 2 || p.motionKind == 3) time = ArcLength(p, m_SimPrevPosition) / f;
  }
  for (int32_t a = 0; a < CHANNEL_AXES; ++a) m_SimPrevPosition[a] = p.end[a];
  // Most calls come between moves and add nothing: the estimate is changed only by a time.
  if (time != 0.0) m_PathRecords.m_SimulatedTime += time;
  RecordBlockTime();
}

// The PLC's automatic mode, read once per tick of a run: the estimate asks at every block, and
// the flag, read under the scheduler lock, changes with the PLC's scan.
bool IsoChannel::AutoModeThisTick() {
  const uint64_t tick = krn::TickCount();
  if (tick != m_AutoModeTick) {
    m_AutoMode = plcbit::Flag(g_CNC.Plc(), plcbit::kAutoMode);
    m_AutoModeTick = tick;
  }
  return m_AutoMode;
}

// Every block carries the estimated time at which it is reached.
void IsoChannel::RecordBlockTime() {
  if (!AutoModeThisTick()) return;
  int32_t slot = m_ExecPos.slot, block = m_ExecPos.block;
  if (slot < 0 || slot >= PROGRAM_SLOTS) return;
  CompiledProgram& p = m_Programs[slot];
  if (block < 0 || block >= p.GetBlockCount()) return;
  p.SetBlockTime(block, TruncInt(m_PathRecords.m_SimulatedTime));
}

// A threading pass of the given length at `speed` revolutions per minute.
void IsoChannel::AddSimulatedTime(double length, double pitch, double speed) {
  if (m_Kind != CH_GRAPHIC || pitch == 0.0 || speed == 0.0) return;
  m_PathRecords.m_SimulatedTime += std::fabs(length * 60.0 / (pitch * speed));
  RecordBlockTime();
}

int32_t IsoChannel::GetSimulatedTime() const {
  return m_Kind == CH_GRAPHIC ? TruncInt(m_PathRecords.m_SimulatedTime) : 0;
}

int32_t IsoChannel::GetElapsedTime() {
  if (m_RunStartTime < 1) return 0;
  if (m_RunEndTime > 0) {
    int32_t t = m_RunEndTime - m_RunStartTime;
    return t >= 0 ? t : 0;
  }
  int32_t t = g_CNC.GetTimeSeconds() - m_RunStartTime;
  return t > 0 ? t : 0;
}

// The estimate less the time the ISO channel has run, scaled by the override; at least 1 s.
// The estimate times the moves at their programmed feeds only (no ramps, waits, spindle or tool
// changes), so a run outlasts it: the time still to go from the block the run stands on (the
// time the simulation reached it), when more, is what is left. Nothing estimated (a program
// without a move) leaves nothing to go. A program the ISO channel runs line by line is never
// estimated: its remaining time is unknown. A run that M30 has ended has nothing left.
int32_t IsoChannel::GetSimulatedRemainingTime(int32_t channel, int32_t line) {
  if (m_Kind != CH_GRAPHIC || channel < 0 || channel > 3) return 0;
  IsoChannel& running = g_CNC.Iso().Channel(channel);
  if (running.IsProgramPrecompiled() != 1 || running.IsLineByLineRun()) return kTimeUnknown;
  const int32_t total = GetSimulatedTime();
  if (total <= 0 || running.m_ProgramEndReached) return 0;
  int32_t r = total - running.GetElapsedTime();
  if (line >= 0) {
    const int32_t b = FindBlockOfLine(SLOT_MAIN, line);
    const int32_t reached = b >= 0 ? m_Programs[SLOT_MAIN].GetBlock(b).fourth : 0;
    if (reached > 0 && total - reached > r) r = total - reached;
  }
  if (r < 1) return 1;
  // The running channel's own axis: this channel's tables are rebuilt by each graphic compile.
  int32_t o = TruncInt(AxisOverride(running.GetMachineAxis(0)));
  if (o > 0) r = static_cast<int32_t>(static_cast<int64_t>(r) * 100 / o);
  return r;
}

// The remaining time from the block times the simulation recorded: the total less the time at
// which the block before the given one is reached, less the time spent at it so far (frozen
// while the cycle is held); at least 1 s, scaled by the override.
int32_t IsoChannel::GetRemainingTime(int32_t block, int32_t slot, int32_t line) {
  if (m_Kind != CH_GRAPHIC || slot < 0 || slot >= PROGRAM_SLOTS) return 0;
  CompiledProgram& p = m_Programs[slot];
  int32_t b = line >= 0 ? FindBlockOfLine(slot, line) : block;
  if (b <= 0 || b >= p.GetBlockCount()) return 0;
  b -= 1;
  // Inside a loop or with values pushed the block of the last call stands.
  if (m_ValueCount > 0 && m_RemainingBlock >= 0) b = m_RemainingBlock;
  int32_t now = g_CNC.GetTimeMs();
  if (b != m_RemainingBlock) {
    m_RemainingBlock = b;
    m_RemainingAtBlockMs = 0;
  } else {
    PLC_Module& plc = g_CNC.Plc();
    bool held = plcbit::Flag(plc, plcbit::kCycleStop) || !plc.GetFlagBit(3, 3) ||
                !plc.GetFlagBit(3, 4) || AxisOverride(GetMachineAxis(0)) <= 0.0;
    if (!held)
      m_RemainingAtBlockMs += static_cast<int32_t>(static_cast<uint32_t>(now) -
                                                   static_cast<uint32_t>(m_RemainingLastMs));
  }
  m_RemainingLastMs = now;
  int32_t r = GetSimulatedTime() - p.GetBlock(b).fourth - m_RemainingAtBlockMs / 1000;
  if (r < 1) r = 1;
  int32_t o = TruncInt(AxisOverride(GetMachineAxis(0)));
  if (o > 0) r = static_cast<int32_t>(static_cast<int64_t>(r) * 100 / o);
  return r;
}

int32_t IsoChannel::GetProgressForLedBar() {
  IsoChannel& graphic = g_CNC.Iso().Channel(CH_GRAPHIC);
  if (m_Kind != CH_ISO1 || !plcbit::Flag(g_CNC.Plc(), plcbit::kAutoMode) ||
      graphic.IsGraphCompileRunning())
    return 0;
  ExecutionPosition pos;
  GetExecutionPosition(&pos);
  if (pos.inMacro) return -1;
  int32_t lines = m_Sources[SLOT_MAIN].GetLineCount();
  if (lines == 0) return 0;
  if (m_StreamedMode || m_DncMode) {
    if (!m_StreamedMode || pos.fileSize <= 0) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(pos.bytesRead) * 100 / pos.fileSize);
  }
  int32_t s = GetCurrentSourceLine();
  if (s < 0) s = -1;
  int32_t total = graphic.GetSimulatedTime();
  if (total > 0) {
    int32_t left = graphic.GetRemainingTime(-1, SLOT_MAIN, s);
    if (left < 0) left = 0;
    if (left > total) left = total;
    return static_cast<int32_t>(static_cast<int64_t>(total - left) * 100 / total);
  }
  if (s > lines) s = lines;
  return s * 100 / lines;
}
