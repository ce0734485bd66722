// The motion engine of direct mode: one record per axis, driven without channels. Every real-time
// tick it turns the drives' feedback into positions, runs the moves of up to 4 axis groups, the
// couplings and special moves, slave axes and backlash, checks the travel limits and writes one
// set-point per axis (an analogue value from the position loop, or an increment of drive counts).
//
// Contexts: Cycle runs on the real-time tick, under the scheduler lock. Move requests run on the
// callers' threads: they write a pending definition of their group, which the cycle takes over
// when the group is free; the requests for one group are serialised by the group's lock, and
// write under the scheduler lock once the previous definition is taken. The other setters and
// the getters take the scheduler lock too: the cycle sees whole requests, the callers whole
// ticks.
#pragma once

#include <cstdint>

#include "motion/AxesCycleInput.h"
#include "motion/Levelling.h"
#include "motion/ThreadMilling.h"
#include "motion/TurningThread.h"
#include "motion/channel/SharedWord.h"
#include "platform/kernel/kernel.h"

constexpr int32_t DIRECT_SETTINGS = 51;
constexpr int32_t DIRECT_GROUPS = 4;

// Axis status bit: the fault came from a set-point step too large for the drive's 16-bit count
// word.
constexpr int32_t DIRECT_STEP_FAULT = 0x10;

struct DirectAxisRecord {
  double Setting[DIRECT_SETTINGS] = {};  // by setting number
  uint32_t StationWord = 0;              // the axis's field-bus station word, 0 without one
  double Speed = 0.0;
  double LastTarget = 0.0, CurrentTarget = 0.0;
  double CommandPosition = 0.0, PrevCommandPosition = 0.0;
  double MeasuredPosition = 0.0;
  double RawFeedback = 0.0;
  double UncompPosition = 0.0, PrevUncompPosition = 0.0;
  double BandUpper = 0.0, BandLower = 0.0;  // backlash band of an open-loop axis
  SharedWord<int32_t> GroupBusy{0};
  SharedWord<int32_t> AxisMoving{0};
  int32_t MoveDirection = 1;
  int32_t MotionDirection = 1;  // last direction seen by the backlash logic
  double MoveTarget = 0.0;
  int32_t PrevCounts = 0;
  uint16_t CountIncrement = 0;
  int32_t SetPoint = 0;
  SharedWord<int32_t> Status{0};  // bit 0 fault; DIRECT_STEP_FAULT with it for a step fault
  double FollowingError = 0.0, PrevFollowingError = 0.0;
  double Integral = 0.0;
  double BacklashRamp = 0.0;  // open loop: +1.0 / -1.0, the side of the band
  double BacklashComp = 0.0;
  int32_t ReversalActive = 0;
  double ReversalRef = 0.0, MeasuringRef = 0.0;
  double RequestedTarget = 0.0, RequestedFeed = 0.0;
  int32_t DecelTime = 0;  // ms, of the last move request
  int32_t PositiveLimitInput = 0, NegativeLimitInput = 0;
  int32_t PrevPositiveLimitInput = 0, PrevNegativeLimitInput = 0;
  double HardLimitPositionPos = 0.0, HardLimitPositionNeg = 0.0;
  int32_t SoftLimitReachedPos = 0, SoftLimitReachedNeg = 0;
  int32_t PrevSoftLimitReachedPos = 0, PrevSoftLimitReachedNeg = 0;
};

struct DirectOverride {
  double Percent = 100.0, Fraction = 1.0;
};

// ---- Group definitions ------------------------------------------------------------------------

struct PositioningItem {
  int32_t Axis = 0;
  double Start = 0.0, Target = 0.0;
  double Feed = 0.0, Speed = 0.0;
  int32_t AccTime = 0, DecTime = 0;  // ms
  double BaseSpeed = 0.0, MaxSpeed = 0.0;
  double Override = 100.0;
  int32_t OverrideSelector = 0;
  int32_t Direction = 1;
  int32_t Elapsed = 0;
  int32_t Accelerating = 0, Decelerating = 0, Constant = 0, Active = 0, StopRequest = 0;
  double AccDistance = 0.0;
  double SwitchPoint = 0.0;
};

struct PositioningGroup {
  int32_t Count = 0;
  int32_t Start = 0;
  PositioningItem Items[4];
};

