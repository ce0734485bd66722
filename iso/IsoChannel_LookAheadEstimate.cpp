// The graphic channel's time estimate in the look-ahead mode: its moves go in batches of 500 to
// a block preparation of its own, which plays the prepared blocks as the machine's pipeline
// would and reports the time at which each block starts.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/CNC.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"
#include "motion/planner/BlockPipeline.h"
#include "motion/planner/BlockPreparation.h"

// The batch is gathered in the preparation's own hand-over entries, which it reads only when a
// count is handed to it.
struct ChannelLookAheadEstimate::LookAheadEstimator {
  BlockPipeline EstimatorPipeline;
  BlockPreparation EstimatorPreparation;
};
static_assert(ChannelLookAheadEstimate::LOOK_AHEAD_BATCH <= BlockPreparation::kEntries);

ChannelLookAheadEstimate::LookAheadEstimatorOwner::~LookAheadEstimatorOwner() {
  delete m_Estimator;
}

ChannelLookAheadEstimate::LookAheadEstimator&
ChannelLookAheadEstimate::LookAheadEstimatorOwner::Get() {
  if (!m_Estimator) m_Estimator = new LookAheadEstimator();
  return *m_Estimator;
}

namespace {

constexpr int32_t kSearchBack = 100;
constexpr int32_t kSearchBlocks = 200;

// A setting of a channel axis; 0 for an axis the channel does not have.
double AxisSetting(int32_t machineAxis, int32_t id) {
  return machineAxis >= 0 ? g_CNC.Axes().GetAxisParam(machineAxis, id) : 0.0;
}

// The estimator's source reference of a line is the line + 1: the closing blocks that the end
// of input adds carry 0 and so name no program line.
uint32_t SourceRefOfLine(int32_t line) {
  return line >= 0 ? static_cast<uint32_t>(line) + 1u : 0u;
}

bool HasGeometry(const PathRecord& p) {
  if (p.motionKind == 0 || p.motionKind == 1) return true;
  if (p.motionKind != 2 && p.motionKind != 3) return false;
  return p.planeAxis1 >= 0 && p.planeAxis1 < CHANNEL_AXES && p.planeAxis2 >= 0 &&
         p.planeAxis2 < CHANNEL_AXES;
}

}  // namespace

// A move at no feed (0, below 0, no number) is refused on the machine: it takes no time.
bool IsoChannel::CountsForEstimate(const PathRecord& p) {
  return p.moveValue > 0.0 && std::isfinite(p.moveValue) && (p.flags & 0x12) != 0 && !(p.flags & 0x20) && !(p.flags2 & 1);
}

// Configures the estimator from the channel's ramps, axis settings and look-ahead tolerance,
// and starts it at the end of the last estimated move.
void IsoChannel::StartLookAheadEstimate() {
  LookAheadEstimator& e = m_LookAheadEstimator.Get();
  m_MoveBatchCount = 0;
  m_MoveSequence = 1;
  m_LastReportTime = 0.0;
  MotionConfig& c = e.EstimatorPipeline.Config;
  c = MotionConfig{};
  for (int32_t a = 0; a < kMotionAxes; ++a) {
    int32_t m = GetMachineAxis(a);
    double accel = AxisSetting(m, 5);
    AxisDynamics& d = c.Axes[a];
    d.WorkAcceleration = m_WorkRampValue != 0 ? m_WorkRampValue : accel;
    d.RapidAcceleration = m_RampValue != 0 ? m_RampValue : accel;
    d.MaxSpeed = AxisSetting(m, 31);
    d.SecondSpeed = AxisSetting(m, 32);
    d.Jerk = AxisSetting(m, 9) / 1000.0;
    d.Kind = AxisSetting(m, 34) != 0.0 ? 2 : 1;
  }
  c.TickRate = 1000.0 / g_CNC.GetTickPeriod();
  c.Tolerance = c.MergeTolerance = c.MergeMaxRotary = m_LookAheadTolerance;
  c.MergeCount = m_LookAheadParameter;
  c.AxisCount = m_AxisCount;
  BlockPreparation& prep = e.EstimatorPreparation;
  e.EstimatorPipeline.Init(1);
  prep.Config = c;
  prep.SetRing(&e.EstimatorPipeline.GetRing());
  prep.InitDynamics(1);
  e.EstimatorPipeline.Reset(m_SimPrevPosition);
  PreparationStart start;  // no software limits: the estimate checks no travel
  std::copy(m_SimPrevPosition, m_SimPrevPosition + kMotionAxes, start.Start);
  prep.Reset(start);
}

