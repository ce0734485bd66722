// Frames and head/table kinematics of a channel: the channel's side of the hand-over to its
// FrameSet and its two kinematics tables. The tick reads both: they are read and changed under
// the scheduler lock, and never across a wait (a planner suspension, a request to the tick).
#include "motion/channel/MotionChannel.h"

namespace {

// Passes frame requests to m_Frames and kinematics requests to the two entries of m_Kinematics,
// with the axis assignment and preset offsets kept here and copied to m_Planner. A table is off in
// state 0, prepared in state 1 and active in state 2, and many calls act in one of these states
// only. A position becomes a displacement in fixed steps: pick the role coordinates, add the
// preset offsets, set the work point, compute, then read the result. Frames and kinematics exclude
// each other: each set-up path refuses while the other is active. Methods that suspend the planner
// or switch a table's activation do so before taking the guard or after releasing it.
bool IsTable(int32_t t) { return t == 0 || t == 1; }

}  // namespace

// These are the first three entries of the array SetKinematicAxes fills, so the later call of the
// two wins. The tables and the planner are not told of a change made here.
void MotionChannel::SetFrameAxes(int32_t x, int32_t y, int32_t z) {
  krn::SchedulerGuard rt;
  m_KinematicAxes[0] = x;
  m_KinematicAxes[1] = y;
  m_KinematicAxes[2] = z;
}

int32_t MotionChannel::SetFrameOrigin(double x, double y, double z) {
  {
    krn::SchedulerGuard rt;
    // The test and the writes share one guarded section, so the mode cannot change between them. A
    // refusal returns 0 and leaves the origins untouched.
    if (IsPlannerMode() || IsKinematicsActive() || IsFrameActive()) return 0;
    const double origin[3] = {x, y, z};
    for (int32_t k = 0; k < 3; ++k) {
      // An entry outside the motion slots means no axis has this role; its origin component is
      // dropped.
      int32_t a = m_KinematicAxes[k];
      if (a >= 0 && a < MOTION_AXES) m_Axes[a].FrameOrigin = origin[k];
    }
  }
  // The inner block has ended, so this method no longer holds the guard when the frame is applied.
  return ApplyFrame();
}

void MotionChannel::ClearFrameList(int32_t list) {
  // Suspending the planner is a wait, so it has to come before the guard; the other way round the
  // tick would be locked out for as long as the wait lasts.
  if (IsPlannerMode()) SuspendPlanner();
  krn::SchedulerGuard rt;
  m_Frames.ClearList(list);
}

int32_t MotionChannel::AddFrameTransform(int32_t list, double tx, double ty, double tz, double rx,
                                         double ry, double rz) {
  if (IsPlannerMode()) SuspendPlanner();
  krn::SchedulerGuard rt;
  return m_Frames.AddTransform(list, tx, ty, tz, rx, ry, rz);
}

int32_t MotionChannel::ReadFrameFile(int32_t list, const char* path) {
  if (IsPlannerMode()) SuspendPlanner();
  krn::SchedulerGuard rt;
  return m_Frames.ReadFile(list, path);
}

// The chain is copied under the cycle's lock and written (with its flushes to the disk) outside it.
int32_t MotionChannel::WriteFrameFile(int32_t list, const char* path) {
  if (IsPlannerMode()) SuspendPlanner();
  FrameData copy;
  {
    krn::SchedulerGuard rt;
    copy = m_Frames.Data();
  }
  return FrameSet::WriteFile(copy, list, path);
}

FramePoint MotionChannel::FrameToMachine(double x, double y, double z) const {
  krn::SchedulerGuard rt;
  return m_Frames.TransformPoint(x, y, z);
}

FramePoint MotionChannel::MachineToFrame(double a, double b, double c) const {
  krn::SchedulerGuard rt;
  return m_Frames.InverseRotate(a, b, c);
}

FramePoint MotionChannel::GetFrameToolVector() const {
  krn::SchedulerGuard rt;
  return m_Frames.TransformToolVector();
}

// Frame corrections of the three frame axes for the generator positions p (slots 0-2).
void MotionChannel::ApplyFrameCorrections(const PositionVector& p) {
  FramePoint f = m_Frames.TransformPoint(p[0], p[1], p[2]);
  const double transformed[3] = {f.x, f.y, f.z};
  for (int32_t k = 0; k < 3; ++k) {
    int32_t a = m_KinematicAxes[k];
    if (a < 0 || a >= MOTION_AXES) continue;
    // The correction is a difference to be added to p. With a transformed value of 105, an origin
    // of 10 and p[k] of 100 it is 15. Note the two indices: p is read by role k, the record by
    // axis a.
    m_Axes[a].FrameCorrection = transformed[k] + m_Axes[a].FrameOrigin - p[k];
  }
}

