// Positions of the machine axes, the preset offsets, the drive-count conversions, and the
// hand-over of program mode, frames and kinematics to the axis's channel.
#include "motion/AXES_Module.h"

using Channel = MotionChannel;
using Direct = DirectAxisController;

// The offset is programmed position minus engine position, so readers add it and setters of
// programmed positions subtract it. An invalid axis reads 0.0.
double AXES_Module::GetPresetOffset(int32_t axis) { return IsAxis(axis) ? m_PresetOffset[axis].load() : 0.0; }

void AXES_Module::ClearPresetOffset(int32_t axis) {
  // Only the displayed coordinates change: nothing moves, and positions read as the engine's own
  // values again. The channels are not told here; EnterProgramMode hands them the offsets.
  if (IsAxis(axis)) m_PresetOffset[axis] = 0.0;
}

// Afterwards the axis's position reads the value.
void AXES_Module::PresetAxisPosition(int32_t axis, double value) {
  if (!IsAxis(axis)) return;
  if (!m_ChannelMode) {
    // The new offset replaces the old one instead of adding to it. Presetting 0 at a command
    // position of 250 stores -250, and GetAxisPosition then gives 250 - 250 = 0.
    m_PresetOffset[axis] = value - m_Direct.GetCommandPosition(axis);
    return;
  }
  // The stop comes before the set point is read, because the offset is worked out from that single
  // reading and would not fit a set point that moved on afterwards.
  ChannelOf(axis).StopAxis(SlotOf(axis));
  m_PresetOffset[axis] = value - ChannelOf(axis).GetAxisSetPoint(SlotOf(axis));
}

double AXES_Module::GetAxisSetPosition(int32_t axis) {
  // This is the engine's value without the preset offset, which lets GetAxisPosition add it
  // exactly once.
  return ByMode<&Channel::GetAxisSetPoint, &Direct::GetCommandPosition>(axis, 0.0);
}

double AXES_Module::GetAxisPosition(int32_t axis) {
  return IsAxis(axis) ? GetAxisSetPosition(axis) + m_PresetOffset[axis] : 0.0;
}

// A frame axis under an active frame is returned in the frame's own coordinates.
double AXES_Module::GetAxisCommandPosition(int32_t axis) {
  if (!IsAxis(axis)) return 0.0;
  if (!m_ChannelMode) return m_Direct.GetLastTarget(axis) + m_PresetOffset[axis];
  // For a frame axis under an active frame the two offset steps cancel: with a channel value of 30
  // and an offset of 5 the result is 30 - 5 + 5 = 30. Any other axis gets 30 + 5 = 35.
  return SubFrameOffset(axis, ChannelOf(axis).GetAxisCommandPosition(SlotOf(axis))) +
         m_PresetOffset[axis];
}

double AXES_Module::GetAxisTargetPosition(int32_t axis) {
  if (!IsAxis(axis)) return 0.0;
  if (!m_ChannelMode) return m_Direct.GetCommandPosition(axis) + m_PresetOffset[axis];
  // The frame offset cancels here in the same way as in GetAxisCommandPosition; direct mode has no
  // frames and only adds the preset.
  return SubFrameOffset(axis, ChannelOf(axis).GetAxisTargetPosition(SlotOf(axis))) +
         m_PresetOffset[axis];
}

double AXES_Module::GetAxisEndPosition(int32_t axis) {
  if (!IsAxis(axis)) return 0.0;
  if (!m_ChannelMode) return m_Direct.GetCurrentTarget(axis) + m_PresetOffset[axis];
  return SubFrameOffset(axis, ChannelOf(axis).GetAxisEndPosition(SlotOf(axis))) +
         m_PresetOffset[axis];
}

double AXES_Module::GetAxisActualMachinePosition(int32_t axis) {
  return ByMode<&Channel::GetAxisActualMachinePosition, &Direct::GetMeasuredPosition>(axis, 0.0);
}

double AXES_Module::GetAxisActualPosition(int32_t axis) {
  return IsAxis(axis) ? GetAxisActualMachinePosition(axis) + m_PresetOffset[axis] : 0.0;
}

double AXES_Module::GetFollowingError(int32_t axis) {
  // The error is a difference between two positions, so a preset offset has no place in it.
  return ByMode<&Channel::GetFollowingError, &Direct::GetFollowingError>(axis, 0.0);
}

double AXES_Module::GetAxisCompensationSum(int32_t axis) {
  // Direct mode reports no compensation, hence 0.0.
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetAxisCompensationSum(SlotOf(axis))
                                         : 0.0;
}