struct InterpolationItem {
  int32_t Axis = 0;
  double Speed = 0.0, Start = 0.0, Distance = 0.0, Progress = 0.0;
  int32_t Direction = 1;
  double Ratio = 0.0;  // lead distance / this distance, 0 when the axis does not move
};

struct InterpolationGroup {
  int32_t Start = 0, Running = 0, StopRequest = 0, OverrideSelector = 0;
  int32_t Count = 0;  // further axes, 1-3
  int32_t Lead = 0;
  double LeadSpeed = 0.0, PathSpeed = 0.0;
  double LeadStart = 0.0, LeadDistance = 0.0, Progress = 0.0;
  int32_t Direction = 1;
  double Midpoint = 0.0;
  InterpolationItem Items[3];
};

struct ArcGroup {
  int32_t Start = 0, Running = 0, StopRequest = 0, OverrideSelector = 0;
  int32_t First = 0, Second = 0, Helical = -1;
  double End1 = 0.0, End2 = 0.0;
  double Centre1 = 0.0, Centre2 = 0.0;
  double HelicalStart = 0.0, HelicalEnd = 0.0;
  double StartSin = 0.0, StartCos = 0.0, EndSin = 0.0, EndCos = 0.0;  // v sin a0, ... v cos a1
  double Omega = 0.0, EffectiveOmega = 0.0;  // rad/s, negative for direction 1
  double Angle = 0.0, Angle0 = 0.0, Angle1 = 0.0;
  double Radius = 0.0;
  double MidAngle = 0.0;
  double Scale1 = 1.0, Scale2 = 1.0;
};

// The speed factor that interpolated moves of the ramp group share, so that consecutive moves
// join without a stop when the axes' speeds hardly change.
struct PathFeedRamp {
  int32_t RampGroup = 0;
  int32_t Group = 0;
  int32_t RampTime = 0;  // ms
  int32_t RampUpEnabled = 0, RampDownEnabled = 0;
  double Factor = 1.0, MinFactor = 0.01;
  int32_t Elapsed = 0;
  int32_t RampUp = 0, RampDown = 0, Done = 0;
  int32_t StopRequest = 0, StopPending = 0;
};

struct RadiusCompensationRecord {
  int32_t HasMembers = 0;
  int32_t First = 0, Second = 0;
  int32_t Kind = 40;  // 40 off, 41, 42
  double Radius = 0.0;
  double Offset1 = 0.0, Offset2 = 0.0;
};

// ---- Couplings and special moves --------------------------------------------------------------

struct DirectCouplingSlot {
  int32_t Active = 0;
  int32_t Slave = 0;
  int32_t Source = 0;  // -(n+1): raw feedback of axis n; 1-4: handwheel counter; else 0
  double Handwheel = 0.0;
  double SlaveRef = 0.0;
  double HandwheelFactor = 4.0;
  double SourceValue = 0.0, SourceRef = 0.0;
  double Numerator = 1.0, Denominator = 1.0;
};

// Two axes follow the spindle (motion/TurningThread.h); the master is the spindle's measured
// position plus the two spindle offsets.
struct DirectTurningThread : TurningThread {
  double SpindleOffset1 = 0.0, SpindleOffset2 = 0.0;
};

struct DirectThreadMilling : ThreadMillingLaw {
  int32_t Active = 0;
  int32_t First = 0, Second = 0, Axial = 0;
};

struct DirectLevelling : LevellingLaw {
  int32_t Active = 0;
  int32_t Levelled = 0, Rotary = 0;
};

class DirectAxisController {
 public:
  DirectAxisController();
  virtual ~DirectAxisController();
  DirectAxisController(const DirectAxisController&) = delete;
  DirectAxisController& operator=(const DirectAxisController&) = delete;