// ---- Kinematics --------------------------------------------------------------------------------

void MotionChannel::SetKinematicAxes(const int32_t axes[6]) {
  // The channel, both tables and the planner each hold a copy of the assignment. One guarded
  // section changes them together, so the tick never works with two different assignments.
  krn::SchedulerGuard rt;
  for (int32_t k = 0; k < 6; ++k) m_KinematicAxes[k] = axes[k];
  m_Kinematics[0].SetKinematicAxes(axes);
  m_Kinematics[1].SetKinematicAxes(axes);
  m_Planner.SetAxisAssignment(axes);
}

void MotionChannel::SetKinematicOffsets(const double offsets[6]) {
  krn::SchedulerGuard rt;
  for (int32_t k = 0; k < 6; ++k) m_PresetOffsets[k] = offsets[k];
  m_Planner.SetAxisOffsets(offsets);
}

void MotionChannel::SetAxisPresetOffset(int32_t index, double offset) {
  krn::SchedulerGuard rt;
  if (index < 0 || index >= MOTION_AXES) return;
  m_PresetOffsets[index] = offset;
  // The planner keeps its own copy of the offsets, so each change has to be made in both places.
  m_Planner.SetAxisOffset(index, offset);
}

// Returns a pointer to the live table, not a copy, and takes no guard. The caller has to hold the
// scheduler lock while using it and must expect null for a number other than 0 or 1.
HeadTableKinematics* MotionChannel::Kinematics(int32_t table) {
  return IsTable(table) ? &m_Kinematics[table] : nullptr;
}

int32_t MotionChannel::LoadKinematicsTable(int32_t table, const char* path) {
  krn::SchedulerGuard rt;
  return IsTable(table) ? m_Kinematics[table].ReadFile(path) : 0;
}

int32_t MotionChannel::GetKinematicsState(int32_t table) const {
  krn::SchedulerGuard rt;
  if (!IsTable(table)) return 0;
  // In planner mode the planner's state counts, which can differ from that of the channel's own
  // table.
  return IsPlannerMode() ? m_Planner.GetKinematicsState(table) : m_Kinematics[table].GetState();
}

int32_t MotionChannel::PrepareKinematics(int32_t table) {
  krn::SchedulerGuard rt;
  return IsTable(table) ? m_Kinematics[table].Prepare() : 0;
}

int32_t MotionChannel::UnprepareKinematics(int32_t table) {
  krn::SchedulerGuard rt;
  return IsTable(table) ? m_Kinematics[table].Unprepare() : 0;
}

void MotionChannel::DeactivateAllKinematics() {
  for (int32_t t = 1; t >= 0; --t) {
    // The state is read once per table, so one that has just been unprepared is not tested again
    // for state 2. No guard is held here, because the deactivation may have to wait for the tick.
    int32_t state = GetKinematicsState(t);
    if (state == 1) UnprepareKinematics(t);
    if (state == 2) DeactivateKinematics(t);
  }
}

int32_t MotionChannel::IsKinematicsActive() const {
  krn::SchedulerGuard rt;
  // Asks the channel's own tables in both modes, unlike GetKinematicsState.
  return (m_Kinematics[0].GetState() == 2 || m_Kinematics[1].GetState() == 2) ? 1 : 0;
}

// The work point of a table: the role coordinates plus their offsets, the rotary ones weighted.
void MotionChannel::SetKinematicsPosition(int32_t table, const PositionVector& p, double wA,
                                          double wB, double wC) {
  if (!IsTable(table) || IsPlannerMode()) return;
  double role[6];
  SelectRolePositions(p, role);
  // The offsets go in before the weights, so a weight scales both: a rotary role at 30 with offset
  // 5 and weight 0.5 gives 17.5, and weight 0 removes the offset too. No guard is taken here, so
  // the caller has to hold it or be the tick.
  for (int32_t k = 0; k < 6; ++k) role[k] += m_PresetOffsets[k];
  m_Kinematics[table].SetWorkPoint(role[0], role[1], role[2], role[3] * wA, role[4] * wB,
                                   role[5] * wC);
}