void AXES_Module::SetAxisActualPosition(int32_t axis, double position) {
  if (!IsAxis(axis)) return;
  // The position goes to the engine as given: the preset offset is neither subtracted from it nor
  // changed, unlike in PresetAxisPosition.
  if (m_ChannelMode)
    ChannelOf(axis).SetAxisActualPosition(SlotOf(axis), position);
  else
    m_Direct.SetPosition(axis, position);
}

double AXES_Module::DriveCountsToPosition(int32_t axis, double counts) {
  if (!IsAxis(axis)) return 0.0;
  // Both conversions work in the engine's coordinates; a caller holding a programmed position has
  // to take the preset offset off itself.
  return m_ChannelMode ? ChannelOf(axis).DriveCountsToPosition(SlotOf(axis), counts)
                       : m_Direct.DriveCountsToPosition(axis, counts);
}

int32_t AXES_Module::PositionToDriveCounts(int32_t axis, double position) {
  if (!IsAxis(axis)) return 0;
  if (!m_ChannelMode) return m_Direct.PositionToDriveCounts(axis, position);
  const int64_t c = ChannelOf(axis).PositionToDriveCounts(SlotOf(axis), position);
  // The channel's 64-bit count is clamped before the narrowing, so 3000000000 becomes 2147483647
  // instead of wrapping to a negative count.
  return static_cast<int32_t>(c < INT32_MIN ? INT32_MIN : (c > INT32_MAX ? INT32_MAX : c));
}

double AXES_Module::AddFrameOffset(int32_t axis, double value) {
  // In direct mode IsFrameActive gives 0, so the value passes through unchanged. This is the exact
  // counterpart of SubFrameOffset, and the two must keep the same conditions.
  if (!IsAxis(axis) || !IsFrameActive(axis)) return value;
  for (int32_t k = 0; k < 3; ++k)
    if (m_FrameAxes[k] == axis) return value + m_PresetOffset[axis];
  return value;
}

double AXES_Module::SubFrameOffset(int32_t axis, double value) {
  if (!IsAxis(axis) || !IsFrameActive(axis)) return value;
  // m_FrameAxes is one set for the whole module, not one per channel. The return at the first
  // match applies the offset once even if an axis is listed twice.
  for (int32_t k = 0; k < 3; ++k)
    if (m_FrameAxes[k] == axis) return value - m_PresetOffset[axis];
  return value;
}

// ---- Program mode --------------------------------------------------------------------------------

void AXES_Module::LoadPresetOffsetsToChannels() {
  if (!m_ChannelMode) return;
  for (int32_t a = 0; a < 8; ++a) ChannelOf(a).SetAxisPresetOffset(a, m_PresetOffset[a]);
}

int32_t AXES_Module::EnterProgramMode(int32_t axis, int32_t axisCount, double feedRamp,
                                      double rapidRamp, int32_t lookAhead) {
  if (!IsAxis(axis) || !m_ChannelMode) return 0;
  // The offsets are handed over on each entry, before the planner starts, because presetting or
  // clearing an offset does not pass it on.
  LoadPresetOffsetsToChannels();
  return ChannelOf(axis).EnterPlannerMode(axisCount, feedRamp, rapidRamp, lookAhead);
}

int32_t AXES_Module::LeaveProgramMode(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).LeavePlannerMode() : 0;
}

void AXES_Module::SuspendProgramMode(int32_t axis) {
  if (IsAxis(axis) && m_ChannelMode) ChannelOf(axis).SuspendPlanner();
}

void AXES_Module::ResumeProgramMode(int32_t axis) {
  if (IsAxis(axis) && m_ChannelMode) ChannelOf(axis).ResumePlanner();
}

int32_t AXES_Module::IsProgramMode(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).IsPlannerMode() : 0;
}

int32_t AXES_Module::IsProgramModeSuspended(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).IsPlannerSuspended() : 0;
}

int32_t AXES_Module::PollPlanner(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).PollPlanner() : 0;
}

int32_t AXES_Module::FlushPlanner(int32_t axis) {
  // Without a channel planner there is nothing to flush, so the answer is 1, where the other
  // planner calls answer 0.
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).FlushPlanner() : 1;
}

void AXES_Module::HoldPlanner(int32_t axis) {
  if (IsAxis(axis) && m_ChannelMode) ChannelOf(axis).HoldPlanner();
}

void AXES_Module::ReleasePlanner(int32_t axis) {
  if (IsAxis(axis) && m_ChannelMode) ChannelOf(axis).ReleasePlanner();
}

// ---- Frames --------------------------------------------------------------------------------------

