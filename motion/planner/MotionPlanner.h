// The program-mode half of a channel motion object. The ISO channel's thread adds moves, which
// are buffered as move entries and handed 500 at a time (or all at the end of input) to the
// block preparation; the real-time tick steps the block pipeline, whose set-points the channel
// applies. Hold, release and stop requests and the limit switches become the pipeline's tick
// command. The two threads share only the preparation's state word, the block ring and the
// request words; no lock is taken.
#pragma once

#include <atomic>
#include <cstdint>

#include "motion/planner/BlockPipeline.h"
#include "motion/planner/BlockPreparation.h"
#include "motion/planner/HeadTableDescription.h"
#include "motion/planner/ArcMove.h"
#include "motion/planner/LineMove.h"

class FrameSet;
class HeadTableKinematics;

// Settings codes of MotionPlanner::SetAxisSetting and SetSetting; the channel passes its axis
// settings (axs::) on under these.
namespace plan {

enum AxisSetting : int32_t {
  MAX_SPEED = 0,          // axs::MAX_SPEED
  MAX_ACCEL = 1,          // axs::MAX_ACCEL
  JERK = 2,               // axs::JERK
  MODULO_PERIOD = 3,      // axs::MODULO_PERIOD
  HW_LIMIT_PLUS_ON = 4,   // axs::HW_LIMIT_PLUS_ON
  HW_LIMIT_MINUS_ON = 5,  // axs::HW_LIMIT_MINUS_ON
  SW_LIMIT_PLUS_ON = 6,   // axs::SW_LIMIT_PLUS_ON
  SW_LIMIT_MINUS_ON = 7,  // axs::SW_LIMIT_MINUS_ON
  SW_LIMIT_PLUS = 8,      // axs::SW_LIMIT_PLUS
  SW_LIMIT_MINUS = 9,     // axs::SW_LIMIT_MINUS
  SECOND_SPEED = 12,      // axs::MAX_SPEED_KINEMATICS
};

enum Setting : int32_t {
  TOLERANCE = 0,         // axs::TOLERANCE
  CONTROL_SETTING = 10,  // axs::CONTROL_SETTING (kept, not used)
  CONTROL_SPEED = 11,    // axs::CONTROL_SPEED
};

}  // namespace plan

// Filled by the channel's cyclic step before every tick.
struct PlannerTickInput {
  // Written by the tick, read also by the channel's thread when it adds a move: only through
  // BlockedWord.
  uint32_t Blocked = 0;
  uint32_t CapOverrides = 0;
  double FeedOverride = 1.0, RapidOverride = 1.0;
  double ActualPosition[8] = {};
  int32_t PositiveLimitInput[8] = {};
  int32_t NegativeLimitInput[8] = {};
  uint32_t SoftLimitsActive = 0;
};

// The blocked word of a tick's input, which the tick writes and a move's producer reads.
inline std::atomic_ref<uint32_t> BlockedWord(const PlannerTickInput& in) {
  return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(in.Blocked));
}

// Written by every planner step: positions without the axis offsets.
struct PlannerTickOutput {
  double Position[8] = {};
  double SetPoint[8] = {};
};

// Per axis; positions include the axis offset.
struct PlannerAxis {
  double Position = 0.0;
  double SetPoint = 0.0;
  double LastTarget = 0.0;
  double MaxSpeed = 9000.0;     // mm/min
  double SecondSpeed = 4500.0;  // mm/min
  double MaxAccel = 2500.0;     // mm/s^2
  double Jerk = 30000.0;
  double ModuloPeriod = 0.0;
  int32_t HwLimitPosEnable = 0, HwLimitNegEnable = 0;
  int32_t SwLimitPosEnable = 0, SwLimitNegEnable = 0;
  double SwLimitPos = 0.0, SwLimitNeg = 0.0;
  double SmoothingTime = 0.0;  // s, over which the axis's set-point smoother spreads a speed step
};

class MotionPlanner {
 public:
  static constexpr int32_t kBufferSize = 500;

  MotionPlanner();
  virtual ~MotionPlanner() = default;

  void LoadAxisPosition(int32_t axis, double position, double offset);
  int32_t Start(double cycleTime, const PlannerTickInput* input, int32_t axisCount,
                double workAccel, double rapidAccel, int32_t mergeCount,
                HeadTableKinematics* head, HeadTableKinematics* table, FrameSet* frames);
  // A straight move of one to five axes; the ramp is the planner's own, not the move's.
  int32_t AddLine(FrameSet* f, const LineMove& m);
  // An arc in a plane of the linear roles, helical with its third axis; the ramp and the
  // interpolation word are the planner's own.
  int32_t AddArc(FrameSet* f, const ArcMove& m);
  int32_t HandOverFullBuffer();
  int32_t HandOverAllMoves();
  const PreparationStatus& Poll();
  int32_t Service();
  int32_t Flush();
  int32_t Step(const PlannerTickInput* input, PlannerTickOutput* output);