void MotionChannel::RefreshKinematics(int32_t table) {
  // Recomputes from the work point already stored, so SetKinematicsPosition has to come first when
  // the position has changed.
  if (IsTable(table) && !IsPlannerMode() && m_Kinematics[table].GetState() == 2)
    m_Kinematics[table].ComputeDisplacement();
}

void MotionChannel::GetKinematicsOffsets(int32_t table, double out[3]) const {
  krn::SchedulerGuard rt;
  out[0] = out[1] = out[2] = 0.0;
  if (!IsTable(table)) return;
  // In planner mode only a prepared table gives its displacement, and the others leave the zeros
  // set above. Outside planner mode the state is not tested.
  if (IsPlannerMode() && m_Kinematics[table].GetState() != 1) return;
  m_Kinematics[table].GetDisplacement(out[0], out[1], out[2]);
}

// Works on a copy: the move starts call it beside the tick, which owns the live tables.
void MotionChannel::TransformKinematics(int32_t table, const PositionVector& p, double out[3]) {
  krn::SchedulerGuard rt;
  out[0] = out[1] = out[2] = 0.0;
  if (!IsTable(table) || IsPlannerMode() || m_Kinematics[table].GetState() != 2) return;
  HeadTableKinematics k = m_Kinematics[table];
  double role[6];
  SelectRolePositions(p, role);
  for (int32_t i = 0; i < 6; ++i) role[i] += m_PresetOffsets[i];
  // The rotary coordinates go in unweighted here, which equals SetKinematicsPosition with all
  // three weights at 1.
  k.SetWorkPoint(role[0], role[1], role[2], role[3], role[4], role[5]);
  k.ComputeDisplacement();
  k.GetDisplacement(out[0], out[1], out[2]);
}

void MotionChannel::SelectRolePositions(const PositionVector& p, double out[6]) const {
  // Roles without a valid axis keep this 0, and in planner mode all six do. If m_KinematicAxes[3]
  // is 4, out[3] becomes p[4].
  for (int32_t k = 0; k < 6; ++k) out[k] = 0.0;
  if (IsPlannerMode()) return;
  for (int32_t k = 0; k < 6; ++k) {
    int32_t a = m_KinematicAxes[k];
    if (a >= 0 && a < MOTION_AXES) out[k] = p[a];
  }
}

// ---- Kinematics set-up on behalf of the ISO side -----------------------------------------------

void MotionChannel::SetKinematicsVectorA(int32_t table, double x, double y, double z) {
  krn::SchedulerGuard rt;
  if (IsTable(table)) m_Kinematics[table].SetVectorA(x, y, z);
}

void MotionChannel::SetKinematicsVectorB(int32_t table, double x, double y, double z) {
  krn::SchedulerGuard rt;
  if (IsTable(table)) m_Kinematics[table].SetVectorB(x, y, z);
}

// Vector C is given relative to the linear kinematic axes' offsets.
void MotionChannel::SetKinematicsVectorC(int32_t table, double x, double y, double z) {
  krn::SchedulerGuard rt;
  if (IsTable(table))
    m_Kinematics[table].SetVectorA(x + m_PresetOffsets[0], y + m_PresetOffsets[1],
                                   z + m_PresetOffsets[2]);
}

void MotionChannel::SetKinematicsTool(int32_t table, int32_t toolAxis, double fixedLength,
                                      char toolAxisLetter) {
  if (!IsTable(table)) return;
  // Remembered before the table is taken down, since its state no longer tells afterwards. An
  // active table is deactivated, changed and activated again; one that is off or prepared is
  // changed in place.
  const bool active = GetKinematicsState(table) == 2;
  if (active) DeactivateKinematics(table);
  {
    krn::SchedulerGuard rt;
    m_Kinematics[table].SetTool(toolAxis, fixedLength, toolAxisLetter);
    // CompensationSum skips the thermal term of the tool axis, so it reaches the kinematics by
    // this path. The value is read once, when the tool is set, and does not follow later changes
    // of the term.
    m_Kinematics[table].SetToolLength(GetToolAxisThermalCompensation());
  }
  // The guard is released by now: activation is a request to the tick, which could not run while
  // the lock is held.
  if (active) ActivateKinematics(table);
}

