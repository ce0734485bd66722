// The motion object of one machining channel: up to 8 axes, played either from the channel's own
// segment queue (queue mode: positioning, jog and PLC moves) or from its motion planner (planner
// mode: a running part program), turned into set-points on every real-time tick.
//
// Contexts: Cycle and everything it calls run on the real-time tick, under the scheduler lock
// the cycle holds, and take no lock. Every other thread reads and writes what the tick uses
// under that lock too (krn::SchedulerGuard), so it sees the records of a whole tick and its
// changes land between two ticks; the move starts and the stop request also hold the channel
// lock first, which orders the callers among themselves. The request words (axis reset, frames,
// kinematics) are written by one caller and answered by the tick; a caller waits for them, and
// for the motion to end, on the kernel's tick wait, never under a lock.
#pragma once

#include <cstdint>
#include <memory>

#include "core/math/FrameSet.h"
#include "motion/AxesCycleInput.h"
#include "motion/planner/MotionPlanner.h"
#include "motion/channel/ChannelRecords.h"
#include "motion/channel/SegmentQueue.h"
#include "motion/kinematics/HeadTableKinematics.h"
#include "platform/kernel/kernel.h"

class MotionChannel {
 public:
  MotionChannel();
  virtual ~MotionChannel();
  MotionChannel(const MotionChannel&) = delete;
  MotionChannel& operator=(const MotionChannel&) = delete;

  // ---- Object and records -------------------------------------------------------------------
  void Init(double cycleMs);
  int32_t AllocateRecords();
  // The software limits in force for the positions p, with the PLC's zone switch (flag 42) as
  // it stands at the call: the channel thread's checks of a move and the PLC's questions. The
  // tick takes the switch from its input record.
  double GetPositiveLimit(const PositionVector& p, int32_t axis) const;
  double GetNegativeLimit(const PositionVector& p, int32_t axis) const;
  int32_t IsAxisAtPositiveLimit(int32_t axis) const;
  int32_t IsAxisAtNegativeLimit(int32_t axis) const;
  void DisableAxis(int32_t axis);
  void EnableAllAxes();
  int32_t IsAxisEnabled(int32_t axis) const;

  // ---- Settings by id -----------------------------------------------------------------------
  void SetParam(int32_t axis, int32_t id, double value);
  double GetParam(int32_t axis, int32_t id) const;

  // ---- Queue-mode moves ---------------------------------------------------------------------
  int32_t MoveAxis(int32_t axis, double speed, double accel, double unused, double target,
                   int32_t block, int32_t interp);
  // MoveAxis of the move's one slot, which also tells where its target met a limit.
  int32_t MoveAxis(const LineMove& m);
  // A straight move of several axes (slots), to the planner in planner mode, else queued.
  int32_t MoveLine(const LineMove& m);
  // An arc of two slots (helical with a third), to the planner in planner mode, else queued.
  int32_t MoveArc(const ArcMove& m);
  void StopAxis(int32_t axis);
  void RequestStop(int32_t axis);
  int32_t ResetAxis(int32_t axis);
  void SetAxisActualPosition(int32_t axis, double x);
  void SaveChannelState();
  void RestoreChannelState();

  // ---- Modes and real-time services ---------------------------------------------------------
  int32_t EnterPlannerMode(int32_t axisCount, double workAccel, double rapidAccel,
                           int32_t mergeCount);
  int32_t LeavePlannerMode();
  void SuspendPlanner();
  void ResumePlanner();
  int32_t PollPlanner();
  int32_t FlushPlanner();
  void HoldPlanner();
  void ReleasePlanner();
  void SetEmergency(int32_t flag);
  void SetSmoothingKind(uint32_t flag);
  void RestartQueueFromPlanner();
  void RestartQueueFromPlannerSetPoints();
  int32_t ApplyFrame();
  int32_t ResetFrame();
  int32_t ActivateKinematics(int32_t table);
  int32_t DeactivateKinematics(int32_t table);
  // True while a request word waits for the tick (axis reset, frames, kinematics).
  bool HasPendingRequest() const {
    return m_AxisResetRequest.load() >= 0 || m_FrameResetRequest.load() == 1 ||
           m_FrameSetUpRequest.load() == 1 || m_KinActivateRequest.load() == 1 ||
           m_KinDeactivateRequest.load() == 1;
  }
  int32_t IsPlannerMode() const { return m_PlannerMode.load() == 1 ? 1 : 0; }
  int32_t IsPlannerSuspended() const { return m_Suspended.load() == 1 ? 1 : 0; }

