// Interpolation stage: once per tick the planning moves the path speed towards the feed within
// the block's acceleration and end-speed limits, and the output stage smooths that speed and
// advances the output path, from which every axis position (line or arc) is formed with the
// head and table offsets. Also carries out hold, release, stop and limit-switch commands.
// Stepped only from its owner's tick; it shares nothing with the preparation but the ring.
#pragma once

#include <cstdint>

#include "motion/planner/BlockRing.h"
#include "motion/planner/MotionConfig.h"
#include "motion/planner/SpeedFilter.h"

struct PipelineTickCommand {
  int32_t Command = 0;  // 0 none, 1 hold, 2 release, 3 acknowledge, 4 stop
  double FeedOverride = 1.0;
  double RapidOverride = 1.0;
  uint8_t OverrideCapped = 0;
  double Setting11 = 0.0;  // mm/min for working moves while OverrideCapped
  uint8_t NegativeLimitSwitch[kMotionAxes] = {};
  uint8_t PositiveLimitSwitch[kMotionAxes] = {};
};

struct PipelineTickOutput {
  double OutPosition[kMotionAxes] = {};
  double BlockEnd[kMotionAxes] = {};
  double InterpPosition[kMotionAxes] = {};
  double SetPosition[kMotionAxes] = {};
  double AxisSpeed[kMotionAxes] = {};  // mm/min
  double AxisAccel[kMotionAxes] = {};  // mm/s^2
  double AxisJerk[kMotionAxes] = {};   // mm/s^3
  double PathFeed = 0.0;
  double CommandedFeed = 0.0;
  double FilteredFeed = 0.0;
  double OutRemaining = 0.0;
  double Remaining = 0.0;
  uint8_t NotHeld = 1;
  uint8_t HoldAck = 0;
  uint8_t HeadActive = 0;
  uint8_t TableActive = 0;
  uint32_t LimitError = 0;
  int32_t LimitDirection = 0;
  int32_t LimitAxis = 0;
};

class BlockPipeline {
 public:
  enum PipelineState : int32_t {
    kWaiting = 0, kRunning = 1, kStopping = 2, kFinished = 3, kStarved = 4, kNotStepped = 5
  };

  BlockPipeline() = default;
  virtual ~BlockPipeline() = default;
  void Init(uint8_t mode);
  BlockRing& GetRing() { return m_Ring; }
  const BlockRing& GetRing() const { return m_Ring; }
  void Reset(const double start[kMotionAxes]);
  void Step(const PipelineTickCommand& in, PipelineTickOutput& out);

  // Values of the last tick, for the owner's queries.
  int32_t GetState() const { return m_State; }
  bool IsAxisMoving(int32_t a) const { return m_Moving[a] != 0; }
  bool IsRunActive() const { return m_RunActive != 0; }
  bool RingHasNoRoom() const { return !m_Ring.HasRoom(); }
  int32_t GetPlanCount() const { return m_Ring.GetPlanCount(); }
  double GetAxisSpeed(int32_t a) const { return m_Velocity[a] * m_TicksPerMinute; }
  double GetSetPosition(int32_t a) const { return m_Set[a]; }
  double GetOutPosition(int32_t a) const { return m_Out[a]; }
  double GetBlockEnd(int32_t a) const { return m_BlockEnd[a]; }
  double GetPathFeed() const { return m_PathFeed; }
  double GetPathAcceleration() const;
  double GetProgrammedFeed() const;
  int32_t GetMotionKind() const;
  uint32_t GetSourceRef() const { return OutputBlock().SourceRef; }
  bool IsHeadActive() const { return m_Ring.Axes().HeadActive & kTransformActive; }
  bool IsTableActive() const { return m_Ring.Axes().TableActive & kTransformActive; }
  double GetTickCount() const { return m_TickCount; }
  double GetTotalDistance() const { return m_TotalDistance; }

  MotionConfig Config;