  void RequestStop() { m_StopRequest = 1; }
  void RequestHold() { m_HoldRequest = 1; }
  void RequestRelease() { m_ReleaseRequest = 1; }
  void StopAndWait();
  int32_t IsBusy() const;
  int32_t IsNearlyFull();
  int32_t GetPendingBlockCount() const { return m_Pipeline.GetPlanCount(); }
  int32_t IsAxisInMotion(int32_t axis) const;
  double GetAxisSpeed(int32_t axis) const;
  double GetPathFeed() const { return m_Pipeline.GetPathFeed(); }
  double GetPathAcceleration() const { return m_Pipeline.GetPathAcceleration(); }
  double GetProgrammedFeed() const { return m_Pipeline.GetProgrammedFeed(); }
  int32_t GetMotionKind() const { return m_Pipeline.GetMotionKind(); }
  int32_t GetCurrentBlockId() const;
  double GetLastTarget(int32_t axis) const;
  double GetAxisBlockEnd(int32_t axis) const;
  double GetAxisSetPosition(int32_t axis) const;
  double GetAxisOffset(int32_t axis) const { return IsAxis(axis) ? m_AxisOffset[axis] : 0.0; }
  int32_t GetKinematicsState(int32_t table) const;
  int32_t ActivateKinematics(int32_t table);
  int32_t DeactivateKinematics(int32_t table);

  void SetAxisSetting(int32_t axis, int32_t code, double value);
  void SetSetting(int32_t code, double value);
  void SetAxisAssignment(const int32_t roles[6]);
  void SetAxisOffsets(const double offsets[6]);
  void SetAxisOffset(int32_t axis, double offset);
  // The time over which the channel's smoother spreads the axis's speed steps, taken by the
  // corner speeds at the next Start; 0 when not known.
  void SetAxisSmoothingTime(int32_t axis, double seconds);

  const BlockPipeline& Pipeline() const { return m_Pipeline; }
  const HeadTableDescription& Description() const { return m_Description; }
  int32_t GetBufferedCount() const { return m_BufferedCount; }
  const PipelineTickCommand& GetTickCommand() const { return m_TickCommand; }
  BlockPreparation& Preparation() { return m_Preparation; }

 private:
  static bool IsAxis(int32_t a) { return a >= 0 && a < 8; }
  bool Blocked() const { return m_TickInput == nullptr || BlockedWord(*m_TickInput).load() != 0; }
  void FillDynamics(double workAccel, double rapidAccel, MotionConfig& c) const;
  void FillStartRecord(FrameSet* frames, PreparationStart& s) const;
  void ResetHeadRecords();
  void ResetTableRecords();
  int32_t ReadHeadKinematics();
  int32_t ReadTableKinematics();
  int32_t AddMove(FrameSet* f, int32_t n, const int32_t axes[], double feed,
                  const double targets[], uint32_t tag, uint32_t interpolated);
  MoveEntry& BeginEntry(uint32_t tag, double feed);
  int32_t CommitEntry(FrameSet* f, MoveEntry& e);
  bool ArcPlane(int32_t a1, int32_t a2, MoveEntry& e, double c1, double c2) const;
  void LimitFeedThroughFrames(FrameSet* f, MoveEntry& e) const;
  void HandOverToolLength();
  void BuildCommand(const PlannerTickInput& in);
  void FollowActualPositions(const PlannerTickInput& in);
  template <typename Done>
  bool WaitFor(Done done);

  BlockPipeline m_Pipeline;
  BlockPreparation m_Preparation;
  PipelineTickCommand m_TickCommand;
  PipelineTickOutput m_PipelineOutput;
  BlockRing* m_Ring = nullptr;
  HeadTableDescription m_Description;
  uint32_t m_NextMoveId = 1;
  std::atomic<int32_t> m_BufferedCount{0};  // the tick drops it on a stop
  uint32_t m_Running = 0;
  std::atomic<uint32_t> m_HandedOver{0};
  double m_HeadToolLength = 0.0;
  const PlannerTickInput* m_TickInput = nullptr;
  PlannerTickOutput* m_TickOutput = nullptr;
  PlannerAxis m_Axes[8];
  double m_CycleTime = 0.004;
  double m_Tolerance = 0.01;
  double m_Setting11 = 0.0;
  std::atomic<uint32_t> m_StopRequest{0}, m_HoldRequest{0}, m_ReleaseRequest{0};
  uint32_t m_AckPending = 0, m_HoldAcked = 0;
  std::atomic<uint32_t> m_HeadState{0}, m_TableState{0};
  int32_t m_AxisAssignment[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  HeadTableKinematics* m_Kinematics[2] = {nullptr, nullptr};
  double m_AxisOffset[8] = {};
};
