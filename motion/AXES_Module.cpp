#include "motion/AXES_Module.h"

#include <cmath>

int32_t AXES_Module::Init_Module(int32_t mode, double) {
  m_ChannelMode = (mode == 1) ? 1 : 0;
  return 1;
}

void AXES_Module::Stop() {}

void AXES_Module::Cycle(const AxesInputRecord*, int32_t[8]) {
  m_CycleCount = (m_CycleCount + 1) % 1000000;
}

void AXES_Module::SetAxisParam(int32_t axis, int32_t id, double value) {
  if (axis >= 0 && axis < 8 && id >= 0 && id < kIds) m_Settings[axis][id] = value;
}

double AXES_Module::GetAxisParam(int32_t axis, int32_t id) {
  if (axis >= 0 && axis < 8 && id >= 0 && id < kIds) return m_Settings[axis][id];
  return 0.0;
}

double AXES_Module::GetAxisPosition(int32_t a) { return m_SetPosition[a] + m_PresetOffset[a]; }
double AXES_Module::GetAxisSetPosition(int32_t a) { return m_SetPosition[a]; }
double AXES_Module::GetAxisActualPosition(int32_t a) {
  return m_ActualPosition[a] + m_PresetOffset[a];
}
double AXES_Module::GetAxisActualMachinePosition(int32_t a) { return m_ActualPosition[a]; }
double AXES_Module::GetPresetOffset(int32_t a) { return m_PresetOffset[a]; }
double AXES_Module::GetAxisCompensationSum(int32_t) { return 0.0; }
double AXES_Module::DriveCountsToPosition(int32_t, double counts) { return counts * 0.001; }
int32_t AXES_Module::PositionToDriveCounts(int32_t, double position) {
  return static_cast<int32_t>(std::lround(position * 1000.0));
}
void AXES_Module::SetAxisActualPosition(int32_t a, double position) {
  m_ActualPosition[a] = m_SetPosition[a] = position;
}
void AXES_Module::PresetAxisPosition(int32_t a, double value) {
  m_PresetOffset[a] = value - m_SetPosition[a];
}
double AXES_Module::GetPathSpeed(int32_t) { return 0.0; }
double AXES_Module::GetPathSegmentValue(int32_t) { return 0.0; }
int32_t AXES_Module::IsAxisMoving(int32_t) { return 0; }
int32_t AXES_Module::IsAxisFault(int32_t) { return 0; }
int32_t AXES_Module::IsAnyAxisOnLimit() { return 0; }
int32_t AXES_Module::MoveAxis(int32_t, double, double, double, double, int32_t, int32_t) {
  return 0;
}
void AXES_Module::StopAxis(int32_t) {}

int32_t AllAxeReferenceBody() { return 0; }

// Program mode, planner and kinematics: the channel motion objects fill these in.
int32_t AXES_Module::IsAxisOutOfPosition(int32_t) { return 0; }
int32_t AXES_Module::GetQueuedSegmentCount(int32_t) { return 0; }
int32_t AXES_Module::IsQueueNearlyFull(int32_t) { return 0; }
int32_t AXES_Module::FlushPlanner(int32_t) { return m_Emergency ? 0 : 1; }
int32_t AXES_Module::PollPlanner(int32_t) { return m_Emergency ? 0 : 1; }
int32_t AXES_Module::IsProgramMode(int32_t) { return 0; }
int32_t AXES_Module::IsProgramModeSuspended(int32_t) { return 0; }
int32_t AXES_Module::EnterProgramMode(int32_t, int32_t, double, double, int32_t) { return 1; }
int32_t AXES_Module::LeaveProgramMode(int32_t) { return 1; }
void AXES_Module::SuspendProgramMode(int32_t) {}
int32_t AXES_Module::GetKinematicsState(int32_t, int32_t) { return 0; }
int32_t AXES_Module::PrepareKinematics(int32_t, int32_t) { return 1; }
int32_t AXES_Module::ActivateKinematics(int32_t, int32_t) { return 1; }
void AXES_Module::DeactivateChannelKinematics(int32_t) {}