  // ---- Frames and kinematics ----------------------------------------------------------------
  void SetFrameAxes(int32_t x, int32_t y, int32_t z);
  int32_t SetFrameOrigin(double x, double y, double z);
  void ClearFrameList(int32_t list);
  int32_t AddFrameTransform(int32_t list, double tx, double ty, double tz, double rx, double ry,
                            double rz);
  int32_t ReadFrameFile(int32_t list, const char* path);
  int32_t WriteFrameFile(int32_t list, const char* path);
  int32_t IsFrameActive() const {
    krn::SchedulerGuard rt;
    return m_Frames.Data().enabled;
  }
  FramePoint FrameToMachine(double x, double y, double z) const;
  FramePoint MachineToFrame(double a, double b, double c) const;
  FramePoint GetFrameToolVector() const;
  FrameSet& Frames() { return m_Frames; }
  void SetKinematicAxes(const int32_t axes[6]);
  void SetKinematicOffsets(const double offsets[6]);
  void SetAxisPresetOffset(int32_t index, double offset);
  int32_t LoadKinematicsTable(int32_t table, const char* path);
  int32_t GetKinematicsState(int32_t table) const;
  int32_t PrepareKinematics(int32_t table);
  int32_t UnprepareKinematics(int32_t table);
  void DeactivateAllKinematics();
  int32_t IsKinematicsActive() const;
  HeadTableKinematics* Kinematics(int32_t table);
  void SetKinematicsPosition(int32_t table, const PositionVector& p, double wA, double wB,
                             double wC);
  void RefreshKinematics(int32_t table);
  void GetKinematicsOffsets(int32_t table, double out[3]) const;
  void TransformKinematics(int32_t table, const PositionVector& p, double out[3]);
  void SelectRolePositions(const PositionVector& p, double out[6]) const;
  void SetKinematicsVectorA(int32_t table, double x, double y, double z);
  void SetKinematicsVectorB(int32_t table, double x, double y, double z);
  void SetKinematicsVectorC(int32_t table, double x, double y, double z);
  void SetKinematicsTool(int32_t table, int32_t toolAxis, double fixedLength, char toolAxisLetter);
  int32_t SetKinematicsMove(int32_t table, double a, double b, double c, const double vectorB[3],
                            const double offset[3]);
  int32_t ActivateKinematicsWithPoint(int32_t table, const double vectorB[3],
                                      const double offset[3]);
  int32_t ActivateKinematicsWithVector(int32_t table, const double vectorB[3]);
  void GetKinematicsPoint(int32_t table, double& x, double& y, double& z);
  void UpdateKinematics(int32_t table);
  int32_t GetKinematicsOriginNumber(int32_t table) const;
  int32_t GetKinematicsType(int32_t table) const;
  int32_t IsDynamicTcpAutoAllowed(int32_t table) const;
  int32_t IsDynamicTcpManAllowed(int32_t table) const;
  int32_t KinematicsUsesRotaryAxis(int32_t table, char letter) const;
  double GetKinematicsRotaryValue(int32_t table, char letter) const;

