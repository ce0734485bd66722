// The records of a channel motion object: positions, axis records, the request (control),
// status and timing records, and the blocks of the special moves.
#pragma once

#include <cstdint>

#include "core/math/SplineInterp.h"
#include "motion/channel/SharedWord.h"

// Nine coordinates in three groups of three: axes 0-2, axes 3-5, axes 6-7 and a spare.
struct PositionVector {
  double c[9] = {};
  double& operator[](int32_t i) { return c[i]; }
  double operator[](int32_t i) const { return c[i]; }
};

constexpr int32_t MOTION_AXES = 8;
constexpr bool IsMotionSlot(int32_t a) { return a >= 0 && a < MOTION_AXES; }

// A group length below this is no move of that group.
constexpr double MOTION_TINY_LENGTH = 1e-6;

// Axis status word bits.
constexpr uint16_t AXIS_READY = 0x0001;
constexpr uint16_t AXIS_FAULT = 0x0008;
constexpr uint16_t AXIS_SOFT_LIMIT_POS = 0x0010;
constexpr uint16_t AXIS_SOFT_LIMIT_NEG = 0x0020;
constexpr uint16_t AXIS_HARD_LIMIT_POS = 0x0040;
constexpr uint16_t AXIS_HARD_LIMIT_NEG = 0x0080;
constexpr uint16_t AXIS_FAULT_LATCHED = 0x1000;
// The fault came from a set-point step too large for the drive's 16-bit count word.
constexpr uint16_t AXIS_STEP_FAULT = 0x2000;
constexpr uint16_t AXIS_LIMIT_BITS = 0x00F0;

// Channel status word bits.
constexpr uint16_t CHANNEL_READY = 0x0001;
constexpr uint16_t CHANNEL_INITIALISED = 0x0004;
constexpr uint16_t CHANNEL_STOPPED = 0x0008;
constexpr uint16_t CHANNEL_SOFT_LIMITS = 0x0010;
constexpr uint16_t CHANNEL_ON_LIMIT = 0x0020;

// Narrows the software limits of an axis while a reference axis stands in range A or B.
struct LimitZone {
  int32_t ReferenceAxis = 0;  // 1-8: channel axis + 1; anything else: zone off
  double RangeALow = 0.0, RangeAHigh = 0.0, RangeBLow = 0.0, RangeBHigh = 0.0;
  double PositiveA = 0.0, NegativeA = 0.0, PositiveB = 0.0, NegativeB = 0.0;
};

template <int N>
struct CompensationTable {
  int32_t Count = 0;
  int32_t Direction = 0;  // +1 ascending positions, -1 descending, 0 undetermined
  double Position[N] = {};
  double Error[N] = {};
};

struct MotionAxisRecord {
  // The words every tick reads or writes for each axis, moving or not, first and together: a
  // cycle finds the caches cold, and each cache line the record spreads them over costs a miss.
  SharedWord<uint16_t> Status;
  uint16_t CountIncrement = 0;
  int32_t StationWord = 0;
  int32_t Flags = 0;
  int32_t DriveType = 1, CountDirection = 1;
  int32_t LastDriveCounts = 0;
  int32_t SmoothingSteps = 1;
  int32_t MoveDirection = 0;
  int32_t MotionDirection = 1;
  int32_t WindowDirection = 0;
  int32_t GantryLink = 0;
  uint32_t KickActive = 0;
  uint32_t PrevPositiveHwInput = 0, PrevNegativeHwInput = 0;
  int32_t SoftLimitsBeyond = 0;  // the software limits the set-point stood beyond last tick
  int32_t HwLimitEnablePos = 0, HwLimitEnableNeg = 0;
  int32_t SwLimitEnablePos = 0, SwLimitEnableNeg = 0;
  uint32_t PitchEnable = 0;
  uint32_t MapEnable = 0;
  uint32_t ThermalEnable = 0, ToolAxisThermal = 0;
  uint32_t DeviationEnable = 0;
  int32_t MapSource[5] = {};
  // Trajectory of the tick.
  double Commanded = 0.0, PrevCommanded = 0.0, CommandedSpeed = 0.0;
  double SetPoint = 0.0, PrevSetPoint = 0.0, SetPointSpeed = 0.0;
  double MachineSetPoint = 0.0, PrevMachineSetPoint = 0.0, MachineSetPointSpeed = 0.0;
  double FrameCorrection = 0.0;
  double KinCorrection = 0.0, KinCorrection0 = 0.0, KinCorrection1 = 0.0;
  double ProgramSetPoint = 0.0;
  // Measurement of the cyclic step.
  double MeasuredMachine = 0.0, Measured = 0.0, PrevMeasured = 0.0;
  double BacklashHigh = 0.0, BacklashLow = 0.0;
  double MeasuredDelta = 0.0, PrevMeasuredDelta = 0.0;
  double ThermalInput = 0.0, DeviationInput = 0.0, BalanceInput = 0.0;
  // Drive-count conversions.
  double CountsToPosNum = 4.0, CountsToPosDen = 1000.0;
  double CountsToPosNum2 = 1.0, CountsToPosDen2 = 1.0;
  double PosToCountsNum = 0.0, PosToCountsDen2 = 1.0, PosToCountsNum2 = 1.0;
  double ModuloPeriod = 0.0;
  // Backlash, following error and output.
  double BacklashAmount = 0.0, BacklashTerm = 0.0, CompensationStep = 0.0;
  double MaxFollowingError = 5.0, FollowingAllowance = 0.0;
  double Deadband = 0.0;
  double FollowingError = 0.0, PrevFollowingError = 0.0;
  double OutputValue = 0.0;
  // Compensation terms.
  double PitchTarget = 0.0, PitchTerm = 0.0;
  double MapTarget[5] = {}, MapTerm[5] = {};
  double ThermalTarget = 0.0, ThermalTerm = 0.0;
  double DeviationTarget = 0.0, DeviationTerm = 0.0;
  double SlaveOffsetTarget = 0.0, SlaveOffsetTerm = 0.0;
  double PositiveSoftLimit = 99999999.0;
  double NegativeSoftLimit = -99999999.0;
  SplineInterp Smoother;
  // Read by the tick only on a referenced axis, a moving one or an analogue one in its loop.
  LimitZone Zones[2];
  double IntegralSum = 0.0, IntegralLimit = 0.0;
  double DerivativeTerm = 0.0, PrevError = 0.0, DerivativeLimit = 0.0;
  double FfSpeed = 0.0, FfAccel = 0.0, FfSpeedLimit = 0.0, FfAccelLimit = 0.0;
  double OutputOffset = 0.0;
  double ProportionalGain = 1.0, IntegralGain = 0.0, DerivativeGain = 0.0;
  double VelocityFf = 0.0, SpeedFfGain = 0.0, AccelFfGain = 0.0;
  double ThreadVelocityFf = 0.0, FfRampStep = 0.0, FfTarget = 0.0, FfInForce = 0.0;
  double OutputLimit = 10.0;
  // Settings of moves and of the special functions.
  double SecondSpeed = 100.0;
  double MaxSpeed = 100.0;
  double MaxSpeedKin = 50.0;
  double MaxAccel = 1000.0;
  double MaxAccelKin = 500.0;
  double QueueConstant = 0.0;
  double SmoothingTime = 0.01;
  double TickConstant1 = 1000.0, TickConstant2 = 1000.0;
  double FrameOrigin = 0.0;
  double DriveConstant = 3000.0;
  double ReferenceDiameter = 0.0;
  double MinSpeed = 0.0;
  double InPositionBand = 0.05;
  // Reversal kick.
  double KickAmplitude = 0.0, KickTime = 0.0, KickValue = 0.0, KickElapsed = 0.0;
  double KickStep = 0.01;
  int32_t KickDirection = 0;
  // Gantry and load balancing.
  double GantryErrorDiff = 0.0, GantryOffset = 0.0;
  double BalanceOffset = 0.0, BalanceScale = 0.0, BalanceGain = 0.0;
  // The compensation tables last: every cycle reads the words above for each axis, the tables
  // (nine tenths of the record) only where a compensation is on. Behind them, the words would
  // each cost a cache line of their own in a cycle that finds the caches cold.
  CompensationTable<500> Pitch;
  CompensationTable<10> Map[5];
  CompensationTable<50> Thermal;
};