  int32_t Init(double cycleMs);
  void Cycle(const AxesCycleInput* input, AxesOutputRecord* output);
  void SetParam(int32_t axis, int32_t setting, double value);
  double GetParam(int32_t axis, int32_t setting) const;
  // The station word is no numbered setting: the tick's count conversion reads it here, never
  // from the CNC object.
  void SetStationWord(int32_t axis, uint32_t word);
  double DriveCountsToPosition(int32_t axis, double counts) const;
  int32_t PositionToDriveCounts(int32_t axis, double position) const;
  void SetEmergency(int32_t on) { m_Emergency = on ? 1 : 0; }
  int32_t IsEmergency() const { return m_Emergency.load(); }
  int32_t IsAnyAxisOnLimit() const { return m_LimitFlag.load(); }
  int32_t IsAxisAtPositiveLimit(int32_t axis) const;
  int32_t IsAxisAtNegativeLimit(int32_t axis) const;
  void EnableSoftLimits(int32_t on) { m_SoftLimits = on; }
  int32_t AreSoftLimitsEnabled() const { return m_SoftLimits; }
  void SetPosition(int32_t axis, double value);
  void SetCommandPosition(int32_t axis, double value);
  double GetCommandPosition(int32_t axis) const;
  double GetLastTarget(int32_t axis) const;
  double GetCurrentTarget(int32_t axis) const;
  double GetMeasuredPosition(int32_t axis) const;
  double GetAxisRecordDouble4(int32_t axis) const;
  void ResetAxis(int32_t axis);
  double GetFollowingError(int32_t axis) const;
  int32_t GetAxisStatus(int32_t axis) const;
  void SetAxisStatus(int32_t axis, int32_t status);