  // ---- Accessors ----------------------------------------------------------------------------
  int32_t IsAxisMoving(int32_t axis) const;
  int32_t IsAxisMovingInQueue(int32_t axis);
  int32_t GetAxisMoveDirection(int32_t axis) const;
  double GetAxisFeed(int32_t axis) const;
  double GetPathSpeed() const;
  double GetSegmentFeed() const;
  double GetPathSegmentValue() const;
  int32_t GetSegmentInterpolationType() const;
  int32_t GetCurrentBlockNumber() const;
  // The block number of the segment that was running when an emergency or a travel limit cut
  // the channel's motion; -1 when no motion was cut since the last clear.
  int32_t GetCutBlockNumber() const { return m_CutBlockNumber.load(); }
  void ClearCutBlockNumber() { m_CutBlockNumber = -1; }
  int32_t IsQueueNearlyFull();
  int32_t GetQueuedSegmentCount() const;
  double GetAxisCommandPosition(int32_t axis) const;
  double GetAxisEndPosition(int32_t axis);
  double GetAxisTargetPosition(int32_t axis) const;
  double GetAxisSetPoint(int32_t axis) const;
  double GetAxisActualMachinePosition(int32_t axis) const;
  double GetFollowingError(int32_t axis) const;
  double GetAxisCompensationSum(int32_t axis) const;
  double GetToolAxisThermalCompensation() const;
  int32_t IsEmergency() const;
  int32_t IsAnyAxisOnLimit() const;
  // An enabled hardware limit switch of an axis of the channel is active.
  int32_t IsAnyAxisOnHardLimit() const;
  int32_t AreSoftLimitsEnabled() const;
  void EnableSoftLimits(int32_t flag);
  int32_t IsAxisFault(int32_t axis) const;
  void SetAxisFault(int32_t axis);
  void ResetAxisFault(int32_t axis);
  // The axis's fault is a set-point step its drive's count word could not hold.
  int32_t IsAxisStepFault(int32_t axis) const;
  int32_t IsAxisCoupled(int32_t axis) const;

  // ---- Couplings and special moves (refused in planner mode) -------------------------------
  int32_t StartAxisCoupling(int32_t slot, int32_t slave, int32_t source, double num, double den);
  void StopAxisCoupling(int32_t slot, int32_t axis);
  double GetMasterValue(int32_t source) const;
  int32_t StartThreadMillingMove(int32_t a1, int32_t a2, int32_t axial, double c1, double c2,
                                 double startRadius, double radiusNum, double radiusDen,
                                 double pitch);
  void StopThreadMillingMove();
  int32_t IsThreadMillingMoveActive(int32_t axis) const;
  int32_t StartTimedTwoAxisMove(int32_t leading, int32_t following, double travel, double q0,
                                double q1, double f1, double f2);
  void StopTimedTwoAxisMove();
  int32_t IsTimedTwoAxisMoveActive(int32_t axis) const;
  int32_t StartTurningThreadMove(int32_t master, int32_t first, int32_t infeed, double turn,
                                 int32_t direction, double masterStart, double threadValue,
                                 double firstFinal, double firstEnd, double infeedTarget,
                                 const double ratios[4], const double runOut[4]);
  void StopTurningThreadMove();
  int32_t IsTurningThreadMoveActive(int32_t axis) const;
  int32_t StartLevellingMove(int32_t rotary, int32_t levelled, double first, double angle,
                             double start, double lever);
  void StopLevellingMove();
  int32_t IsLevellingMoveActive(int32_t axis) const;
  static double SignedRemainder(double x, double p);
  double LimitThreadAxisStep(int32_t axis, double target, double T, double acceleration) const;

  // ---- Compensation tables ------------------------------------------------------------------
  // 0 read; the number of the first line that is not "number;number"; or a negative
  // CompensationFileResult (motion/channel/CompensationFile.h).
  int32_t ReadPitchErrorFile(int32_t slot, const char* path, double shift);
  int32_t ReadThermalFile(int32_t slot, const char* path);
  int32_t ReadMapFile(int32_t slot, int32_t map, int32_t source, const char* path, double shift);
  int32_t GetPitchErrorPointCount(int32_t slot) const;
  double GetPitchErrorCorrection(int32_t slot) const;
  double GetMapCompensationTerm(int32_t slot, int32_t map) const;
  double GetThermalCompensation(int32_t slot) const;
  double GetCompensationTerm4(int32_t slot) const;

