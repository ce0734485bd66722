// Records passed between the block classes: the move entries an owner hands to the preparation,
// the prepared blocks and speed records of the ring, and the estimation's execution reports.
// Lengths in millimetres (degrees on rotary axes), speeds per tick, accelerations per tick^2.
#pragma once

#include <cstdint>

constexpr int kMotionAxes = 8;

// Bits of PreparedBlock::BlockFlags.
enum BlockFlagBit : int {
  kBlockRapid = 0,
  kBlockNoHold = 1,
  kBlockLastBlock = 2,
  kBlockExactStop = 3,
  kBlockStopPending = 4,
};

// HeadCommand values of moves and blocks.
enum HeadCommandCode : uint32_t {
  kHeadNone = 0,
  kHeadActivate = 1,
  kTableActivate = 2,
  kHeadTableDeactivate = 3,
};

struct PreparedBlock {
  uint32_t Sequence = 0;
  uint32_t MoveId = 0;
  uint32_t SourceRef = 0;
  uint32_t BlockFlags = 0;
  int32_t Kind = 0;  // 0 straight line, 1 arc
  uint8_t ArcDirection = 0;  // 1 counterclockwise from ArcAxis1 towards ArcAxis2
  uint8_t RapidByte = 0;
  double End[kMotionAxes] = {};
  double Direction[kMotionAxes] = {};
  double MachineEnd[kMotionAxes] = {};
  double AxisScale[kMotionAxes] = {};
  double FeedScale = 1.0;
  double ProjectedCosine = 0.0;
  double Length = 0.0;
  double Feed = 0.0;
  double SpeedCap = 0.0;
  double EndSpeed = 0.0;
  double PathAccel = 0.0;
  double RapidPathAccel = 0.0;
  double Centre1 = 0.0;
  double Centre2 = 0.0;
  double ArcShare = 0.0;  // negative for a clockwise arc once queued
  double Radius = 0.0;
  double StartAngle = 0.0;
  double EndAngle = 0.0;
  int32_t ArcAxis1 = 0;
  int32_t ArcAxis2 = 1;
  int32_t LimitReason = 0;  // rule that set this block's end speed (6: the axis smoothing)
  uint32_t AxisMask = 0;
  uint32_t HeadIndex = 0;
  double PlannerValue = 0.0;
  uint32_t HeadCommand = kHeadNone;
};

// One per queued block; the backward pass of the look-ahead lowers EndSpeed and FilterTail while
// the consumer may be reading them, so those two are accessed through atomic_ref.
struct BlockSpeedRecord {
  double Length = 0.0;
  double StartLength = 0.0;
  double FilterTail = 0.0;
  double EndSpeed = 0.0;
  double PathAccel = 0.0;
  uint32_t Sequence = 0;
  int32_t Kind = 0;
  uint32_t BlockFlags = 0;
};

struct MoveEntry {
  uint32_t MoveId = 0;
  uint32_t SourceRef = 0;
  int32_t Motion = 0;  // 0 straight, 1 arc counterclockwise, 2 arc clockwise
  uint32_t RapidFlag = 0;
  double Target[kMotionAxes] = {};
  double Feed = 0.0;  // millimetres per minute
  int32_t ArcAxis1 = 0;
  int32_t ArcAxis2 = 1;
  double Centre1 = 0.0;
  double Centre2 = 0.0;
  uint32_t HeadIndex = 0;
  uint32_t AxisMask = 0;
  uint8_t NoHold = 0;
  uint8_t CentreAbsolute = 0;
  uint32_t HeadCommand = kHeadNone;
};

struct ExecutionReport {
  double Time = 0.0;  // seconds from the run's start to the start of the block
  uint32_t SourceRef = 0;
  uint32_t Sequence = 0;
};

#include <atomic>

// Fields that producer and consumer of the ring both touch (a speed record's EndSpeed,
// FilterTail and Length) are read and written as single relaxed atomic operations.
inline double LoadShared(const double& v) {
  return std::atomic_ref<double>(const_cast<double&>(v)).load(std::memory_order_relaxed);
}
inline void StoreShared(double& v, double x) {
  std::atomic_ref<double>(v).store(x, std::memory_order_relaxed);
}