  // ---- Group moves ------------------------------------------------------------------------
  void MoveAxis(int32_t axis, double feed, int32_t accTime, int32_t decTime, double target);
  void MoveAxes2(int32_t a1, int32_t a2, double feed, int32_t rampTime, double t1, double t2);
  void MoveAxes3(int32_t a1, int32_t a2, int32_t a3, double feed, int32_t rampTime, double t1,
                 double t2, double t3);
  void MoveAxes4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed, int32_t rampTime,
                 double t1, double t2, double t3, double t4);
  void MoveArc(int32_t a1, int32_t a2, double feed, int32_t rampTime, double end1, double end2,
               double c1, double c2, int32_t direction, int32_t helical, double helicalEnd);
  void RequestGroupStop(int32_t axis);
  void StopAxis(int32_t axis);
  int32_t IsGroupBusy(int32_t axis) const;
  int32_t IsAxisMoving(int32_t axis) const;
  int32_t HasPendingMove(int32_t axis) const;
  int32_t IsGroupActive(int32_t axis) const { return GetGroupMode(axis) != 0 ? 1 : 0; }
  int32_t GetGroupMode(int32_t axis) const;
  int32_t GetMoveDirection(int32_t axis) const;
  void SetRadiusCompensation(int32_t a1, int32_t a2, int32_t kind, double radius, double& offset1,
                             double& offset2);
  void SetTakeOverEnable(int32_t on) { m_TakeOverEnable = on; }
  void SetRampGroup(int32_t group) { m_RampGroup = (group >= 0 && group < DIRECT_GROUPS) ? group : 0; }
  double LinearToAngular(int32_t axis, double value) const;
  double AngularToLinear(int32_t axis, double value) const;
  static double SignedModulo(double value, double period);

  // ---- Couplings and special moves (1 started, 0 refused) ----------------------------------
  int32_t StartCoupling(int32_t slot, int32_t slave, int32_t source, double num, double den);
  void StopCoupling(int32_t slot, int32_t axis);
  int32_t IsAxisCoupled(int32_t axis) const;
  double GetCouplingSource(int32_t source) const;
  int32_t StartTurningThread(int32_t spindle, int32_t threadAxis, int32_t infeedAxis,
                             double period, int32_t direction, double offset1, double offset2,
                             double threadFinal, double threadEnd, double infeedTarget,
                             const double ratios[4], const double runOut[4]);
  void StopTurningThread() { m_Thread.Phase = 0; }
  int32_t IsTurningThreadActive(int32_t axis) const;
  int32_t StartThreadMilling(int32_t a1, int32_t a2, int32_t axial, double c1, double c2,
                             double startRadius, double radiusNum, double radiusDen,
                             double pitch);
  void StopThreadMilling() { m_Milling.Active = 0; }
  int32_t IsThreadMillingActive(int32_t axis) const;
  int32_t StartLevelling(int32_t rotary, int32_t levelled, double first, double angle,
                         double start, double lever);
  void StopLevelling() { m_Levelling.Active = 0; }
  int32_t IsLevellingActive(int32_t axis) const;

  // ---- Records, for the axes object and the tests -----------------------------------------
  const DirectAxisRecord& Axis(int32_t axis) const { return m_Axes[axis]; }
  const PositioningGroup& PendingPositioning(int32_t group) const {
    return m_PendingPositioning[group];
  }
  const InterpolationGroup& PendingLinear(int32_t group) const { return m_PendingLinear[group]; }
  const ArcGroup& PendingArc(int32_t group) const { return m_PendingArc[group]; }
  const InterpolationGroup& Linear(int32_t group) const { return m_Linear[group]; }
  const ArcGroup& Arc(int32_t group) const { return m_Arc[group]; }
  const PathFeedRamp& Ramp() const { return m_Ramp; }
  const PathFeedRamp& PendingRamp() const { return m_PendingRampDef; }
  const DirectOverride& Override(int32_t i) const { return m_Overrides[i]; }

 private:
  static bool IsAxis(int32_t a) { return a >= 0 && a < 8; }
  double ReadAxis(int32_t axis, double DirectAxisRecord::*field) const;
  int32_t IsAxisAtLimit(int32_t axis, bool positive) const;
  int32_t GroupOf(int32_t axis) const;
  static int32_t GroupOfRecord(const DirectAxisRecord& r) {
    const int32_t g = static_cast<int32_t>(r.Setting[10]);
    return (g >= 0 && g < DIRECT_GROUPS) ? g : 0;
  }
  void TakeFeedback(const AxesCycleInput& in);
  void ResetAll();
  void CheckLimits(const AxesCycleInput& in, AxesOutputRecord& out);
  void FollowSlaves();
  void RunBacklash(int32_t axis);
  void OutputStage(int32_t axis, const AxesPlcOutputs& plc);
  void SetTargets(int32_t axis, double value);

  // Groups (DirectAxisController_Groups.cpp).
  void RunGroups();
  void ComputeMembers();
  bool TakeOver(int32_t g);
  void MarkBusy(int32_t g, int32_t mode, bool pending);
  void EndGroup(int32_t g);
  void RunRamp();
  void RunPositioning(int32_t g);
  void RunLinear(int32_t g);
  bool TakeStopRequest(int32_t g, int32_t& stopRequest);
  void RunArc(int32_t g);
  void RecomputeRadiusOffsets(int32_t g);
  void BeginRequest(int32_t g);
  void PostRequest(int32_t g, int32_t mode, int32_t& start);
  void EndRequest(int32_t g) {
    krn::UnlockScheduler();
    LeaveCriticalSection(&m_GroupLock[g]);
  }
  void MoveLinear(int32_t n, const int32_t axes[], double feed, int32_t rampTime,
                  const double targets[]);
  void DefineRamp(int32_t g, int32_t mode, double feed, int32_t rampTime);
  bool Blends(int32_t g, int32_t mode) const;

  // Couplings and special moves (DirectAxisController_Special.cpp).
  void RunSpecialMoves();
  void RunCoupling(DirectCouplingSlot& c);
  void RunTurningThread();
  void RunThreadMilling();
  void RunLevelling();

  double m_CycleMs = 4.0;
  DirectAxisRecord m_Axes[8];
  SharedWord<int32_t> m_Emergency{0};
  SharedWord<int32_t> m_LimitFlag{0};
  int32_t m_SoftLimits = 0;
  DirectCouplingSlot m_Couplings[4];
  DirectTurningThread m_Thread;
  DirectThreadMilling m_Milling;
  DirectLevelling m_Levelling;
  DirectOverride m_Overrides[6];
  int32_t m_TakeOverEnable = 1;
  int32_t m_RampGroup = 0;
  double m_MinRampFactor = 0.01;
  int32_t m_MemberGroupActive = 0;
  RadiusCompensationRecord m_RadiusComp[DIRECT_GROUPS];
  SharedWord<int32_t> m_Mode[DIRECT_GROUPS];
  PositioningGroup m_Positioning[DIRECT_GROUPS];
  InterpolationGroup m_Linear[DIRECT_GROUPS];
  ArcGroup m_Arc[DIRECT_GROUPS];
  PathFeedRamp m_Ramp;
  SharedWord<int32_t> m_PendingMode[DIRECT_GROUPS];
  PositioningGroup m_PendingPositioning[DIRECT_GROUPS];
  InterpolationGroup m_PendingLinear[DIRECT_GROUPS];
  ArcGroup m_PendingArc[DIRECT_GROUPS];
  PathFeedRamp m_PendingRampDef;
  CRITICAL_SECTION m_GroupLock[DIRECT_GROUPS];
};