  // ---- Cyclic step and tick -----------------------------------------------------------------
  void Cycle(const AxesCycleInput* input, AxesOutputRecord* output);
  double DriveCountsToPosition(int32_t axis, double counts) const;
  int64_t PositionToDriveCounts(int32_t axis, double position) const;
  void InterpolationTick(double T);
  int32_t ProcessRequest();

  // ---- Segment queue and profile ------------------------------------------------------------
  int32_t QueueLineSegment(SegmentQueue* q, const PositionVector& target, uint32_t typeCode,
                           double channelSpeed, double speed, double accel,
                           const double groupMax[3], const double groupAcc[3],
                           uint8_t lookAhead, uint32_t sameAxes, uint32_t callerWord);
  int32_t QueueArcSegment(SegmentQueue* q, const PositionVector& target, const double centre[3],
                          const double normal[3], int32_t turns, uint32_t typeCode,
                          double channelSpeed, double speed, double accel,
                          const double groupMax[3], const double groupAcc[3],
                          uint8_t lookAhead, uint32_t sameAxes, uint32_t callerWord);
  int32_t LimitAndPush(SegmentQueue* q, Segment& s, const PositionVector& target,
                       const PoseSegment* path0, double len0, uint32_t typeCode, double vc,
                       double v, double a, const double groupMax[3], const double groupAcc[3],
                       uint8_t lookAhead, uint32_t callerWord);
  int32_t PushSegment(SegmentQueue* q, Segment& s, const PositionVector& target, uint32_t typeCode,
                      double vc, double v, double a, double v0, double a0, uint8_t lookAhead,
                      uint32_t callerWord);
  int32_t LimitSegmentDynamics(SegmentQueue* q, Segment& s, const PositionVector& target,
                               const PoseSegment* path0, double len0, double len1, double len2,
                               double& speed, double& accel, double& effectiveLength,
                               double& channelSpeed, double groupMax[3], double groupAcc[3]);
  void ProfileStep(SegmentQueue* q, double T);
  Segment* AdvanceSegment(SegmentQueue* q, Segment* s, double v, double& rest, double T);
  void LookAheadStep(SegmentQueue* q, Segment* S, Segment* N, Segment* N2, double T);
  double JunctionSpeed(const Segment& A, const Segment& B) const;
  int32_t StepSegmentSpeed(SegmentQueue* q, Segment* S, Segment* N, double& speed,
                           int32_t& atLimit);
  double RampSpeed(SegmentQueue* q, Segment* S);
  double BrakeSpeed(SegmentQueue* q, Segment* S);
  double FindReachableSpeed(SegmentQueue* q, Segment* S, double distance);
  void UpdateSpeedCap(SegmentQueue* q, Segment* S, Segment* N, double w);

  // ---- Timing -------------------------------------------------------------------------------
  void ApplyTiming();
  int32_t SetSamplePeriod(double T);
  int32_t SetInterpolationPeriod(double T);
  void ApplySmoothingSteps(double T);
  void ResetSmoothing(double T);
  void BumpTimingCounters();

  // ---- Records, for the axes object and the tests -------------------------------------------
  const MotionAxisRecord& Axis(int32_t axis) const { return m_Axes[axis]; }
  MotionAxisRecord& Axis(int32_t axis) { return m_Axes[axis]; }
  ChannelStatusRecord& Status() { return *m_Status; }
  ChannelControlRecord& Control() { return *m_Control; }
  ChannelTimingRecord& Timing() { return *m_Timing; }
  SegmentQueue& Queue() { return m_QueueArea->Queue; }
  SegmentQueueArea& QueueArea() { return *m_QueueArea; }
  const AxesCycleInput* Input() const { return m_Input; }
  double GetCycleTime() const { return m_CycleTime; }
  CouplingSlot m_Couplings[4];
  TurningThreadBlock m_TurningThread;
  ThreadMillingBlock m_ThreadMilling;
  LevellingBlock m_Levelling;
  TimedTwoAxisBlock m_TimedMove;