int32_t MotionChannel::SetKinematicsMove(int32_t table, double a, double b, double c,
                                         const double vectorB[3], const double offset[3]) {
  krn::SchedulerGuard rt;
  return IsTable(table) ? m_Kinematics[table].SetMove(a, b, c, vectorB, offset) : 0;
}

// Stores the vectors as the table's activation would, keeping its state: the activation itself
// goes through the tick. Built on a copy so the tick never sees a state that is not the table's.
void MotionChannel::StoreActivationVectors(int32_t table, const double vectorB[3],
                                           const double* offset) {
  // The table number is not checked here; both callers have done so before they call.
  krn::SchedulerGuard rt;
  HeadTableKinematics k = m_Kinematics[table];
  const int32_t state = k.GetState();
  // A null offset selects the form with the vector alone.
  if (offset != nullptr)
    k.ActivateWithPoint(vectorB, offset);
  else
    k.ActivateWithVector(vectorB);
  // The activation calls leave the copy active, so the earlier state is put back: 0 by Off, 1 by
  // Prepare. An earlier state of 2 needs no step.
  if (state == 0) k.Off();
  if (state == 1) k.Prepare();
  m_Kinematics[table] = k;
}

int32_t MotionChannel::ActivateKinematicsWithPoint(int32_t table, const double vectorB[3],
                                                   const double offset[3]) {
  // An active frame refuses the activation with 0 before any vector is stored, so the table keeps
  // its old ones.
  if (!IsTable(table) || IsFrameActive()) return 0;
  // The vectors have to be in the table before the activation request, because the tick works with
  // what it finds there.
  StoreActivationVectors(table, vectorB, offset);
  return ActivateKinematics(table);
}

int32_t MotionChannel::ActivateKinematicsWithVector(int32_t table, const double vectorB[3]) {
  if (!IsTable(table) || IsFrameActive()) return 0;
  StoreActivationVectors(table, vectorB, nullptr);
  return ActivateKinematics(table);
}

void MotionChannel::GetKinematicsPoint(int32_t table, double& x, double& y, double& z) {
  krn::SchedulerGuard rt;
  // Only a prepared table answers. In any other state, or for a number that is no table, the
  // caller's three values are overwritten with 0.
  if (IsTable(table) && m_Kinematics[table].GetState() == 1) {
    m_Kinematics[table].InverseRotatePoint(x, y, z);
    return;
  }
  x = y = z = 0.0;
}

void MotionChannel::UpdateKinematics(int32_t table) {
  krn::SchedulerGuard rt;
  // Acts on a prepared table only; RefreshKinematics is the counterpart for an active one.
  if (IsTable(table) && m_Kinematics[table].GetState() == 1)
    m_Kinematics[table].UpdateDisplacement();
}

// The table's answer read under the scheduler lock; `none` for a number that is no table.
template <auto Ask, class Result, class... Args>
Result MotionChannel::AskTable(int32_t table, Result none, Args... args) const {
  krn::SchedulerGuard rt;
  // Ask is a member function fixed at compile time, and args carries the axis letter for the
  // queries that need one. The table number is tested first, so an invalid one never reaches the
  // array.
  return IsTable(table) ? (m_Kinematics[table].*Ask)(args...) : none;
}

int32_t MotionChannel::GetKinematicsOriginNumber(int32_t table) const {
  return AskTable<&HeadTableKinematics::GetOriginNumber>(table, 0);
}

int32_t MotionChannel::GetKinematicsType(int32_t table) const {
  return AskTable<&HeadTableKinematics::GetType>(table, 0);
}

int32_t MotionChannel::IsDynamicTcpAutoAllowed(int32_t table) const {
  return AskTable<&HeadTableKinematics::IsDynamicTcpAutoAllowed>(table, 0);
}

int32_t MotionChannel::IsDynamicTcpManAllowed(int32_t table) const {
  return AskTable<&HeadTableKinematics::IsDynamicTcpManAllowed>(table, 0);
}

int32_t MotionChannel::KinematicsUsesRotaryAxis(int32_t table, char letter) const {
  return AskTable<&HeadTableKinematics::UsesRotaryAxis>(table, 0, letter);
}

double MotionChannel::GetKinematicsRotaryValue(int32_t table, char letter) const {
  // The type of the fallback also sets the type of the result. It has to be 0.0: with a plain 0
  // the factor would pass through an integer, and 0.5 would come back as 0.
  return AskTable<&HeadTableKinematics::GetRotaryFactor>(table, 0.0, letter);
}
