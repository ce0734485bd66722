// Run-time estimation of a block preparation without a pipeline: after every enqueue the
// queued blocks are played tick by tick (no override, hold, stop or speed filter) and one
// execution report is written at the start of every block.
#pragma once

#include <cstdint>

#include "motion/planner/BlockRecords.h"
#include "motion/planner/BlockRing.h"
#include "motion/planner/FeedLimits.h"

class BlockEstimator {
 public:
  static constexpr int32_t kReports = 4005;
  static constexpr int32_t kBlocksPerStep = 500;

  void Init(BlockRing* ring, const FeedLimits* limits);
  void Reset(const double start[kMotionAxes]);
  void Step();
  bool Done() const { return m_Phase == 3; }
  int32_t GetReportCount() const { return m_ReportCount; }
  int32_t PopReports(ExecutionReport* out);
  double* Interp() { return m_Interp; }
  double* Out() { return m_Out; }
  double ElapsedTicks() const { return m_ElapsedTicks; }

 private:
  bool TakeFirstBlock();
  void SimulateBlocks(int32_t& budget);
  bool SimulateTick(const PreparedBlock& b);
  double LimitSpeed(const BlockSpeedRecord& s, double ve);
  bool EndBlock();
  void BeginBlock(PreparedBlock& b);
  void StopBlock();
  void AdvanceCursors();
  void WriteReport(const PreparedBlock& b);
  void SetPositions(const PreparedBlock& b);

  BlockRing* m_Ring = nullptr;
  const FeedLimits* m_Limits = nullptr;
  int32_t m_Phase = 0;
  double m_R = 0.0;        // distance left in the executing block
  double m_Speed = 0.0;
  double m_ElapsedTicks = 0.0;
  int32_t m_TailCounter = 0;
  double m_TailSpeed = 0.0;
  double m_Interp[kMotionAxes] = {};
  double m_Out[kMotionAxes] = {};
  ExecutionReport m_Reports[kReports];
  int32_t m_ReportWrite = 0, m_ReportRead = 0, m_ReportCount = 0;
};