 private:
  // Move starts.
  int32_t RefuseMove() const;
  int32_t StartLine(const LineMove& m, bool single);
  int32_t QueueLine(const LineMove& m, bool single);
  int32_t QueueArc(const ArcMove& m);
  int32_t PlannerLine(const LineMove& m);
  void BeginLimits(double speed, int32_t block, int32_t interp);
  void LimitAxisSpeed(int32_t axis, double& s);
  void LimitAxisAcceleration(int32_t axis, double& r, double& m);
  bool ClampTargetToLimits(int32_t axis, double& x, PositionVector& t, LimitCut* cut = nullptr);
  void SetMoveDirection(int32_t axis, double target);
  void StoreMovingAxes(int32_t n, const int32_t axes[], const PositionVector& t,
                       const PositionVector& p);
  int32_t SubmitRequest(uint32_t command, uint32_t typeCode, const PositionVector& t);
  bool IsClampRefused() const;
  // Waits answered by the tick: false when the real-time cycle does not run.
  template <typename Done>
  bool WaitForTick(Done done) const;
  bool AskTick(SharedWord<uint32_t>& request);
  bool WithdrawRequest(SharedWord<int32_t>& word, int32_t pending);
  void SettleAfterStop(int32_t axis);

  // Cyclic step.
  void ComputeOverrides();
  void PrefetchAxisWords() const;
  void MeasureAxis(int32_t axis);
  double CompensationSum(const MotionAxisRecord& r) const;

  // Tick stages.
  void TrajectoryStep(double T);
  void QueueTrajectory(double T);
  void PlannerTrajectory(double T);
  void HandToolLength();
  void ApplyFrameCorrections(const PositionVector& p);
  void AdvanceAxes(double T, bool& overspeed);
  void RampKinematicsFactor(double T, bool overspeed);
  void UpdateKinematicCorrection(const PositionVector& p, double wA, double wB, double wC);
  void CheckTravelLimits(double T);
  bool CheckHardLimits(int32_t axis);
  bool CheckSoftLimits(int32_t axis, const PositionVector& p, bool& onLimit);
  bool IsOnHardLimit(int32_t axis) const;
  void SetOnLimitFlag(bool onLimit);
  uint32_t CoupledAxes() const;
  double SoftLimit(const PositionVector& p, int32_t axis, bool zonesOff, bool upper) const;
  double PositiveLimit(const PositionVector& p, int32_t axis, bool zonesOff) const {
    return SoftLimit(p, axis, zonesOff, true);
  }
  double NegativeLimit(const PositionVector& p, int32_t axis, bool zonesOff) const {
    return SoftLimit(p, axis, zonesOff, false);
  }
  // The zone switch of the slot as the tick's input record has it.
  bool TickZonesOff(int32_t axis) const { return (m_Input->plc.zonesOffAxes >> axis) & 1u; }
  int32_t SoftLimitSides(int32_t axis, const PositionVector& p, bool zonesOff,
                         int32_t* beyond = nullptr) const;
  void RefreshLimitFlag();
  PositionVector SetPointVector() const;
  void ServiceRealTimeRequests();
  void ServiceAxisReset();
  void ServiceFrameSetUp();
  void ServiceFrameReset();
  void ServiceKinematicsActivation();
  void ServiceKinematicsDeactivation();
  void PublishQueueVector();
  void RefillSmoother(MotionAxisRecord& r, double value);
  void UpdateCompensations();
  void OutputSetPoints(double T);
  void AnalogPositionLoop(MotionAxisRecord& r, int32_t axis, double T, double invT);
  void DriveCountOutput(MotionAxisRecord& r, int32_t axis);
  void SyncDriveCounts(int32_t axis);
  void BalanceCoupledOutputs(MotionAxisRecord& r);
  int32_t IsGantryErrorExceeded(const MotionAxisRecord& r) const;
  double FollowingErrorLimit(const MotionAxisRecord& r) const;
  void HoldOnEmergency();
  void PublishStatus();
  void RunSpecialMoves(double T);
  void RunCouplings(double T);
  void RunTurningThread(double T);
  void RunThreadMilling(double T);
  void RunLevelling(double T);
  void RunTimedTwoAxisMove(double T);
  void PutFollower(int32_t axis, double x);
  void FollowGantryMasters(double T);
  void ClearSpecialMoves();