// The request record that callers fill under the channel lock.
struct ChannelControlRecord {
  uint8_t Sequence = 0;
  uint32_t Command = 0;  // 1 stop, 2 straight move, 3 arc
  uint32_t RequestId = 0;
  PositionVector Target;
  double Centre[3] = {};
  double Normal[3] = {};
  int32_t Turns = 0;
  uint32_t TypeCode = 0;     // 220 straight, 221 arc
  uint32_t ArcDirection = 0; // 2 clockwise, 3 counter-clockwise
  double ChannelMaxSpeed = 100.0;
  double MoveSpeed = 100.0;
  double GroupMinSpeed[3] = {};
  double GroupMinMaxSpeed[3] = {};
  double MoveAccel = 1000.0;
  double GroupMinAccel[3] = {};
  uint32_t MovingCount = 0;
  uint32_t MovingAxes[8] = {};
  uint32_t SameAxes = 0;
  uint32_t InterpolationWord = 0;
  uint32_t BlockNumber = 0;
  uint32_t InterpolationKind = 2;
  double Tolerance = 0.02;
  double CornerValue = 0.002;
  double Factor = 1.0;
  double AccelScale = 1.0;
  double Setting16 = 9999.0;
  double SpeedPerSecond = 166.666;
  double PathConstant = 0.0;
  int32_t LookAheadCount = 50;
  uint8_t ClosingSequence = 0;
};

struct ChannelAxisStatus {
  uint16_t Status = 0;
  double SetPoint = 0.0, MeasuredMachine = 0.0, Backlash = 0.0;
  double PositiveSoftLimit = 0.0, NegativeSoftLimit = 0.0;
};

struct ChannelStatusRecord {
  uint8_t Ack = 0;
  uint32_t LastCommand = 0, LastRequestId = 0;
  uint32_t Result = 0;  // 0 taken, 1 unknown command, 2 channel not ready, 4 refused
  uint8_t LookAhead = 10;
  double RapidFactor = 1.0, FeedFactor = 1.0, ProgrammedFactor = 1.0;
  uint8_t LookAheadWorking = 10;
  uint32_t State = 0;
  SharedWord<uint16_t> Status;
  PositionVector Current, Copy;
  ChannelAxisStatus Axes[MOTION_AXES];
  uint32_t TimingChangeCounter = 0;
  uint32_t SegmentId = 0, StateWord2 = 0, StateWord3 = 0, NearlyFull = 0;
  uint32_t TypeCode = 0;
  double RemainingDistance = 0.0;
  uint8_t AckMirror = 0;
};

struct ChannelTimingRecord {
  uint8_t ChangeCounter = 0;
  uint32_t SecondCounter = 0;
  uint32_t AxisCount = 8;
  double SamplePeriod = 0.004;
  double InterpolationPeriod = 0.004;
  int32_t SubSteps = 1;
  double ChannelMaxSpeed = 100.0;
  uint8_t Mirror = 0;
  int32_t OverrideSelector = 0, AltOverrideSelector = 0;
};

#include "motion/channel/SpecialMoveBlocks.h"
