// How a move becomes a prepared block: the per-tick dynamics derived from the configuration,
// length and direction, path accelerations, feed limited per axis, the junction speed with the
// previous block, arc geometry with its software-limit check, and the machine-space limits
// while a head or table transformation is active. All values per tick.
#pragma once

#include <cstdint>

#include "motion/planner/AxisConfiguration.h"
#include "motion/planner/BlockRecords.h"
#include "motion/planner/MotionConfig.h"

struct SoftLimits {
  uint8_t NegEnabled[kMotionAxes] = {};
  uint8_t PosEnabled[kMotionAxes] = {};
  double Neg[kMotionAxes] = {};
  double Pos[kMotionAxes] = {};
};

// Kind 0 none, 1 software limit (with direction and axis), 2 arc radii, 3..5 kinematics.
struct PrepError {
  int32_t Kind = 0;
  int32_t Direction = 0;
  int32_t Axis = 0;
};

// What one block computation needs of the preparation's state.
struct PrepBlockState {
  PreparedBlock& Cur;
  PreparedBlock& Prev;
  bool FirstBlock = false;
  bool HoldInForce = false;
  uint32_t KinematicMask = 0;  // bit 0 head, bit 1 table active
  bool SplitInProgress = false;
  bool FirstPiece = false;
};

class FeedLimits {
 public:
  static constexpr double kCos15 = 0.965925826289068;
  static constexpr double kCos20 = 0.939692620785908;

  void Init(const MotionConfig& config);
  void SetLimits(const SoftLimits& limits) { m_Limits = limits; }
  void SetAxes(const AxisConfiguration* axes) { m_Axes = axes; }
  void ResetDirection();
  PrepError CheckLimits(const double pos[kMotionAxes]) const;
  PrepError ComputeBlock(PrepBlockState& x);

  double CycleMs = 1.0, TicksPerMinute = 60000.0, TickRate2 = 1e6, TickRate3 = 1e9;
  double EffectiveTolerance = 0.025;
  double RapidAccel[kMotionAxes] = {}, WorkAccel[kMotionAxes] = {};
  double MaxSpeed[kMotionAxes] = {}, MaxSpeed2[kMotionAxes] = {};
  double Jerk[kMotionAxes] = {}, ShortSegmentGain[kMotionAxes] = {};
  double ShortSegmentFactor = 0.75;
  double K1 = 0.0, K2 = 0.0, K3 = 0.0, K4 = 0.0;
  int32_t FilterHalfLength = 1;  // n, filter A
  int32_t FilterLength = 4;      // m, filters B and C
  double HalfFilter = 2.0;
  double MergeTolerance2 = 0.0;
  double PrevDirection[kMotionAxes] = {};
  double KinematicFactor = 1.0;

 private:
  struct Kinematic {
    bool Active = false;
    bool SpeedHandling = false;
    double Speed = 1e20, Work = 1e20, Rapid = 1e20;
    double ProgramDirection[kMotionAxes] = {};
  };
  void InitAxes(const MotionConfig& config);
  void InitCornerConstants(const MotionConfig& config);
  void InitMove(PreparedBlock& b, const PreparedBlock& p, double delta[kMotionAxes]) const;
  void SetLengthAndDirection(PreparedBlock& b, const double delta[kMotionAxes]) const;
  PrepError ComputeStraight(PrepBlockState& x);
  PrepError ComputeArc(PrepBlockState& x);
  PrepError CheckArcExtremes(const PreparedBlock& b) const;
  double ArcSweep(const PreparedBlock& b) const;
  void PathAccelLimits(PreparedBlock& b, const Kinematic& k) const;
  void Junction(PrepBlockState& x, const Kinematic& k, bool straight);
  void ShortSegment(PrepBlockState& x, double c, double vacc, const double du[kMotionAxes],
                    int32_t& reason) const;
  double SmoothingLimit(const PreparedBlock& b, const PreparedBlock& p,
                        const double du[kMotionAxes], bool rapid) const;
  void SpeedCaps(PrepBlockState& x, const Kinematic& k);
  PrepError KinematicStep(PrepBlockState& x, const double delta[kMotionAxes], bool straight,
                          Kinematic& k);
  double RoleLength(const double delta[kMotionAxes], uint32_t mask) const;

  SoftLimits m_Limits;
  const AxisConfiguration* m_Axes = nullptr;
  // The per-axis values as the corner rules and speed caps take them, truncated to 24 bits once.
  double m_RapidAccel24[kMotionAxes] = {}, m_WorkAccel24[kMotionAxes] = {};
  double m_Jerk24[kMotionAxes] = {}, m_MaxSpeed24[kMotionAxes] = {};
  double m_SmoothingTicks[kMotionAxes] = {};  // the axes' smoothing times in ticks, 0 unknown
  double m_PrevMachineDirection[kMotionAxes] = {};
};