void AXES_Module::SetFrameAxes(int32_t x, int32_t y, int32_t z) {
  // All three axes are checked before the first is stored, so a refused call leaves the old set
  // whole and m_FrameAxes keeps valid indexes for the offset lookups.
  if (!IsAxis(x) || !IsAxis(y) || !IsAxis(z)) return;
  m_FrameAxes[0] = x;
  m_FrameAxes[1] = y;
  m_FrameAxes[2] = z;
  // All three slots go to the channel of x, so they only make sense there if y and z belong to
  // that channel too. In direct mode the set is just remembered.
  if (m_ChannelMode) ChannelOf(x).SetFrameAxes(SlotOf(x), SlotOf(y), SlotOf(z));
}

int32_t AXES_Module::SetFrameOrigin(int32_t axis, double x, double y, double z) {
  if (!IsAxis(axis) || !m_ChannelMode) return 0;
  // The origin arrives in programmed coordinates and is turned into machine ones with the offsets
  // of the frame axes, not of the axis argument, which only picks the channel. An x of 120 with an
  // offset of 20 is sent as 100.
  return ChannelOf(axis).SetFrameOrigin(x - m_PresetOffset[m_FrameAxes[0]],
                                        y - m_PresetOffset[m_FrameAxes[1]],
                                        z - m_PresetOffset[m_FrameAxes[2]]);
}

int32_t AXES_Module::ApplyFrame(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).ApplyFrame() : 0;
}

void AXES_Module::ResetFrame(int32_t axis) {
  if (IsAxis(axis) && m_ChannelMode) ChannelOf(axis).ResetFrame();
}

void AXES_Module::ClearFrame(int32_t axis) {
  if (!IsAxis(axis) || !m_ChannelMode) return;
  // The frame is reset before its three transform lists are emptied, so the lists are not cleared
  // under a frame still in use.
  ResetFrame(axis);
  for (int32_t list = 0; list < 3; ++list) ChannelOf(axis).ClearFrameList(list);
}

void AXES_Module::ClearAllFrames() {
  // Channels are reached through their axes, so a channel with several axes is cleared several
  // times; ClearFrame has to stay repeatable.
  for (int32_t a = 0; a < 8; ++a) ClearFrame(a);
}

void AXES_Module::ClearFrameList(int32_t axis, int32_t list) {
  if (IsAxis(axis) && m_ChannelMode) ChannelOf(axis).ClearFrameList(list);
}

int32_t AXES_Module::AddFrameTransform(int32_t axis, int32_t list, double tx, double ty,
                                       double tz, double rx, double ry, double rz) {
  if (!IsAxis(axis) || !m_ChannelMode) return 0;
  // The transform is passed on without any preset offset, unlike the origin in SetFrameOrigin.
  return ChannelOf(axis).AddFrameTransform(list, tx, ty, tz, rx, ry, rz);
}

int32_t AXES_Module::IsFrameActive(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).IsFrameActive() : 0;
}

void AXES_Module::GetFrameToolVector(double out[3], int32_t axis) {
  // The unit Z vector is written before the check, so the caller gets a usable direction even for
  // an invalid axis or in direct mode.
  out[0] = out[1] = 0.0;
  out[2] = 1.0;
  if (!IsAxis(axis) || !m_ChannelMode) return;
  FramePoint v = ChannelOf(axis).GetFrameToolVector();
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// ---- Kinematics ----------------------------------------------------------------------------------

int32_t AXES_Module::LoadKinematicsTable(int32_t table, const char* path, int32_t axis) {
  // Throughout the kinematics calls the axis only selects the channel; its slot is not passed on.
  // A result of 0 also covers an invalid axis and direct mode.
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).LoadKinematicsTable(table, path) : 0;
}

int32_t AXES_Module::GetKinematicsState(int32_t table, int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetKinematicsState(table) : 0;
}

int32_t AXES_Module::PrepareKinematics(int32_t table, int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).PrepareKinematics(table) : 0;
}

int32_t AXES_Module::UnprepareKinematics(int32_t table, int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).UnprepareKinematics(table) : 0;
}

int32_t AXES_Module::ActivateKinematics(int32_t table, int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).ActivateKinematics(table) : 0;
}

int32_t AXES_Module::DeactivateKinematics(int32_t table, int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).DeactivateKinematics(table) : 0;
}

void AXES_Module::DeactivateChannelKinematics(int32_t axis) {
  if (IsAxis(axis) && m_ChannelMode) ChannelOf(axis).DeactivateAllKinematics();
}

void AXES_Module::DeactivateAllKinematics() {
  // As in ClearAllFrames, a channel is called once for each of its axes.
  for (int32_t a = 0; a < 8; ++a) DeactivateChannelKinematics(a);
}
