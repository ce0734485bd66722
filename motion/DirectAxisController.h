// The motion engine of direct mode: one record per axis, driven without channels. What is here
// is the controller's frame: its settings by number, the drive-count conversions, the feedback
// and the positions. The group moves, couplings, limits, backlash and the output stage are the
// direct-mode code's, which goes into this class; until then the axes stand and output 0.
#pragma once

#include <cstdint>

#include "motion/AxesCycleInput.h"

constexpr int32_t DIRECT_SETTINGS = 51;

struct DirectAxisRecord {
  double Setting[DIRECT_SETTINGS] = {};  // by setting number
  double Speed = 0.0;
  double LastTarget = 0.0, CurrentTarget = 0.0;
  double CommandPosition = 0.0, PrevCommandPosition = 0.0;
  double MeasuredPosition = 0.0;
  double RawFeedback = 0.0;
  int32_t SetPoint = 0;
  int32_t Status = 0;  // bit 0 following-error fault
  double PrevFollowingError = 0.0;
  double Integral = 0.0;
  int32_t PositiveLimitInput = 0, NegativeLimitInput = 0;
  int32_t SoftLimitReachedPos = 0, SoftLimitReachedNeg = 0;
};

class DirectAxisController {
 public:
  DirectAxisController();
  virtual ~DirectAxisController() = default;

  int32_t Init(double cycleMs);
  void Cycle(const AxesCycleInput* input, int32_t output[8]);
  void SetParam(int32_t axis, int32_t setting, double value);
  double GetParam(int32_t axis, int32_t setting) const;
  double DriveCountsToPosition(int32_t axis, double counts) const;
  int32_t PositionToDriveCounts(int32_t axis, double position) const;
  void SetEmergency(int32_t on) { m_Emergency = on ? 1 : 0; }
  int32_t IsEmergency() const { return m_Emergency; }
  int32_t IsAnyAxisOnLimit() const { return m_LimitFlag; }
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

 private:
  static bool IsAxis(int32_t a) { return a >= 0 && a < 8; }
  void TakeFeedback(const AxesCycleInput& in);
  void ResetAll();

  double m_CycleMs = 4.0;
  DirectAxisRecord m_Axes[8];
  int32_t m_Emergency = 0;
  int32_t m_LimitFlag = 0;
  int32_t m_SoftLimits = 0;
};
