// The segment queue of a channel in queue mode: fixed-size segments in a ring that the thread
// starting a move fills (under the channel lock) and the real-time tick plays.
#pragma once

#include <cstdint>

#include "core/math/PoseSegment.h"
#include "motion/channel/ChannelRecords.h"

constexpr int32_t SEGMENT_SLOTS = 1010;
constexpr int32_t SEGMENT_RESERVE = 10;  // a queue holding capacity - 10 takes no more

// One queued move: the path of the three coordinate groups and its speed law.
struct Segment {
  double TimeStep = 0.0;
  double Distance = 0.0;
  double Length = 0.0;
  double Horizon = 0.0;
  double Overshoot = 0.0;
  double EffectiveLength = 0.0;
  uint32_t InterpolationType = 0;
  double RequestedSpeed = 0.0;
  double Speed = 0.0;
  double SpeedCap = 0.0;
  double BaseSpeed = 0.0;
  double Acceleration = 0.0;
  double Jerk = 0.0;
  double SpeedRatio = 1.0;
  double AccelRatio = 1.0;
  uint32_t Tag = 0;
  double Factor = 1.0;
  double ChannelSpeed = 0.0;
  double CurrentSpeed = 0.0;
  double CurrentAccel = 0.0;
  uint32_t Tag2 = 0;
  PoseArcSegment Arc;       // group 0 of an arc
  PoseSegment Lines[3];     // groups 0-2 of a straight move; 1-2 of an arc
  double GroupLength[3] = {};
  PositionVector End;       // exact end point, reached when Distance = Length
  uint32_t Kind = 1;        // 1 straight, 2 arc
  uint8_t Started = 0;
  uint32_t TypeCode = 0;
  uint32_t SmoothKind2 = 0;
  uint32_t BlendAllowed = 1;
  double EndSpeed = 0.0;
  double Tolerance = 0.02, CornerValue = 0.002, CornerFactor = 1.0;
  uint8_t LookAheadByte = 10;
};

// The speed law's state, kept with the queue.
struct ProfileState {
  int32_t AdvanceDepth = 0;
  uint32_t RampActive = 0;
  double RampDuration = 0.0, RampTime = 0.0, RampStartSpeed = 0.0, RampTargetSpeed = 0.0;
  uint32_t BrakeActive = 0;
  double BrakeDuration = 0.0, BrakeTime = 0.0, BrakeDistance = 0.0;
  double BrakeStartSpeed = 0.0, BrakeEndSpeed = 0.0, BrakeAccel = 0.0, BrakeRemaining = 0.0;
  uint32_t KeepSpeed = 0;
  uint32_t AtLimit = 0;
  double KeptSpeed = 0.0;
};

struct SegmentQueue {
  Segment* Buffer = nullptr;
  int32_t Capacity = 0;
  SharedWord<int32_t> Held;  // changed by both sides
  int32_t ReadIndex = 0, WriteIndex = 0;
  uint32_t Full = 0;
  SharedWord<uint32_t> Overflow;
  int32_t CapacityAsked = SEGMENT_SLOTS;
  double SamplePeriod = 0.0;
  double Spare0 = 0.0;
  double FeedFactor = 1.0, RapidFactor = 1.0, ProgrammedFactor = 1.0;
  double KinFactor = 1.0;
  double Spare1 = 0.0;
  double SpeedCeiling = 0.0;
  double Jerk = 0.0;
  uint32_t SegmentId = 0;
  uint32_t InterpolationKind = 2;
  PositionVector Current, End;
  int32_t SegmentInterpolationType = 1;
  double SegmentSpeed = 0.0, PathSpeed = 0.0, PathAccel = 0.0;
  uint32_t StateWords[3] = {1, 0, 0};
  SharedWord<uint32_t> Stopping, Hold;  // set by a stop request, cleared by the tick
  SharedWord<uint32_t> StopPending;
  uint32_t TypeCode = 0;
  double Tolerance = 0.02, CornerValue = 0.002, Factor = 1.0, PathConstant = 0.0;
  int32_t LookAheadCount = 50;
  ProfileState Profile;
};

struct SegmentQueueArea {
  uint8_t RequestCounter = 0;
  uint32_t IgnoredRecords = 0;
  SegmentQueue Queue;
  Segment Slots[SEGMENT_SLOTS];
  uint8_t Mirror = 0;
};

// Ring operations.
int32_t SegmentQueue_AttachRing(SegmentQueue* q, int32_t capacity, Segment* buffer);
int32_t SegmentQueue_EmptyRing(SegmentQueue* q);
int32_t SegmentQueue_Push(SegmentQueue* q, const Segment& s);
int32_t SegmentQueue_Pop(SegmentQueue* q, int32_t n);
int32_t SegmentQueue_Count(const SegmentQueue* q);
int32_t SegmentQueue_IsNearlyFull(const SegmentQueue* q);
Segment* SegmentQueue_At(SegmentQueue* q, int32_t i, double timeStep);

// Header operations.
int32_t SegmentQueue_Init(SegmentQueue* q, int32_t capacity, Segment* buffer,
                          const ChannelStatusRecord* status);
int32_t SegmentQueue_Clear(SegmentQueue* q, const ChannelStatusRecord* status);
int32_t SegmentQueue_Reset(SegmentQueue* q, const ChannelStatusRecord* status);
int32_t SegmentQueue_SetSamplePeriod(SegmentQueue* q, double t);
int32_t SegmentQueue_SetSpeedSetting(SegmentQueue* q, double v);
int32_t SegmentQueue_SetQueueConstant(SegmentQueue* q, double v);
int32_t SegmentQueue_SetContouring(SegmentQueue* q, uint32_t kind, double tolerance,
                                   double corner, double factor, int32_t lookAhead,
                                   double pathConstant);
int32_t SegmentQueue_SetVectors(SegmentQueue* q, const PositionVector& p);
int32_t SegmentQueue_SetAxisFromVector(SegmentQueue* q, int32_t axis, const PositionVector& p);
int32_t SegmentQueue_SetAxisPosition(SegmentQueue* q, int32_t axis, double value, int32_t alsoEnd);
PositionVector SegmentQueue_GetCurrentVector(const SegmentQueue* q);
PositionVector SegmentQueue_GetEndVector(const SegmentQueue* q);
double SegmentQueue_GetAxisPosition(const SegmentQueue* q, int32_t axis);
uint32_t SegmentQueue_GetSegmentId(const SegmentQueue* q);
int32_t SegmentQueue_SetHold(SegmentQueue* q);
int32_t SegmentQueue_ClearHold(SegmentQueue* q);
int32_t SegmentQueue_Stop(SegmentQueue* q);
uint32_t SegmentQueue_GetStateWord(const SegmentQueue* q, int32_t i);
uint32_t SegmentQueue_GetTypeCode(const SegmentQueue* q);

// Segment geometry.
int32_t Segment_LeadingGroup(const Segment& s);
PositionVector Segment_Evaluate(const Segment& s);
double Segment_GroupLength(const Segment& s, int32_t group);
Vec3 Segment_StartDirection(const Segment& s);
Vec3 Segment_EndDirection(const Segment& s);
Vec3 Segment_SecondGroupDirection(const Segment& s);