 private:
  const PreparedBlock& OutputBlock() const {
    return m_FilterC ? m_Ring.OutBlock() : m_Ring.PlanBlock();
  }
  void TakeCommand(const PipelineTickCommand& in);
  void Supervise(const PipelineTickCommand& in);
  void StateStart();
  void StateRun(const PipelineTickCommand& in);
  double TargetSpeed(const PreparedBlock& b, const PipelineTickCommand& in) const;
  double EndSpeedInUse(const PreparedBlock& b, const PipelineTickCommand& in, double ve) const;
  double BrakingLimit(const BlockSpeedRecord& s, double ve, double a, double d);
  bool QueueStopAtLeast(double v, double mra, double queued);
  void Advance(double vmax, double vt);
  void StopAtBlockEnd(double vt, double a);
  bool ChangeBlocks(double v, double travel);
  void TakeNextBlock(double v);
  void EndNow();
  void EndAtBlockEnd();
  void Starve();
  void StateBlockEnd();
  void FinishRun();
  void StateStarved();
  void AdvanceAllCursors();
  void OutputStage();
  void TakeOutputBlocks(double& w);
  void ApplyDistance(double w);
  void Positions();
  void WriteOutput(PipelineTickOutput& __restrict out);

  BlockRing m_Ring;
  uint8_t m_Mode = 0;
  int32_t m_State = kWaiting;
  // A divisor that is a power of two divides as its exact reciprocal multiplies.
  struct Divisor {
    double Value = 1.0, Reciprocal = 1.0;
    bool PowerOfTwo = true;
    void Set(double d);
    // out[a] := x[a] * scale / Value for every axis.
    void DivideAll(const double* x, double scale, double* out) const {
      if (PowerOfTwo) {
        for (int a = 0; a < kMotionAxes; ++a) out[a] = x[a] * scale * Reciprocal;
      } else {
        for (int a = 0; a < kMotionAxes; ++a) out[a] = x[a] * scale / Value;
      }
    }
  };

  double m_CycleMs = 1.0, m_TicksPerMinute = 60000.0, m_TickRate2 = 1e6, m_TickRate3 = 1e9;
  Divisor m_CycleMs2, m_CycleMs3;  // per tick^2 and per tick^3 to per second^2 and ^3
  double m_Tolerance = 0.025;
  double m_AxisSpeedLimit[kMotionAxes] = {};

  uint8_t m_HoldRequest = 0, m_ReleaseRequest = 0, m_AckRequest = 0;
  uint8_t m_Hold = 0, m_Stopped = 0, m_ReleasePending = 0, m_HoldPending = 0, m_HoldAck = 0;
  uint8_t m_Aborting = 0;
  uint8_t m_LimitHit = 0;
  int32_t m_LimitDirection = 0, m_LimitAxis = 0;
  uint32_t m_LimitError = 0;
  bool m_SyncReachedPending = false;

  double m_PathSpeed = 0.0, m_FilteredSpeed = 0.0, m_PrevFilteredSpeed = 0.0;
  double m_Remaining = 0.0, m_OutRemaining = 0.0;
  double m_DistanceCarry = 0.0;
  int64_t m_OutCarry = 0;
  double m_TotalDistance = 0.0, m_TickCount = 0.0;
  double m_EndSpeedInUse = 0.0, m_Override = 1.0, m_FeedScaleInUse = 1.0;
  double m_OutFeedScale = 1.0, m_OutPlannerValue = 0.0;  // of the last block at the output cursor
  double m_PathFeed = 0.0;
  // The speed from which the path stops within a part of the queue, for the queue's stop limit.
  double m_BoundLength = 0.0, m_BoundAccel = 0.0, m_BoundSpeed = 0.0;
  int32_t m_TailTicks = 0, m_TailCounter = 0;
  double m_TailSpeed = 0.0;
  double m_LatchedSpeed = 0.0;
  uint8_t m_SpeedLatched = 0;
  int32_t m_StarveBudget = 0, m_RoomCounter = 0;
  uint8_t m_InMotion = 0, m_RunActive = 0;

  double m_Interp[kMotionAxes] = {}, m_Set[kMotionAxes] = {}, m_Out[kMotionAxes] = {};
  double m_BlockEnd[kMotionAxes] = {}, m_PrevOut[kMotionAxes] = {};
  double m_Velocity[kMotionAxes] = {}, m_Accel[kMotionAxes] = {}, m_Jerk[kMotionAxes] = {};
  uint8_t m_Moving[kMotionAxes] = {};

  bool m_FilterC = true, m_FilterB = false;
  SpeedFilter m_SpeedFilter;
  SpeedFilter m_PositionFilter[kMotionAxes];
};
