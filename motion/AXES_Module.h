// The axes object: four channel motion objects or the direct axis controller.
#pragma once

#include <cstdint>

#include "core/CncTypes.h"

class AXES_Module {
 public:
  AXES_Module() = default;
  virtual ~AXES_Module() = default;
  int32_t Init_Module(int32_t mode, double cycleMs);
  void Stop();
  int32_t IsChannelMode() const { return m_ChannelMode; }
  void Cycle(const AxesInputRecord* input, int32_t setPoints[8]);
  int32_t GetCycleCount() const { return m_CycleCount; }
  void SetRoutingLock() { m_RoutingLocked = 1; }
  void SetEmergency(int32_t on) { m_Emergency = on; }
  int32_t IsEmergency() const { return m_Emergency; }
  void EnableSoftLimits(int32_t on) { m_SoftLimits = on; }

  void SetAxisParam(int32_t axis, int32_t id, double value);
  double GetAxisParam(int32_t axis, int32_t id);

  double GetAxisPosition(int32_t axis);
  double GetAxisSetPosition(int32_t axis);
  double GetAxisActualPosition(int32_t axis);
  double GetAxisActualMachinePosition(int32_t axis);
  double GetPresetOffset(int32_t axis);
  double GetAxisCompensationSum(int32_t axis);
  double DriveCountsToPosition(int32_t axis, double counts);
  int32_t PositionToDriveCounts(int32_t axis, double position);
  void SetAxisActualPosition(int32_t axis, double position);
  void PresetAxisPosition(int32_t axis, double value);
  double GetPathSpeed(int32_t axis);
  double GetPathSegmentValue(int32_t axis);
  int32_t IsAxisMoving(int32_t axis);
  int32_t IsAxisFault(int32_t axis);
  int32_t IsAnyAxisOnLimit();
  int32_t MoveAxis(int32_t axis, double speed, double accRamp, double decRamp, double target,
                   int32_t a, int32_t b);
  void StopAxis(int32_t axis);

  // Program mode, planner hand-over, motion state and kinematics the channel waits use.
  int32_t IsAxisOutOfPosition(int32_t axis);
  int32_t GetQueuedSegmentCount(int32_t axis);
  int32_t IsQueueNearlyFull(int32_t axis);
  int32_t FlushPlanner(int32_t axis);
  int32_t PollPlanner(int32_t axis);
  int32_t IsProgramMode(int32_t axis);
  int32_t IsProgramModeSuspended(int32_t axis);
  int32_t EnterProgramMode(int32_t axis, int32_t axisCount, double feedRamp, double rapidRamp,
                           int32_t lookAhead);
  int32_t LeaveProgramMode(int32_t axis);
  void SuspendProgramMode(int32_t axis);
  int32_t GetKinematicsState(int32_t table, int32_t axis);
  int32_t PrepareKinematics(int32_t table, int32_t axis);
  int32_t ActivateKinematics(int32_t table, int32_t axis);
  void DeactivateChannelKinematics(int32_t axis);

 private:
  static constexpr int kIds = 128;
  int32_t m_ChannelMode = 1;
  int32_t m_CycleCount = 0;
  int32_t m_RoutingLocked = 0;
  int32_t m_Emergency = 0;
  int32_t m_SoftLimits = 1;
  double m_Settings[8][kIds] = {};
  double m_SetPosition[8] = {};
  double m_ActualPosition[8] = {};
  double m_PresetOffset[8] = {};
};

// Body of the "AllAxeReference" thread: homes every axis in turn.
int32_t AllAxeReferenceBody();