  // Profile.
  void IdleReset(SegmentQueue* q, bool keepSpeeds);
  void TakeUp(SegmentQueue* q, Segment* s, bool typeCode);
  double SegmentFactor(const SegmentQueue* q, const Segment& s) const;
  double RampDuration(double dv, double a, double j) const;
  void StartRamp(SegmentQueue* q, Segment* S, double v, double F, double C);
  double BrakeLimit(SegmentQueue* q, Segment* S, Segment* N, double v, double F);
  double LimitStep(SegmentQueue* q, Segment* S, double vPrime, double v, double& u, double C);
  void EndOfSegment(SegmentQueue* q, Segment* S, Segment* N, double& vPrime, double& u);

  // Settings.
  void RefreshChannelSpeed();
  void RefreshQueueJerk();
  void SetGantryLink(int32_t axis, double v);
  void SetSmoothingTime(int32_t axis, double v);
  bool SetLimitOrZone(MotionAxisRecord& r, int32_t id, double v);
  bool GetLimitOrZone(const MotionAxisRecord& r, int32_t id, double& v) const;

  const AxesCycleInput* m_Input = nullptr;
  AxesOutputRecord* m_Output = nullptr;
  SharedWord<uint32_t> m_PlannerMode;
  SharedWord<uint32_t> m_Suspended;
  SharedWord<int32_t> m_CutBlockNumber{-1};
  // Under the scheduler lock, before queued motion is dropped or stopped short.
  void NoteCutBlock();
  uint32_t m_SmoothingKind = 1;
  CRITICAL_SECTION m_Lock;
  double m_CycleTime = 0.004;
  SharedWord<int32_t> m_AxisResetRequest{-1};
  SharedWord<uint32_t> m_FrameResetRequest;
  SharedWord<uint32_t> m_FrameSetUpRequest;
  uint32_t m_FrameSetUpResult = 0;
  SharedWord<uint32_t> m_KinDeactivateRequest;
  SharedWord<uint32_t> m_KinActivateRequest;
  uint32_t m_KinResult = 0;
  uint32_t m_KinTable = 0;
  int32_t m_AxisEnabled[MOTION_AXES];
  SharedWord<int32_t> m_InitState{-1};
  SharedWord<uint32_t> m_TickCount;  // cyclic steps run, for the waits counted in ticks
  std::unique_ptr<ChannelStatusRecord> m_Status;
  std::unique_ptr<SegmentQueueArea> m_QueueArea;
  std::unique_ptr<ChannelControlRecord> m_Control;
  std::unique_ptr<ChannelTimingRecord> m_Timing;
  std::unique_ptr<ChannelStatusRecord> m_StatusBackup;
  std::unique_ptr<SegmentQueueArea> m_QueueAreaBackup;
  std::unique_ptr<ChannelControlRecord> m_ControlBackup;
  std::unique_ptr<ChannelTimingRecord> m_TimingBackup;
  MotionAxisRecord m_Axes[MOTION_AXES];
  MotionPlanner m_Planner;
  PlannerTickInput m_PlannerInput;
  PlannerTickOutput m_PlannerOutput;
  FrameSet m_Frames;
  HeadTableKinematics m_Kinematics[2];
  int32_t m_KinematicAxes[MOTION_AXES];
  double m_PresetOffsets[MOTION_AXES] = {};
  void StoreActivationVectors(int32_t table, const double vectorB[3], const double* offset);
  template <auto Ask, class Result, class... Args>
  Result AskTable(int32_t table, Result none, Args... args) const;
};

// The condition is read under the scheduler lock (a whole tick's state), the wait is outside it.
// A real-time cycle that does not run, or the program's stop, ends the wait.
template <typename Done>
bool MotionChannel::WaitForTick(Done done) const {
  auto holds = [&] {
    krn::SchedulerGuard rt;
    return done();
  };
  while (!holds()) {
    if (!AxesCycleRunning() || krn::WaitForTicksOrStop(1) == krn::WAIT_STOPPED) return holds();
  }
  return true;
}