void IsoChannel::QueueLookAheadMove() {
  const PathRecord& p = m_CurrentPathRecord;
  bool moved = !std::equal(p.end, p.end + CHANNEL_AXES, m_SimPrevPosition);
  bool counts = CountsForEstimate(p) && HasGeometry(p);
  if (counts) AddLookAheadMove();
  std::copy(p.end, p.end + CHANNEL_AXES, m_SimPrevPosition);
  if (counts || !moved) return;
  // The path jumped without time (the first move of a run, say): the moves before the jump are
  // timed, and the estimator starts again where the path now stands.
  FlushLookAheadEstimate();
  StartLookAheadEstimate();
}

// The move of the current path record as the next entry of the batch.
void IsoChannel::AddLookAheadMove() {
  LookAheadEstimator& est = m_LookAheadEstimator.Get();
  const PathRecord& p = m_CurrentPathRecord;
  MoveEntry& e = est.EstimatorPreparation.Entries()[m_MoveBatchCount];
  e = MoveEntry{};
  e.MoveId = static_cast<uint32_t>(m_MoveSequence);
  e.SourceRef = SourceRefOfLine(p.sourceLine);
  e.Motion = p.motionKind == 2 ? 2 : (p.motionKind == 3 ? 1 : 0);
  e.RapidFlag = p.motionKind == 0 ? 1u : 0u;
  for (int32_t a = 0; a < kMotionAxes; ++a) {
    e.Target[a] = p.end[a];
    if (p.end[a] != m_SimPrevPosition[a]) e.AxisMask |= 1u << a;
  }
  e.Feed = p.moveValue;
  if (e.Motion != 0) {
    e.ArcAxis1 = p.planeAxis1;
    e.ArcAxis2 = p.planeAxis2;
    e.Centre1 = p.centre[p.planeAxis1];
    e.Centre2 = p.centre[p.planeAxis2];
  } else {
    e.ArcAxis1 = e.ArcAxis2 = 0;
  }
  ++m_MoveBatchCount;
  ++m_MoveSequence;
  if (m_MoveBatchCount >= LOOK_AHEAD_BATCH) ProcessLookAheadBatch();
}

// Hands the batch (or, with a count of -1, the end of input) to the estimator and adds the
// time between the execution reports to the estimate.
void IsoChannel::ProcessLookAheadBatch() {
  LookAheadEstimator* est = m_LookAheadEstimator.Find();
  if (!est) {
    m_MoveBatchCount = 0;
    return;
  }
  BlockPreparation& prep = est->EstimatorPreparation;
  prep.HandOverCount = 0;
  if (prep.Process().State == 0) {
    prep.HandOverCount = m_MoveBatchCount;
    prep.Process();
  }
  m_MoveBatchCount = 0;
  int32_t count = prep.GetReportCount();
  if (count <= 0) return;
  std::vector<ExecutionReport> reports(static_cast<size_t>(count));
  int32_t n = prep.PopReports(reports.data());
  bool record = plcbit::Flag(g_CNC.Plc(), plcbit::kAutoMode);
  for (int32_t i = 0; i < n; ++i) {
    const ExecutionReport& r = reports[static_cast<size_t>(i)];
    if (r.Time > m_LastReportTime) m_PathRecords.m_SimulatedTime += r.Time - m_LastReportTime;
    m_LastReportTime = r.Time;
    if (record) RecordReportTime(r.SourceRef, n, i);
  }
}

// The block of the report's line, searched near the block running, carries the time reached.
void IsoChannel::RecordReportTime(uint32_t sourceRef, int32_t reports, int32_t index) {
  if (sourceRef == 0) return;
  int32_t line = static_cast<int32_t>(sourceRef - 1u);
  int32_t slot = m_ExecPos.slot;
  if (slot < 0 || slot >= PROGRAM_SLOTS) return;
  CompiledProgram& p = m_Programs[slot];
  int32_t count = p.GetBlockCount();
  int32_t from = std::min(m_ExecPos.block - reports + index - kSearchBack, line - kSearchBack);
  from = std::max(from, 0);
  for (int32_t b = from; b < from + kSearchBlocks && b < count && IsProgramActive() == 1; ++b) {
    BlockEntry e = p.OwnBlock(b);
    if (e.sourceLine != line) continue;
    p.SetBlockTime(b, TruncInt(m_PathRecords.m_SimulatedTime));
    return;
  }
}

// Leaving the look-ahead mode: the moves still queued are timed up to the end of the path.
void IsoChannel::FlushLookAheadEstimate() {
  if (m_MoveBatchCount > 0) ProcessLookAheadBatch();
  if (m_MoveSequence > 1) {
    m_MoveBatchCount = -1;
    ProcessLookAheadBatch();
  }
  m_MoveBatchCount = 0;
  m_MoveSequence = 1;
}
